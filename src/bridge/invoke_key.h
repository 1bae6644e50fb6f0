#pragma once
// The invoke key check that every command request passes first. Thread-safe.
#include <string_view>

namespace lomira::bridge {

// Compares the key a request carries with the launch's key. The time taken
// depends on the lengths only, never on where the texts differ.
bool invoke_key_matches(std::string_view launch_key, std::string_view given) noexcept;

// Writes the one standard-error line of a rejected request; neither key
// appears in it.
void report_invoke_key_mismatch();

}  // namespace lomira::bridge
