#pragma once
// Memory another process hands over as a file descriptor, read only once that
// process can no longer change it: shared memory (a memfd) sealed against
// writing and shrinking, so that nothing changes, nor ends, under a reader.
// Linux only: elsewhere every descriptor is refused.
#include <memory>
#include <optional>
#include <string_view>

namespace lomira::platform {

struct SealedMemory {
  std::string_view bytes;
  std::shared_ptr<const void> keeper;  // unmaps the bytes when the last holder lets go
};

// Maps `fd` for reading; the descriptor is closed in every case. nullopt for
// a descriptor that is not sealed shared memory, or that cannot be mapped.
std::optional<SealedMemory> map_sealed_memory(int fd);

}  // namespace lomira::platform
