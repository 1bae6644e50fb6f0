// libFuzzer target: channel references, as a text ("__CHANNEL__:<id>") and as
// a JSON value inside an argument.
//
// Properties: a reference is accepted exactly when the prefix is followed by
// an optional "+" and the decimal digits of an unsigned 32-bit number, and the
// id read is that number; a refused one gets the invalid-channel text quoting it.
#include <cstdint>
#include <string>
#include <variant>

#include "bridge/channel.h"
#include "fuzz_support.h"

using namespace lomira;

namespace {

std::optional<std::uint32_t> expected_id(std::string_view text) {
  if (!text.starts_with(bridge::kChannelPrefix)) return std::nullopt;
  std::string_view digits = text.substr(bridge::kChannelPrefix.size());
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

void check_reference(std::string_view text) {
  const auto id = bridge::parse_channel_reference(text);
  if (id != expected_id(text)) fuzz::fail("a channel reference read wrongly", text);
  const auto decoded = bridge::decode_channel_value(nlohmann::json(std::string(text)));
  if (id) {
    if (!std::holds_alternative<std::uint32_t>(decoded) || std::get<std::uint32_t>(decoded) != *id)
      fuzz::fail("decode_channel_value disagrees", text);
  } else if (std::get<std::string>(decoded) != bridge::invalid_channel_text(text)) {
    fuzz::fail("a refused reference without the invalid-channel text", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  check_reference(text);
  check_reference(std::string(bridge::kChannelPrefix) + std::string(text));
  if (auto value = fuzz::read_json(text)) {
    const auto decoded = bridge::decode_channel_value(*value);
    if (!value->is_string() && !std::holds_alternative<std::string>(decoded))
      fuzz::fail("a channel read from a value that is not a text", text);
    if (value->is_string()) check_reference(value->get_ref<const std::string&>());
  }
  return 0;
}
