/*
 * Checks a descriptor's seals, then its size, and maps it read-only, with a shared keeper that
 * owns the mapping.
 */
#include "platform/gtk_transport/sealed_memory.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lomira::platform {

#ifdef __linux__
std::optional<SealedMemory> map_sealed_memory(int fd) {
  if (fd < 0) return std::nullopt;
  constexpr int kSealed = F_SEAL_WRITE | F_SEAL_SHRINK;
  const int seals = fcntl(fd, F_GET_SEALS);
  struct stat status {};
  // The seals are checked before the size is taken: once shrinking is sealed off, the measured
  // size stays backed by the file.
  if (seals < 0 || (seals & kSealed) != kSealed || fstat(fd, &status) != 0 || status.st_size < 0) {
    close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  // mmap refuses a length of zero, so empty memory succeeds with no bytes and no keeper.
  if (size == 0) {
    close(fd);
    return SealedMemory{};
  }
  // Mapped whole at once: cheaper than a fault for each page as it is read.
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // The mapping stays valid without its descriptor.
  close(fd);
  if (mapped == MAP_FAILED) return std::nullopt;
  std::shared_ptr<const void> keeper(mapped, [size](const void* at) { munmap(const_cast<void*>(at), size); });
  return SealedMemory{{static_cast<const char*>(mapped), size}, std::move(keeper)};
}
#else
std::optional<SealedMemory> map_sealed_memory(int) { return std::nullopt; }
#endif

}  // namespace lomira::platform
