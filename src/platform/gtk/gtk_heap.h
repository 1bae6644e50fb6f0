#pragma once
// The process heap under large calls. Payloads, answers and channel values of
// megabytes come from the heaps, where a block freed by one call is still
// mapped for the next: mapping megabytes afresh for every call and unmapping
// them after costs more than the rest of such a call. What the heaps keep is
// handed back to the system once the bridge has been quiet for a moment.

#include <cstddef>

namespace lomira::platform::gtk {

// Sets the allocator's thresholds. Once, before any large block.
void configure_heap();

// Main thread: the bridge is moving a value of `bytes` now. Once no large
// value has moved for a second or two, the heaps' free pages go back to the
// system; small calls, which leave no large blocks behind, do not put that off.
void heap_in_use(std::size_t bytes);

}  // namespace lomira::platform::gtk
