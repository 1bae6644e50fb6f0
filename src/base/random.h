#pragma once
// The operating system's cryptographic random source. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <span>

namespace lomira {

// Fills `out` from getentropy(); false when the source fails.
[[nodiscard]] bool fill_random(std::span<std::uint8_t> out) noexcept;

// Draws a 32-bit number; ends the process with a fatal error ("failed to get
// random bytes") when the source fails.
std::uint32_t random_u32();

}  // namespace lomira
