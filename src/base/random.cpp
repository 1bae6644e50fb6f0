/*
 * Reads the system entropy source in chunks and builds 32-bit numbers from it.
 */
#include "base/random.h"

#include <unistd.h>
#if defined(__APPLE__)
#include <sys/random.h>  // getentropy()
#endif

#include <algorithm>

#include "base/fatal.h"

namespace lomira {

bool fill_random(std::span<std::uint8_t> out) noexcept {
  // getentropy() serves at most 256 bytes per call.
  std::size_t done = 0;
  while (done < out.size()) {
    // A request for 600 bytes is split into 256, 256 and 88; an empty span makes no call and
    // succeeds.
    std::size_t n = std::min<std::size_t>(256, out.size() - done);
    if (getentropy(out.data() + done, n) != 0) return false;
    done += n;
  }
  return true;
}

std::uint32_t random_u32() {
  std::uint8_t bytes[4];
  if (!fill_random(bytes)) fatal("failed to get random bytes");
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace lomira
