// Shared pieces of the libFuzzer targets: reading a fuzz input as a page's
// JSON, a shell on the fake platform for handlers that need one, running a
// synchronous command handler, and the properties every answer must have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/command.h"
#include "bridge/resolver.h"

namespace lomira {
class AppState;
}

namespace lomira::fuzz {

// The input as text.
inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits off the first line (without its "\n"); `rest` is what follows.
std::string_view first_line(std::string_view text, std::string_view* rest);

// The text as a page's JSON arguments are read (nesting limited), or nullopt.
std::optional<bridge::PageJson> read_json(std::string_view text);

// A shell with the compiled-in context on the fake platform, with one web view
// "main" in window "main". Made once per process.
AppState& shell();

// Runs a synchronous handler with `body` as the command `command` from the web
// view "main", as the bridge does, and returns its answer (checked).
std::optional<bridge::CommandAnswer> run_handler(const bridge::CommandHandler& handler, std::string command,
                                                 bridge::Body body);

// Aborts unless a JSON or failure answer is valid UTF-8 and one JSON value.
void check_answer(const bridge::CommandAnswer& answer);

// Aborts with `what` and the value.
[[noreturn]] void fail(const char* what, std::string_view value);

}  // namespace lomira::fuzz
