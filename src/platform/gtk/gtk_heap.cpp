#include "platform/gtk/gtk_heap.h"

#include <glib.h>
#include <malloc.h>

namespace lomira::platform::gtk {

namespace {

// Blocks up to this size come from the heaps (the bridge moves values of
// 16 MiB and more whole); only larger ones get mappings of their own.
constexpr int kMapFrom = 64 * 1024 * 1024;
// Free space at the top of the main heap is kept up to this size between
// calls; the quiet-time trim hands back all of it.
constexpr int kKeepAtTop = 128 * 1024 * 1024;
constexpr guint kQuietMs = 1000;
// What counts as a large value: blocks of this size had mappings of their own
// before, and are what the heaps now keep.
constexpr std::size_t kLarge = 256 * 1024;

// Main thread only.
guint quiet_timer = 0;
bool used_since_tick = false;

gboolean tick(gpointer) {
  if (used_since_tick) {
    used_since_tick = false;
    return G_SOURCE_CONTINUE;
  }
  quiet_timer = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void configure_heap() {
  // Fixed thresholds: left to itself, glibc raises the mapping threshold after
  // the first large block is freed and keeps such blocks in its heaps with no
  // bound on what it keeps (1,000 channel values of 1 MiB left the process
  // 1.3 GB larger after the page had them all). Here the heaps keep them too,
  // but only until the bridge is quiet.
  mallopt(M_MMAP_THRESHOLD, kMapFrom);
  mallopt(M_TRIM_THRESHOLD, kKeepAtTop);
}

void heap_in_use(std::size_t bytes) {
  if (bytes < kLarge) return;
  used_since_tick = true;
  if (quiet_timer == 0) quiet_timer = g_timeout_add(kQuietMs, tick, nullptr);
}

}  // namespace lomira::platform::gtk
