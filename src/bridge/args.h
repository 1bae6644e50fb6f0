#pragma once
// Reading a command's arguments by key from its JSON object body, with the
// argument errors pages rely on:
//   invalid args `key` for command `cmd`: <decoder message>
// where a missing key's message is "command cmd missing required key key" and a
// bytes body's is "command cmd expected a value for key key but the IPC call used
// a bytes payload".
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/command.h"

namespace lomira::bridge {

// The decoder's message for a value of the wrong type, e.g.
// "invalid type: integer `5`, expected a string".
std::string invalid_type_message(const nlohmann::json& found, std::string_view expected);
std::string invalid_type_message(const PageJson& found, std::string_view expected);

// "invalid args `key` for command `cmd`: message", as a CommandError.
CommandError invalid_args(std::string_view command, std::string_view key, std::string_view message);

class Args {
 public:
  explicit Args(const Invocation& inv) : inv_(inv) {}

  // The raw value under `key`; throws the missing-key (or bytes-payload) error.
  const PageJson& required(std::string_view key) const;
  // The raw value under `key`, or nullptr when absent or null; throws the
  // bytes-payload error when the body is a byte sequence.
  const PageJson* optional(std::string_view key) const;

  std::string string(std::string_view key) const;
  std::optional<std::string> optional_string(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  double number(std::string_view key) const;
  std::optional<double> optional_number(std::string_view key) const;
  std::uint32_t u32(std::string_view key) const;
  std::optional<std::uint32_t> optional_u32(std::string_view key) const;
  std::int32_t i32(std::string_view key) const;

  // Fails with the argument error naming `key` and carrying `message`.
  [[noreturn]] void fail(std::string_view key, std::string_view message) const;

  const std::string& command() const { return inv_.command; }

 private:
  [[noreturn]] void fail_bytes_payload(std::string_view key) const;
  const Invocation& inv_;
};

}  // namespace lomira::bridge
