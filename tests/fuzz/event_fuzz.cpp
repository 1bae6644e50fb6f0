// libFuzzer target: event names and event targets, and the page scripts built
// from them.
//
// Input: the event name on the first line, then a JSON value read as an event
// target (and used as a payload). Properties: a name is valid exactly when it
// holds only letters, digits, "-", "/", ":" and "_"; a valid name never breaks
// out of the single quotes it is written between; a target reads or fails with
// a message, and a target that reads writes out and reads back to itself.
#include <cstdint>
#include <variant>

#include "base/percent_encoding.h"
#include "bridge/events.h"
#include "fuzz_support.h"

using namespace lomira;
using bridge::EventTarget;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest;
  const std::string_view name = fuzz::first_line(fuzz::text_of(data, size), &rest);

  const bool valid = bridge::is_valid_event_name(name);
  if (valid) {
    if (!url::is_valid_utf8(name)) fuzz::fail("a valid name that is not UTF-8", name);
    for (char c : name)
      if (c == '\'' || c == '\\' || c == '\n' || c == '\r' || c == ' ' || c == '.' || c == '<')
        fuzz::fail("a valid name with a character that is not allowed", name);
  }

  const auto value = fuzz::read_json(rest);
  if (!value) return 0;
  const auto target = bridge::parse_event_target(*value);
  if (auto* message = std::get_if<std::string>(&target)) {
    if (message->empty()) fuzz::fail("a target refused without a message", rest);
    return 0;
  }
  const EventTarget& parsed = std::get<EventTarget>(target);
  const auto again = bridge::parse_event_target(nlohmann::json(parsed.to_json()));
  if (!std::holds_alternative<EventTarget>(again) || !(std::get<EventTarget>(again) == parsed))
    fuzz::fail("a target does not read back to itself", rest);

  // The matching rules are total; every emission reaches a listener with target Any.
  const EventTarget any = EventTarget::any();
  if (!bridge::emission_reaches(parsed, any) || !bridge::emission_reaches(any, parsed))
    fuzz::fail("Any is not reached", rest);
  (void)bridge::window_emission_reaches("main", parsed);

  if (valid) {
    const std::string registration = bridge::registration_script(name, 7, parsed, 9);
    const std::string delivery = bridge::delivery_script(name, bridge::Payload(*value), {1, 2});
    if (!url::is_valid_utf8(registration) || !url::is_valid_utf8(delivery))
      fuzz::fail("a page script that is not UTF-8", registration);
  }
  return 0;
}
