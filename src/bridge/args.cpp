/*
 * Reads command arguments out of an invocation's body and reports each mismatch as a thrown
 * CommandError. The typed getters fetch the raw value through required() or optional(), check its
 * JSON type and then convert it; the integer getters add a range check. Failures go through
 * fail(), which does not return, so the code after a check can rely on it. An explicit null counts
 * as absent for the optional getters, while required() hands it on and the getter's type check
 * rejects it.
 */
#include "bridge/args.h"

#include <cmath>
#include <limits>

namespace lomira::bridge {

using nlohmann::json;

namespace {
// A template because json and PageJson are separate types. Scalars appear with their value, arrays
// and objects by kind alone: true where a string was wanted gives "invalid type: boolean `true`,
// expected a string".
template <class Json>
std::string type_message(const Json& found, std::string_view expected) {
  std::string what;
  switch (found.type()) {
    case Json::value_t::null: what = "null"; break;
    case Json::value_t::boolean: what = std::string("boolean `") + (found.template get<bool>() ? "true" : "false") + "`"; break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: what = "integer `" + found.dump() + "`"; break;
    case Json::value_t::number_float: what = "floating point `" + found.dump() + "`"; break;
    case Json::value_t::string: what = "string " + found.dump(); break;
    case Json::value_t::array: what = "sequence"; break;
    case Json::value_t::object: what = "map"; break;
    default: what = "value"; break;
  }
  return "invalid type: " + what + ", expected " + std::string(expected);
}
}  // namespace

std::string invalid_type_message(const json& found, std::string_view expected) {
  return type_message(found, expected);
}
std::string invalid_type_message(const PageJson& found, std::string_view expected) {
  return type_message(found, expected);
}

CommandError invalid_args(std::string_view command, std::string_view key, std::string_view message) {
  return CommandError(json("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                           "`: " + std::string(message)));
}

void Args::fail(std::string_view key, std::string_view message) const {
  throw invalid_args(inv_.command, key, message);
}

// The pointer refers into the invocation's body, so it must not outlive that body. A JSON body
// that is not an object has no keys, and the argument counts as absent.
const PageJson* Args::optional(std::string_view key) const {
  // A byte sequence has no keys to leave out: an optional argument fails on it
  // just as a required one does.
  if (std::holds_alternative<Bytes>(inv_.body)) fail_bytes_payload(key);
  const PageJson& body = std::get<PageJson>(inv_.body);
  if (!body.is_object()) return nullptr;
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return nullptr;
  return &*it;
}

void Args::fail_bytes_payload(std::string_view key) const {
  fail(key, "command " + inv_.command + " expected a value for key " + std::string(key) +
                " but the IPC call used a bytes payload");
}

// A null value is returned like any other. A JSON body that is not an object ends in the
// missing-key error, and the reference lives only as long as the invocation's body.
const PageJson& Args::required(std::string_view key) const {
  if (std::holds_alternative<Bytes>(inv_.body)) fail_bytes_payload(key);
  const PageJson& body = std::get<PageJson>(inv_.body);
  if (body.is_object()) {
    auto it = body.find(key);
    if (it != body.end()) return *it;
  }
  fail(key, "command " + inv_.command + " missing required key " + std::string(key));
}

std::string Args::string(std::string_view key) const {
  const PageJson& v = required(key);
  if (!v.is_string()) fail(key, invalid_type_message(v, "a string"));
  return v.get<std::string>();
}
std::optional<std::string> Args::optional_string(std::string_view key) const {
  const PageJson* v = optional(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(key, invalid_type_message(*v, "a string"));
  return v->get<std::string>();
}
bool Args::boolean(std::string_view key) const {
  const PageJson& v = required(key);
  if (!v.is_boolean()) fail(key, invalid_type_message(v, "a boolean"));
  return v.get<bool>();
}
std::optional<bool> Args::optional_boolean(std::string_view key) const {
  const PageJson* v = optional(key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) fail(key, invalid_type_message(*v, "a boolean"));
  return v->get<bool>();
}
// Integers pass this check too and are converted; beyond 2^53 they may lose precision.
double Args::number(std::string_view key) const {
  const PageJson& v = required(key);
  if (!v.is_number()) fail(key, invalid_type_message(v, "f64"));
  return v.get<double>();
}
std::optional<double> Args::optional_number(std::string_view key) const {
  const PageJson* v = optional(key);
  if (!v) return std::nullopt;
  if (!v->is_number()) fail(key, invalid_type_message(*v, "f64"));
  return v->get<double>();
}

namespace {
// Compares in 64 bits before narrowing, so nothing wraps: for a 32-bit unsigned T, 4294967296
// exceeds the maximum and -1 falls below the minimum, and both give nullopt. T's maximum must fit
// in int64_t for the signed branch to hold.
template <class T>
std::optional<T> integer_in_range(const PageJson& v) {
  // This test must come first, because is_number_integer() is also true for unsigned values, and
  // one above the int64_t maximum would turn negative in the other branch.
  if (v.is_number_unsigned()) {
    auto n = v.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(n);
  } else if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if (n >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
        n <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
      return static_cast<T>(n);
  }
  return std::nullopt;
}
std::string out_of_range(const PageJson& v, const char* expected) {
  return "invalid value: integer `" + v.dump() + "`, expected " + expected;
}
}  // namespace

std::uint32_t Args::u32(std::string_view key) const {
  const PageJson& v = required(key);
  // A float such as 5.0 fails here as a wrong type, whereas -1 passes and fails below as out of
  // range.
  if (!v.is_number_integer()) fail(key, invalid_type_message(v, "u32"));
  auto n = integer_in_range<std::uint32_t>(v);
  if (!n) fail(key, out_of_range(v, "u32"));
  return *n;
}
std::optional<std::uint32_t> Args::optional_u32(std::string_view key) const {
  const PageJson* v = optional(key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) fail(key, invalid_type_message(*v, "u32"));
  auto n = integer_in_range<std::uint32_t>(*v);
  if (!n) fail(key, out_of_range(*v, "u32"));
  return n;
}
std::int32_t Args::i32(std::string_view key) const {
  const PageJson& v = required(key);
  if (!v.is_number_integer()) fail(key, invalid_type_message(v, "i32"));
  // 2147483648 is refused here, while -2147483648 is accepted.
  auto n = integer_in_range<std::int32_t>(v);
  if (!n) fail(key, out_of_range(v, "i32"));
  return *n;
}

}  // namespace lomira::bridge
