#pragma once
// Z85 (ZeroMQ RFC 32): four bytes to five printable characters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lomira::z85 {

// Encodes `data`, whose length must be a multiple of 4; nullopt otherwise.
std::optional<std::string> encode(std::span<const std::uint8_t> data);

// Decodes `text`, whose length must be a multiple of 5 and whose characters must
// all be of the Z85 alphabet; nullopt otherwise.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace lomira::z85
