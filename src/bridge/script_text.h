#pragma once
// Building script texts for pages: JSON values as expressions, byte arrays, and
// the placeholders of the page script templates. Pure; thread-safe.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lomira::bridge {

// `text` with every backslash and single quote preceded by a backslash (and
// line breaks written as \n and \r), ready to sit between single quotes.
std::string escape_single_quoted(std::string_view text);

// "JSON.parse('" + escaped JSON text + "')": a script expression yielding the
// value of `json_text`.
std::string json_parse_expression(std::string_view json_text);

// The bytes as a JSON array of numbers, e.g. "[1,2,255]".
std::string bytes_json_array(std::string_view bytes);

// Replaces each placeholder name of `replacements` (every occurrence) in
// `script` with its text. Placeholders are identifiers, so a template is valid
// JavaScript before it is filled.
std::string fill_placeholders(std::string_view script,
                              const std::vector<std::pair<std::string, std::string>>& replacements);

}  // namespace lomira::bridge
