// The event core: names, targets, the matching rules, the listener table and
// the four commands of the event module against the fake platform.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "bridge/events.h"
#include "bridge/main_thread.h"
#include "commands/modules.h"
#include "support/command_runner.h"

namespace lomira {
namespace {

using bridge::EventTarget;
using K = EventTarget::Kind;
using nlohmann::json;
using test_support::FakePlatform;
using test_support::FakeShell;
using test_support::FakeWebView;

constexpr const char* kNameError =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// ---- names ---------------------------------------------------------------------------

TEST(EventName, LettersAndDigitsOfAnyScriptAndFourMarks) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The rule works on decoded characters, not bytes: letters of other scripts pass, an emoji or a
  // separator fails, and bytes that do not decode as UTF-8 are refused. Two literals are split
  // before b because a hex escape takes in all the hex digits that follow, so \xa0b would be read
  // as one escape.
  const Case cases[] = {
      {"", true},
      {"abc", true},
      {"a-b/c:d_e", true},
      {"shell://resize", true},
      {"événement-1", true},
      {"事件", true},
      {"Ω٣", true},  // Greek letter, Arabic-Indic digit three
      {"a b", false},
      {"a.b", false},
      {"a'b", false},   // would end the quoted name in the page scripts
      {"a\\b", false},
      {"a\nb", false},
      {"a\xc2\xa0" "b", false},  // no-break space
      {"a\xe2\x80\xa8" "b", false},  // line separator
      {"smile\xf0\x9f\x98\x80", false},
      {"bad\xff", false},  // not UTF-8
      {"\xc3", false},      // truncated sequence
  };
  for (const auto& c : cases) EXPECT_EQ(bridge::is_valid_event_name(c.name), c.valid) << c.name;
}

// ---- targets -------------------------------------------------------------------------

TEST(EventTargetParse, Variants) {
  struct Case {
    const char* json;
    EventTarget expected;
  };
  // A label is kept only for the kinds that have one, so Any comes out with an empty label even
  // when one was sent. Key order and unknown keys do not matter.
  const Case cases[] = {
      {R"({"kind":"Any"})", {K::Any, ""}},
      {R"({"kind":"Any","label":"ignored"})", {K::Any, ""}},
      {R"({"kind":"App"})", {K::App, ""}},
      {R"({"kind":"AnyLabel","label":"main"})", {K::AnyLabel, "main"}},
      {R"({"kind":"Window","label":"main"})", {K::Window, "main"}},
      {R"({"kind":"Webview","label":"w-1"})", {K::Webview, "w-1"}},
      {R"({"label":"main","kind":"WebviewWindow","extra":1})", {K::WebviewWindow, "main"}},
  };
  for (const auto& c : cases) {
    auto parsed = bridge::parse_event_target(json::parse(c.json));
    // The text after << is evaluated only when the assertion fails, and then the variant does hold
    // the error string, so this std::get does not throw.
    ASSERT_TRUE(std::holds_alternative<EventTarget>(parsed)) << c.json << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<EventTarget>(parsed), c.expected) << c.json;
    // Serialised back for the registration script: kind first, label only where it belongs.
    auto back = bridge::parse_event_target(json::parse(std::get<EventTarget>(parsed).to_json().dump()));
    EXPECT_EQ(std::get<EventTarget>(back), c.expected);
  }
  EXPECT_EQ(EventTarget::labelled(K::Window, "main").to_json().dump(), R"({"kind":"Window","label":"main"})");
  EXPECT_EQ(EventTarget::any().to_json().dump(), R"({"kind":"Any"})");
}

// The value must be an object, then kind must be present, a string and a known name; label is
// required only for the kinds that carry one. Kinds are case-sensitive, so any is unknown. The
// commands put these texts behind a prefix of their own, as the argument tests further down show.
TEST(EventTargetParse, FailuresCarryTheDecoderMessage) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"(null)", "invalid type: null, expected an event target object"},
      {R"("Any")", "invalid type: string \"Any\", expected an event target object"},
      {R"([1])", "invalid type: sequence, expected an event target object"},
      {R"({})", "missing field `kind`"},
      {R"({"kind":3})", "invalid type: integer `3`, expected a variant name"},
      {R"({"kind":"any"})",
       "unknown variant `any`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
      {R"({"kind":"Window"})", "missing field `label`"},
      {R"({"kind":"Webview","label":7})", "invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) {
    auto parsed = bridge::parse_event_target(json::parse(c.json));
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.json;
    EXPECT_EQ(std::get<std::string>(parsed), c.message) << c.json;
  }
}

// ---- matching ------------------------------------------------------------------------

TEST(EventMatching, TargetedEmission) {
  const EventTarget any = EventTarget::any(), app{K::App, ""};
  auto L = [](K k, const char* label) { return EventTarget{k, label}; };
  // The two sides play different parts: emitted is where the event is sent, listener is what was
  // asked for at registration. AnyLabel on either side is a wildcard over the labelled kinds, but
  // not over labels.
  struct Case {
    EventTarget emitted, listener;
    bool reaches;
  };
  const Case cases[] = {
      // AnyLabel L reaches every labelled listener with L.
      {L(K::AnyLabel, "main"), L(K::AnyLabel, "main"), true},
      {L(K::AnyLabel, "main"), L(K::Window, "main"), true},
      {L(K::AnyLabel, "main"), L(K::Webview, "main"), true},
      {L(K::AnyLabel, "main"), L(K::WebviewWindow, "main"), true},
      {L(K::AnyLabel, "main"), L(K::Window, "other"), false},
      {L(K::AnyLabel, "main"), app, false},
      // App reaches App only.
      {app, app, true},
      {app, L(K::AnyLabel, "main"), false},
      {app, L(K::Window, "main"), false},
      // Window, Webview, WebviewWindow: the same kind or AnyLabel, same label.
      {L(K::Window, "main"), L(K::Window, "main"), true},
      {L(K::Window, "main"), L(K::AnyLabel, "main"), true},
      {L(K::Window, "main"), L(K::Webview, "main"), false},
      {L(K::Window, "main"), L(K::WebviewWindow, "main"), false},
      {L(K::Window, "main"), L(K::Window, "other"), false},
      {L(K::Webview, "main"), L(K::Webview, "main"), true},
      {L(K::Webview, "main"), L(K::AnyLabel, "main"), true},
      {L(K::Webview, "main"), L(K::Window, "main"), false},
      {L(K::WebviewWindow, "main"), L(K::WebviewWindow, "main"), true},
      {L(K::WebviewWindow, "main"), L(K::AnyLabel, "main"), true},
      {L(K::WebviewWindow, "main"), L(K::Window, "main"), false},
      {L(K::WebviewWindow, "main"), L(K::AnyLabel, "other"), false},
      // Listeners with target Any hear every emission.
      {app, any, true},
      {L(K::Webview, "x"), any, true},
      {L(K::AnyLabel, "x"), any, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bridge::emission_reaches(c.emitted, c.listener), c.reaches)
        << c.emitted.to_json().dump() << " -> " << c.listener.to_json().dump();
}

// An emission to a window has its own rule and is not the same as emitting to a Window target.
// Above, Window main reached AnyLabel main and missed WebviewWindow main; here it is the other way
// round.
TEST(EventMatching, EmissionToAWindowLeavesAnyLabelOut) {
  struct Case {
    EventTarget listener;
    bool reaches;
  };
  const Case cases[] = {
      {EventTarget::any(), true},
      {{K::Window, "main"}, true},
      {{K::WebviewWindow, "main"}, true},
      {{K::AnyLabel, "main"}, false},
      {{K::Webview, "main"}, false},
      {{K::App, ""}, false},
      {{K::Window, "other"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bridge::window_emission_reaches("main", c.listener), c.reaches) << c.listener.to_json().dump();
}

// ---- scripts ---------------------------------------------------------------------------

TEST(EventScripts, RegistrationAndDeliveryWriteTheirValuesInPlace) {
  // The handler is the largest unsigned 32-bit value, which a signed conversion would write as -1.
  std::string reg = bridge::registration_script("a:b", 7, {K::Window, "main"}, 4294967295u);
  EXPECT_NE(reg.find("window['__internal_unstable_listeners_object_id__']['a:b']"), std::string::npos) << reg;
  EXPECT_NE(reg.find("'7'"), std::string::npos) << reg;
  EXPECT_NE(reg.find(R"(target: {"kind":"Window","label":"main"}, handlerId: 4294967295)"), std::string::npos)
      << reg;
  // An object without a prototype has no inherited members, so a valid event name such as
  // constructor does not find something that nobody registered.
  EXPECT_NE(reg.find("Object.create(null)"), std::string::npos);

  std::string del = bridge::delivery_script("shell://resize", {{"width", 10}}, {3, 5});
  EXPECT_NE(del.find(R"(({event: 'shell://resize', payload: {"width":10}}, [3,5]))"), std::string::npos) << del;
  EXPECT_NE(del.find("window['__internal_unstable_listeners_function_id__']"), std::string::npos);
  // No payload is null; a payload that is not UTF-8 (a file name) does not throw.
  EXPECT_NE(bridge::delivery_script("e", nullptr, {}).find("payload: null}, []"), std::string::npos);
  // By default dump in nlohmann::json throws on invalid UTF-8, so the script builder has to ask
  // for another treatment of such bytes.
  EXPECT_NO_THROW(bridge::delivery_script("e", {{"paths", {"/tmp/bad\xff"}}}, {1}));
}

// ---- the module against the fake platform -------------------------------------------------

std::vector<std::string> deliveries(const FakeWebView& view) {
  // Registration scripts land in the same list, so deliveries are picked out by the name of the
  // page function they use.
  std::vector<std::string> out;
  for (auto& s : view.evaluated())
    if (s.find("__internal_unstable_listeners_function_id__") != std::string::npos) out.push_back(s);
  return out;
}

// The identifiers listed in a delivery script.
std::string ids_of(const std::string& delivery) {
  // Matches the bracketed list after the closing brace of the event object, an empty [] included.
  // The question mark returned for no match equals no real list, so a malformed script fails the
  // comparison.
  std::smatch m;
  if (!std::regex_search(delivery, m, std::regex(R"(\}, (\[[0-9,]*\]))"))) return "?";
  return m[1];
}

// Runs the event commands against a fake shell with two windows, main and other, each holding a
// web view of the same label. Each test gets a fresh fixture, so identifiers start from 0 again.
// The usual course is to listen, clear away the registration scripts, emit, and then read which
// scripts each view was given.
class EventModule : public ::testing::Test {
 protected:
  EventModule() {
    shell.add_window("main");
    main_view = &shell.add_webview("main", "main");
    shell.add_window("other");
    other_view = &shell.add_webview("other", "other");
  }

  // Runs one command and then the tasks it posted, so that the scripts are there when the caller
  // looks. A missing answer is reported here and replaced by an error, quoted to be valid JSON,
  // which callers can read like a real one.
  test_support::Answer call(const std::string& command, json body, const std::string& webview = "main") {
    auto answer = shell.runner.call(module, command, body, webview, webview);
    shell.platform.run_pending();  // deliveries posted by the worker
    EXPECT_TRUE(answer.has_value()) << command;
    return answer.value_or(test_support::Answer{bridge::CommandAnswer::Kind::Error, "\"no answer\""});
  }
  // Returns the new identifier. A failed call gives 0, which is also a valid identifier, so it is
  // the expectation inside that reveals the failure.
  std::uint32_t listen(const std::string& event, json target, const std::string& webview = "main") {
    auto a = call("listen", {{"event", event}, {"target", target}, {"handler", 99}}, webview);
    EXPECT_TRUE(a.ok()) << a.data;
    return a.ok() ? a.value().get<std::uint32_t>() : 0;
  }
  void clear() {
    main_view->scripts.clear();
    other_view->scripts.clear();
  }

  // shell must stay above module: members are initialised in the order of declaration, and module
  // is made from shell.app.
  FakeShell shell;
  bridge::CommandModule module = commands::make_event_module(shell.app);
  FakeWebView* main_view;
  FakeWebView* other_view;
};

// A braced list of pairs that each start with a string becomes a JSON object, not an array of
// arrays.
const json kWindowMain = {{"kind", "Window"}, {"label", "main"}};
const json kAny = {{"kind", "Any"}};

// One counter serves both web views, the different event names and native listeners, so the four
// registrations here get 0 to 3 in turn. The script runs in the view that asked to listen.
TEST_F(EventModule, ListenAnswersIdentifiersFromZeroAfterTheRegistrationScript) {
  EXPECT_EQ(listen("a", kWindowMain), 0u);
  ASSERT_EQ(main_view->evaluated().size(), 1u);
  EXPECT_NE(main_view->evaluated()[0].find("handlerId: 99"), std::string::npos);
  EXPECT_EQ(listen("b", kAny, "other"), 1u);
  EXPECT_EQ(other_view->evaluated().size(), 1u);
  // Native listeners draw from the same counter.
  EXPECT_EQ(shell.app.events().listen_native("c", EventTarget::any(), [](auto&, auto&) {}), 2u);
  EXPECT_EQ(listen("c", kAny), 3u);
}

TEST_F(EventModule, BadArgumentsGetTheArgumentErrorsAndRegisterNothing) {
  struct Case {
    const char* command;
    json body;
    std::string error;
  };
  const std::string name_error = std::string(": ") + kNameError;
  // Each body has a single fault, so there is no doubt which argument the message must name. The
  // emit and emit_to bodies leave out payload, and the error is still about the name or the
  // target.
  const Case cases[] = {
      {"listen", {{"event", "a b"}, {"target", kAny}, {"handler", 1}},
       "invalid args `event` for command `listen`" + name_error},
      {"listen", {{"event", "a.b"}, {"target", kAny}, {"handler", 1}},
       "invalid args `event` for command `listen`" + name_error},
      {"listen", {{"event", "a"}, {"target", {{"kind", "Window"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: missing field `label`"},
      {"listen", {{"event", "a"}, {"target", "main"}, {"handler", 1}},
       "invalid args `target` for command `listen`: invalid type: string \"main\", expected an event target object"},
      {"unlisten", {{"event", "a/b c"}, {"eventId", 0}}, "invalid args `event` for command `unlisten`" + name_error},
      {"emit", {{"event", "x y"}}, "invalid args `event` for command `emit`" + name_error},
      {"emit_to", {{"target", {{"kind", "Nobody"}}}, {"event", "a"}},
       "invalid args `target` for command `emit_to`: unknown variant `Nobody`, expected one of `Any`, `AnyLabel`, "
       "`App`, `Window`, `Webview`, `WebviewWindow`"},
      {"emit_to", {{"target", kAny}, {"event", "ü."}}, "invalid args `event` for command `emit_to`" + name_error},
  };
  for (const auto& c : cases) {
    auto a = call(c.command, c.body);
    ASSERT_TRUE(a.error()) << c.command << " " << c.body.dump();
    EXPECT_EQ(a.value(), json(c.error)) << c.body.dump();
  }
  EXPECT_TRUE(main_view->evaluated().empty());
  EXPECT_EQ(listen("a", kAny), 0u);  // no identifier was used up
}

// emit takes no account of targets: the listener for Webview zzz is reached although there is no
// such web view. A view gets one script with all its identifiers, not one per listener: main gets
// [0,1] and other gets [2], without 3, which listens to another name.
TEST_F(EventModule, EmitReachesEveryListenerOfTheNameInEachWebView) {
  auto a = listen("ev", kWindowMain);
  auto b = listen("ev", {{"kind", "Webview"}, {"label", "zzz"}});
  auto c = listen("ev", kAny, "other");
  listen("unrelated", kAny, "other");
  clear();
  auto answer = call("emit", {{"event", "ev"}, {"payload", {{"n", 1}}}});
  EXPECT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), json(nullptr));
  ASSERT_EQ(deliveries(*main_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*main_view)[0]),
            "[" + std::to_string(a) + "," + std::to_string(b) + "]");
  EXPECT_NE(deliveries(*main_view)[0].find(R"({event: 'ev', payload: {"n":1}})"), std::string::npos);
  ASSERT_EQ(deliveries(*other_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*other_view)[0]), "[" + std::to_string(c) + "]");
}

// window_main is 0 and any is 1. The listener in other has target Any and so hears each row, while
// the list for main is [0] or [] according to the matching rules.
TEST_F(EventModule, EmitToFollowsTheMatchingTable) {
  auto window_main = listen("ev", kWindowMain);
  auto any = listen("ev", kAny, "other");
  struct Case {
    json target;
    std::string main_ids, other_ids;
  };
  const std::string w = std::to_string(window_main), a = std::to_string(any);
  const Case cases[] = {
      {{{"kind", "Webview"}, {"label", "main"}}, "[]", "[" + a + "]"},
      {{{"kind", "AnyLabel"}, {"label", "main"}}, "[" + w + "]", "[" + a + "]"},
      {{{"kind", "Window"}, {"label", "main"}}, "[" + w + "]", "[" + a + "]"},
      {{{"kind", "WebviewWindow"}, {"label", "main"}}, "[]", "[" + a + "]"},
      {{{"kind", "App"}}, "[]", "[" + a + "]"},
      {kAny, "[" + w + "]", "[" + a + "]"},
  };
  for (const auto& c : cases) {
    // Without this, earlier deliveries would pile up and the count of one would fail from the
    // second row on.
    clear();
    auto answer = call("emit_to", {{"target", c.target}, {"event", "ev"}});
    ASSERT_TRUE(answer.ok()) << answer.data;
    // The delivery runs in every web view listening to the name, even when no
    // identifier matched there.
    ASSERT_EQ(deliveries(*main_view).size(), 1u) << c.target.dump();
    EXPECT_EQ(ids_of(deliveries(*main_view)[0]), c.main_ids) << c.target.dump();
    ASSERT_EQ(deliveries(*other_view).size(), 1u) << c.target.dump();
    EXPECT_EQ(ids_of(deliveries(*other_view)[0]), c.other_ids) << c.target.dump();
  }
}

// The identifiers are 0 for Window, 1 for AnyLabel and 2 for Any. The window emission gives [0,2]:
// AnyLabel is left out even though its label matches.
TEST_F(EventModule, EmitToAWindowAndCloseRequests) {
  auto w = listen("shell://resize", kWindowMain);
  listen("shell://resize", {{"kind", "AnyLabel"}, {"label", "main"}});
  auto any = listen("shell://resize", kAny);
  clear();
  shell.app.events().emit_to_window("main", "shell://resize", {{"width", 1}, {"height", 2}});
  ASSERT_EQ(deliveries(*main_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*main_view)[0]), "[" + std::to_string(w) + "," + std::to_string(any) + "]");

  // Holding back a close is narrower than hearing the request: it takes a Window or WebviewWindow
  // listener with the label of that very window. Any hears the event but must not block, or one
  // general listener would keep windows open.
  struct Case {
    json target;
    bool prevents;
  };
  const Case cases[] = {
      {kWindowMain, true},
      {{{"kind", "WebviewWindow"}, {"label", "main"}}, true},
      {kAny, false},
      {{{"kind", "AnyLabel"}, {"label", "main"}}, false},
      {{{"kind", "Webview"}, {"label", "main"}}, false},
      {{{"kind", "Window"}, {"label", "other"}}, false},
  };
  for (const auto& c : cases) {
    // Registered from the other web view: any web view's record counts.
    auto id = listen("shell://close-requested", c.target, "other");
    EXPECT_EQ(shell.app.events().prevents_close("main"), c.prevents) << c.target.dump();
    // The record is removed before the next row; otherwise the first one would go on preventing
    // the close in the rows that expect false.
    EXPECT_TRUE(call("unlisten", {{"event", "shell://close-requested"}, {"eventId", id}}).ok());
    EXPECT_FALSE(shell.app.events().prevents_close("main"));
  }
}

TEST_F(EventModule, UnlistenStopsDeliveryToThatIdentifierOnly) {
  auto a = listen("ev", kAny);
  auto b = listen("ev", kAny);
  auto c = listen("ev", kAny, "other");
  EXPECT_TRUE(call("unlisten", {{"event", "ev"}, {"eventId", a}}).ok());
  // c was registered from the other web view, yet a call from main removes it: the event name and
  // identifier decide, not the caller.
  EXPECT_TRUE(call("unlisten", {{"event", "ev"}, {"eventId", c}}).ok());
  // Unknown identifiers and names are no error.
  EXPECT_TRUE(call("unlisten", {{"event", "nothing"}, {"eventId", 12345}}).ok());
  clear();
  call("emit", {{"event", "ev"}});
  ASSERT_EQ(deliveries(*main_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*main_view)[0]), "[" + std::to_string(b) + "]");
  EXPECT_TRUE(deliveries(*other_view).empty());  // its set became empty and is gone
  EXPECT_TRUE(other_view->evaluated().empty());  // unlisten runs no script
}

// Records belong to the web view that made them, whatever their target. Both records of main go
// when its document ends, including the one that held back the close, while the listener in other
// is still reached under its old identifier.
TEST_F(EventModule, ANewDocumentEndsItsWebViewsRecordsOnly) {
  listen("shell://close-requested", kWindowMain);
  listen("ev", kAny);
  auto kept = listen("ev", kAny, "other");
  ASSERT_TRUE(shell.app.events().prevents_close("main"));
  shell.app.events().document_ended("main");
  EXPECT_FALSE(shell.app.events().prevents_close("main"));
  clear();
  call("emit", {{"event", "ev"}});
  EXPECT_TRUE(deliveries(*main_view).empty());
  ASSERT_EQ(deliveries(*other_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*other_view)[0]), "[" + std::to_string(kept) + "]");
  // The new document listens afresh.
  auto fresh = listen("ev", kAny);
  clear();
  call("emit", {{"event", "ev"}});
  ASSERT_EQ(deliveries(*main_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*main_view)[0]), "[" + std::to_string(fresh) + "]");
}

TEST_F(EventModule, StaleRecordsAndWebViewsThatAreGone) {
  // A web view that is gone gets nothing.
  auto a = listen("ev", kAny);
  auto b = listen("ev", kAny, "other");
  // The listener is neither unlistened nor ended with its document, so the emission itself has to
  // cope with the missing view: no error, and main is still served.
  shell.clear_native_window("other");
  clear();
  auto answer = call("emit", {{"event", "ev"}, {"payload", "p"}});
  EXPECT_TRUE(answer.ok());
  ASSERT_EQ(deliveries(*main_view).size(), 1u);
  EXPECT_EQ(ids_of(deliveries(*main_view)[0]), "[" + std::to_string(a) + "]");
  EXPECT_TRUE(other_view->evaluated().empty());
  // Listening from a web view that is gone fails and registers nothing.
  auto failed = call("listen", {{"event", "ev"}, {"target", kAny}, {"handler", 1}}, "other");
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.value(), json("failed to acquire webview reference"));
  (void)b;
}

TEST_F(EventModule, DeliveriesFromOtherThreadsRunOnTheMainThread) {
  listen("ev", kAny);
  clear();
  std::optional<std::string> result;
  // Joining ensures that the emission is over and its result visible before the checks. An empty
  // result means that the delivery was posted, not that it has run.
  std::thread([&] { result = shell.app.events().emit_all("ev", 1); }).join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(main_view->evaluated().empty());  // posted, not run on the worker
  shell.platform.run_pending();
  EXPECT_EQ(deliveries(*main_view).size(), 1u);

  // A loop that is gone: the emission fails with the runtime text.
  shell.platform.set_post_mode(FakePlatform::PostMode::Refuse);
  // With posting refused, the same call returns the error text, so a caller can tell a lost
  // delivery from a posted one.
  std::thread([&] { result = shell.app.events().emit_all("ev", 1); }).join();
  EXPECT_EQ(result, std::optional<std::string>(bridge::kFailedToSend));
}

TEST_F(EventModule, NativeListenersFollowTheSameRules) {
  // The callback writes to this local, so the listener must be removed before the test ends. No
  // run_pending comes before the comparison: native callbacks run inside the emitting call.
  std::vector<std::string> heard;
  auto& events = shell.app.events();
  auto id = events.listen_native("ev", {K::Window, "main"}, [&](const std::string& e, const bridge::Payload& p) {
    heard.push_back(e + "=" + p.dump());
  });
  // The payloads number the emissions. 1 goes to Webview main and misses the Window listener, 2
  // matches through AnyLabel, 3 is sent to the window itself, 4 goes to everyone and 5 comes after
  // unlisten, which leaves 2, 3 and 4.
  events.emit_to(EventTarget{K::Webview, "main"}, "ev", 1);
  events.emit_to(EventTarget{K::AnyLabel, "main"}, "ev", 2);
  events.emit_to_window("main", "ev", 3);
  events.emit_all("ev", 4);
  events.unlisten("ev", id);
  events.emit_all("ev", 5);
  EXPECT_EQ(heard, (std::vector<std::string>{"ev=2", "ev=3", "ev=4"}));
}

// A web view whose scripts fail to run, as one whose page went away.
class FailingWebView final : public platform::WebView {
 public:
  const std::string& label() const override { return label_; }
  void evaluate_script(const std::string&) override {}
  // Reports the failure before returning, so the code that listens has to cope with an answer that
  // arrives while it is still starting the script.
  void evaluate_script_then(const std::string&, ScriptDone done) override { done("the page went away"); }
  platform::Rect bounds() const override { return {}; }
  std::string current_url() const override { return ""; }
  void load_url(const std::string&) override {}

 private:
  std::string label_ = "failing";
};

// A web view whose scripts report back only when the test says so.
class DeferredWebView final : public platform::WebView {
 public:
  const std::string& label() const override { return label_; }
  void evaluate_script(const std::string&) override {}
  // Keeps the callback instead of running it, which leaves a gap in which a test can let a new
  // document commit. Calling it later with nullopt reports that the script ran; a text reports a
  // failure.
  void evaluate_script_then(const std::string&, ScriptDone done) override { pending.push_back(std::move(done)); }
  platform::Rect bounds() const override { return {}; }
  std::string current_url() const override { return ""; }
  void load_url(const std::string&) override {}
  std::vector<ScriptDone> pending;

 private:
  std::string label_ = "deferred";
};

// A listen is complete only when its script has reported back, and the document can change in
// between. A record made then would let a page that no longer exists hold back the close of main.
// Success of the script is therefore not enough: the document that asked must still be the current
// one.
TEST_F(EventModule, AListenOvertakenByANewDocumentRegistersNothing) {
  DeferredWebView deferred;
  auto entry = std::make_shared<WebViewEntry>();
  entry->label = "deferred";
  entry->window_label = "main";
  entry->webview = &deferred;
  shell.app.add_webview(entry);
  // Stays empty until the answer comes, then holds either the identifier or the error text.
  std::optional<std::variant<std::uint32_t, std::string>> result;
  shell.app.events().listen("deferred", "shell://close-requested", EventTarget{K::Window, "main"}, 1,
                            [&](std::variant<std::uint32_t, std::string> r) { result = std::move(r); });
  ASSERT_EQ(deferred.pending.size(), 1u);
  // The registration script was sent to the earlier document; the new one
  // commits before the script is known to have run.
  shell.app.events().document_ended("deferred");
  // nullopt reports success, so the refusal can only come from the change of document.
  deferred.pending.front()(std::nullopt);
  ASSERT_TRUE(result);
  EXPECT_EQ(std::get<std::string>(*result), "the document that asked to listen has been replaced");
  EXPECT_FALSE(shell.app.events().prevents_close("main"));
  EXPECT_TRUE(shell.app.events().table().collect_all("shell://close-requested").empty());
}

// The text given by the web view becomes the error of the command unchanged. The table must hold
// no record afterwards, or later emissions would address a listener that the page never set up.
TEST_F(EventModule, AFailedRegistrationScriptAnswersTheFailure) {
  FailingWebView failing;
  auto entry = std::make_shared<WebViewEntry>();
  entry->label = "failing";
  entry->window_label = "main";
  entry->webview = &failing;
  shell.app.add_webview(entry);
  auto a = call("listen", {{"event", "ev"}, {"target", kAny}, {"handler", 1}}, "failing");
  ASSERT_TRUE(a.error());
  EXPECT_EQ(a.value(), json("the page went away"));
  EXPECT_TRUE(shell.app.events().table().collect_all("ev").empty());
}

}  // namespace
}  // namespace lomira
