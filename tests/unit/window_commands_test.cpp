// The window module against the fake platform: the target window, the pixel
// shapes and their key orders, displays, the cursor, the maximise toggle and
// the runtime errors when the main thread cannot be reached.
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <algorithm>

#include <gtest/gtest.h>

#include "bridge/main_thread.h"
#include "commands/modules.h"
#include "support/command_runner.h"

namespace {

using lomira::platform::MonitorInfo;
using lomira::platform::Rect;
using lomira::test_support::Answer;
using lomira::test_support::FakePlatform;
using lomira::test_support::FakeShell;
using lomira::test_support::FakeWindow;
using lomira::test_support::make_monitor;
using nlohmann::json;

// Drives the window commands through a fake shell holding two windows, "main" as the caller and
// "other" as a target chosen by label. Tests set fields on the fake windows or on the fake
// platform, send a command through `call` or `text`, and compare the JSON text, so key order and
// number format count as part of the result. A derived fixture adds two displays for the monitor
// and cursor commands. The last test skips the helpers and invokes a handler directly, to observe
// the moment before the main thread has replied.
class WindowCommands : public ::testing::Test {
 protected:
  WindowCommands() : main(shell.add_window("main")), other(shell.add_window("other")) {
    main.title_text = "lomira.ai";
    other.title_text = "second";
    shell.add_webview("main", "main");
  }

  Answer call(const std::string& command, json body = json::object()) {
    auto answer = shell.runner.call(module, command, std::move(body));
    if (!answer) {
      ADD_FAILURE() << command << " gave no answer";
      return {lomira::bridge::CommandAnswer::Kind::Error, "\"no answer\""};
    }
    return *answer;
  }
  // The answer's JSON text when it succeeded, else "error: <text>".
  std::string text(const std::string& command, json body = json::object()) {
    Answer a = call(command, std::move(body));
    return a.ok() ? a.data : "error: " + a.value().get<std::string>();
  }

  // Declared ahead of the window references and `module`, which are all initialised from it;
  // members are built in declaration order.
  FakeShell shell;
  FakeWindow& main;
  FakeWindow& other;
  lomira::bridge::CommandModule module = lomira::commands::make_window_module(shell.app);
};

TEST_F(WindowCommands, TargetIsTheCallerUnlessAnExactLabelIsGiven) {
  struct Case {
    json body;
    std::string expected;
  } cases[] = {
      {json::object(), R"("lomira.ai")"},
      {{{"label", nullptr}}, R"("lomira.ai")"},
      {{{"label", ""}}, R"("lomira.ai")"},
      {{{"label", "other"}}, R"("second")"},
      {{{"label", "main"}, {"unknown", 1}}, R"("lomira.ai")"},
      {{{"label", "nope"}}, "error: window not found"},
      {{{"label", "Main"}}, "error: window not found"},
      {{{"label", 5}}, "error: invalid args `label` for command `title`: invalid type: integer `5`, expected a string"},
      {{{"label", true}},
       "error: invalid args `label` for command `title`: invalid type: boolean `true`, expected a string"},
  };
  // A missing, null or empty label means the caller, while any other string must match exactly,
  // case included. The unknown key beside "main" is ignored.
  for (const auto& c : cases) EXPECT_EQ(text("title", c.body), c.expected) << c.body.dump();
  // A byte payload has no `label` to leave out: it fails rather than naming the caller.
  auto bytes = shell.runner.call(module, "title", lomira::bridge::Bytes{"\x01"});
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->value(), "invalid args `label` for command `title`: command title expected a value for key label "
                            "but the IPC call used a bytes payload");
  // Every command that takes a label applies the same rule.
  for (const char* command : {"inner_size", "is_focused", "current_monitor", "cursor_position", "primary_monitor",
                              "internal_toggle_maximize", "available_monitors", "theme"}) {
    // Run for each command in the list, so that none of them falls back to the caller when the
    // label is wrong.
    EXPECT_EQ(text(command, {{"label", "nope"}}), "error: window not found") << command;
    EXPECT_EQ(text(command, {{"label", 5}}), std::string("error: invalid args `label` for command `") + command +
                                                 "`: invalid type: integer `5`, expected a string");
  }
}

TEST_F(WindowCommands, SizesAndPositionsArePhysicalPixelsInKeyOrder) {
  // Sizes are added or subtracted in points first and scaled afterwards. Outer width is (1280 + 2)
  // x 2 = 2564, and outer x is (-1919.75 - 1) x 2 = -3841.5, which rounds away from zero to -3842.
  // Outer y is (40 - 29) x 2 = 22.
  main.scale = 2;
  main.inner = {1280, 800};
  main.frame_extra = {2, 30.25};
  main.position = {-1919.75, 40};
  main.frame_offset = {1, 29};
  EXPECT_EQ(text("inner_size"), R"({"width":2560,"height":1600})");
  EXPECT_EQ(text("outer_size"), R"({"width":2564,"height":1661})");  // 830.25 x 2 = 1660.5, rounded up
  EXPECT_EQ(text("inner_position"), R"({"x":-3840,"y":80})");         // -3839.5 rounds away from zero
  EXPECT_EQ(text("outer_position"), R"({"x":-3842,"y":22})");
  EXPECT_EQ(text("scale_factor"), "2.0");

  // The opposite rounding case: 801 x 1.25 = 1001.25 and 601 x 1.25 = 751.25 both go down.
  other.scale = 1.25;
  other.inner = {801, 601};
  EXPECT_EQ(text("inner_size", {{"label", "other"}}), R"({"width":1001,"height":751})");
}

TEST_F(WindowCommands, TitleAndTheme) {
  main.title_text = "caf\xc3\xa9 \"quoted\"";
  // Compares the decoded value, so the test holds however the quotes and the UTF-8 bytes are
  // escaped in the JSON.
  EXPECT_EQ(call("title").value(), "caf\xc3\xa9 \"quoted\"");
  EXPECT_EQ(text("theme"), R"("light")");
  main.theme_value = lomira::platform::Theme::Dark;
  EXPECT_EQ(text("theme"), R"("dark")");
}

// Sets one flag at a time and asks all twelve queries, so a query wired to a neighbour's field
// fails twice: once when its own flag is set and once when the neighbour's is.
TEST_F(WindowCommands, EachStateQueryReportsItsOwnFlag) {
  struct Flag {
    const char* command;
    bool FakeWindow::*field;
  } flags[] = {
      {"is_fullscreen", &FakeWindow::fullscreen}, {"is_minimized", &FakeWindow::minimized},
      {"is_maximized", &FakeWindow::maximized},   {"is_focused", &FakeWindow::focused},
      {"is_decorated", &FakeWindow::decorated},   {"is_resizable", &FakeWindow::resizable},
      {"is_maximizable", &FakeWindow::maximizable}, {"is_minimizable", &FakeWindow::minimizable},
      {"is_closable", &FakeWindow::closable},     {"is_visible", &FakeWindow::visible},
      {"is_enabled", &FakeWindow::enabled},       {"is_always_on_top", &FakeWindow::always_on_top},
  };
  for (const auto& on : flags) {
    // Clearing everything first matters because the previous round left its flag on, and the
    // fake's starting values need not be false.
    for (const auto& f : flags) main.*(f.field) = false;
    main.*(on.field) = true;
    for (const auto& f : flags)
      EXPECT_EQ(text(f.command), f.command == on.command ? "true" : "false") << on.command << " set, asked " << f.command;
  }
}

// Two displays: a high-density one at the origin and one to its left.
class Monitors : public WindowCommands {
 protected:
  // The caller is placed on the left display while the dense one comes first in the list, so
  // current and primary differ. `primary` is not set here; the tests then expect the first listed
  // display to be the primary.
  Monitors() {
    MonitorInfo dense = make_monitor("Built-in", {{0, 0}, {1280, 800}}, 2.0);
    dense.work_area = {{0, 25}, {1280, 720}};
    MonitorInfo left = make_monitor(std::nullopt, {{-1920, -200}, {1920, 1080}}, 1.0);
    shell.platform.displays = {dense, left};
    main.monitor = left;
  }
  // Frame and work area are scaled by the display's own factor: y 25 becomes 50 and height 720
  // becomes 1440.
  static constexpr const char* kDense =
      R"({"name":"Built-in","size":{"width":2560,"height":1600},"position":{"x":0,"y":0},)"
      R"("workArea":{"position":{"x":0,"y":50},"size":{"width":2560,"height":1440}},"scaleFactor":2.0})";
  // No work area was given for this display, and the full frame is expected in its place. A
  // missing name is written as null rather than left out.
  static constexpr const char* kLeft =
      R"({"name":null,"size":{"width":1920,"height":1080},"position":{"x":-1920,"y":-200},)"
      R"("workArea":{"position":{"x":-1920,"y":-200},"size":{"width":1920,"height":1080}},"scaleFactor":1.0})";
};

TEST_F(Monitors, RecordsInDisplayListOrder) {
  EXPECT_EQ(text("available_monitors"), std::string("[") + kDense + "," + kLeft + "]");
  EXPECT_EQ(text("primary_monitor"), kDense);
  EXPECT_EQ(text("current_monitor"), kLeft);
  // A window that is on no display gets null, not the primary display and not an error.
  main.monitor.reset();
  EXPECT_EQ(text("current_monitor"), "null");

  // An explicit primary wins over list order.
  shell.platform.primary = shell.platform.displays[1];
  EXPECT_EQ(text("primary_monitor"), kLeft);
  // The list and the primary are separate settings, so both are emptied to reach the state without
  // displays.
  shell.platform.displays.clear();
  shell.platform.primary.reset();
  EXPECT_EQ(text("available_monitors"), "[]");
  EXPECT_EQ(text("primary_monitor"), "null");
}

TEST_F(Monitors, ScaleFactorThatIsNotFiniteIsNull) {
  // JSON has no form for NaN, so the factor is expected as null while the rest of the record still
  // arrives.
  shell.platform.displays = {make_monitor("odd", {{0, 0}, {10, 10}}, std::numeric_limits<double>::quiet_NaN())};
  json record = call("primary_monitor").value();
  EXPECT_TRUE(record["scaleFactor"].is_null());
  EXPECT_EQ(record["name"], "odd");
}

// Each display includes its left and top edges and excludes its right and bottom ones. The left
// display spans x from -1920 up to but not including 0, so x = 0 belongs to the dense one, and y =
// -201 is one point above the left display's top. Both coordinates are required, and neither null
// nor a numeric string is accepted.
TEST_F(Monitors, MonitorFromPointTakesTheFirstDisplayContainingThePointAsGiven) {
  struct Case {
    json body;
    std::string expected;
  } cases[] = {
      {{{"x", -1}, {"y", 0}}, kLeft},
      {{{"x", -1920}, {"y", -200}}, kLeft},   // top-left corner is inside
      {{{"x", 0}, {"y", 0}}, kDense},
      {{{"x", 1279.5}, {"y", 799.5}}, kDense},  // points, not physical pixels
      {{{"x", 1280}, {"y", 10}}, "null"},     // the right edge is outside
      {{{"x", 2000}, {"y", 1500}}, "null"},   // within 2560x1600 physical, outside in points
      {{{"x", -500}, {"y", -201}}, "null"},
      {{{"x", 10}, {"y", 10}, {"label", "other"}}, kDense},
      {{{"x", 10}}, "error: invalid args `y` for command `monitor_from_point`: command monitor_from_point missing "
                    "required key y"},
      {{{"y", 10}}, "error: invalid args `x` for command `monitor_from_point`: command monitor_from_point missing "
                    "required key x"},
      {{{"x", 10}, {"y", nullptr}}, "error: invalid args `y` for command `monitor_from_point`: invalid type: null, "
                                    "expected f64"},
      {{{"x", "10"}, {"y", 10}}, "error: invalid args `x` for command `monitor_from_point`: invalid type: string "
                                 "\"10\", expected f64"},
      {{{"x", 10}, {"y", 10}, {"label", "nope"}}, "error: window not found"},
  };
  for (const auto& c : cases) EXPECT_EQ(text("monitor_from_point", c.body), c.expected) << c.body.dump();

  // Overlapping displays: list order decides.
  shell.platform.displays.push_back(make_monitor("late", {{0, 0}, {100, 100}}));
  // The point (5, 5) lies in both the dense display and the late one; the dense one is earlier in
  // the list.
  EXPECT_EQ(text("monitor_from_point", {{"x", 5}, {"y", 5}}), kDense);
}

// The caller sits on the left display with factor 1, yet the first answer is doubled, which shows
// that the primary display's factor is used and not the caller's. Unlike window positions, the
// result keeps its fractions: 100.25 x 2 = 200.5.
TEST_F(Monitors, CursorPositionIsScaledByThePrimaryDisplay) {
  shell.platform.pointer = {100.25, -20.5};
  EXPECT_EQ(call("cursor_position").value(), json({{"x", 200.5}, {"y", -41.0}}));
  // The comparison of parsed objects above ignores key order, so the raw text is checked for x
  // coming first.
  EXPECT_EQ(text("cursor_position").substr(0, 5), R"({"x":)");
  shell.platform.primary = shell.platform.displays[1];
  EXPECT_EQ(text("cursor_position", {{"label", "other"}}), R"({"x":100.25,"y":-20.5})");
  shell.platform.displays.clear();
  shell.platform.primary.reset();
  // With no primary display the factor falls back to 1 and the command still succeeds.
  EXPECT_EQ(text("cursor_position"), R"({"x":100.25,"y":-20.5})");
}

TEST_F(WindowCommands, GetAllWindowsListsEveryLabelOnceAndIgnoresLabel) {
  for (json body : {json::object(), json{{"label", 5}}, json{{"label", "nope"}}, json(nullptr)}) {
    json labels = call("get_all_windows", body).value();
    ASSERT_TRUE(labels.is_array()) << body.dump();
    std::vector<std::string> got = labels;
    // Sorted before comparing, so the test does not depend on the order in which the labels are
    // listed.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"main", "other"})) << body.dump();
  }
}

// The second toggle must bring back both the size and the position held before the first. The call
// count shows that each toggle reached the window exactly once.
TEST_F(WindowCommands, ToggleMaximizeTwiceRestoresTheSize) {
  main.inner = {1280, 800};
  main.position = {100, 50};
  main.maximize_to = Rect{{0, 0}, {1920, 1050}};
  EXPECT_EQ(text("internal_toggle_maximize"), "null");
  EXPECT_TRUE(main.maximized);
  EXPECT_EQ(text("inner_size"), R"({"width":1920,"height":1050})");
  EXPECT_EQ(text("internal_toggle_maximize", {{"label", ""}}), "null");
  EXPECT_FALSE(main.maximized);
  EXPECT_EQ(text("inner_size"), R"({"width":1280,"height":800})");
  EXPECT_EQ(text("inner_position"), R"({"x":100,"y":50})");
  EXPECT_EQ(main.set_maximized_calls, 2);

  // Another window, by label; the caller stays as it is.
  EXPECT_EQ(text("internal_toggle_maximize", {{"label", "other"}}), "null");
  EXPECT_TRUE(other.maximized);
  EXPECT_FALSE(main.maximized);
}

// The command still answers null, so the caller sees no error; only the count of zero and the
// unchanged flag show that nothing was done. Both directions are covered, since restoring is also
// a resize.
TEST_F(WindowCommands, ToggleMaximizeLeavesAWindowTheUserMayNotResize) {
  main.resizable = false;
  main.inner = {1280, 800};
  main.maximize_to = Rect{{0, 0}, {1920, 1050}};
  EXPECT_EQ(text("internal_toggle_maximize"), "null");
  EXPECT_EQ(main.set_maximized_calls, 0);
  EXPECT_FALSE(main.maximized);
  main.maximized = true;  // even a zoomed one stays zoomed
  EXPECT_EQ(text("internal_toggle_maximize"), "null");
  EXPECT_EQ(main.set_maximized_calls, 0);
  EXPECT_TRUE(main.maximized);
}

// The error text is the same as for an unknown label, and the caller's own window keeps working.
TEST_F(WindowCommands, AWindowGoneBeforeTheMainThreadAnswersIsNotFound) {
  shell.clear_native_window("other");
  EXPECT_EQ(text("title", {{"label", "other"}}), "error: window not found");
  EXPECT_EQ(text("internal_toggle_maximize", {{"label", "other"}}), "error: window not found");
  EXPECT_EQ(text("title"), R"("lomira.ai")");
}

TEST_F(WindowCommands, UnreachableMainThreadGivesTheRuntimeErrors) {
  using Mode = FakePlatform::PostMode;
  // Refuse makes the post itself fail, while Drop accepts the work and never runs it. The two give
  // different messages, for sending and for receiving.
  for (auto [mode, message] : {std::pair{Mode::Refuse, "runtime error: failed to send message to the webview"},
                               std::pair{Mode::Drop, "runtime error: failed to receive message from webview"}}) {
    shell.platform.set_post_mode(mode);
    main.maximize_to = Rect{{0, 0}, {1920, 1050}};
    for (const char* command : {"title", "inner_size", "is_maximized", "available_monitors", "cursor_position",
                                "internal_toggle_maximize"}) {
      EXPECT_EQ(text(command), std::string("error: ") + message) << command;
    }
    // Kept out of the loop above because it needs x and y; without them the argument error would
    // be reported instead.
    EXPECT_EQ(text("monitor_from_point", {{"x", 0}, {"y", 0}}), std::string("error: ") + message);
    // A toggle that reported an error must not have changed the window.
    EXPECT_FALSE(main.maximized);
    EXPECT_EQ(main.set_maximized_calls, 0);
  }
  // The registry alone answers get_all_windows.
  EXPECT_EQ(call("get_all_windows").value().size(), 2u);
  // Argument errors come first, and the module works again once the loop does.
  EXPECT_EQ(text("title", {{"label", 5}}).substr(0, 20), "error: invalid args ");
  // The same module object is used again, so an earlier failure must not leave it stuck.
  shell.platform.set_post_mode(Mode::Queue);
  EXPECT_EQ(text("title"), R"("lomira.ai")");
}

TEST_F(WindowCommands, QueriesRunOnTheMainThreadAndAnswerFromAWorker) {
  // With the main-thread queue held, nothing is answered: the handler waits in a
  // worker, not on the main thread.
  std::optional<Answer> answer;
  auto it = module.commands.find("title");
  ASSERT_NE(it, module.commands.end());
  // Guards `answer`, which the resolver may write from a worker thread while the test thread reads
  // it.
  std::mutex m;
  lomira::bridge::Invocation inv;
  inv.command = "title";
  inv.body = json::object();
  inv.webview_label = inv.window_label = "main";
  inv.app = &shell.app;
  inv.resolver = lomira::bridge::Resolver([&](lomira::bridge::CommandAnswer a) {
    std::lock_guard lock(m);
    answer = Answer{a.kind, a.data};
  });
  // Called directly because the fixture's helper waits for an answer, and this test must look
  // while there is none yet.
  lomira::bridge::call_handler(it->second, inv);
  // The worker posts its work at some point after the handler returns, so the test polls. The
  // five-second limit turns a post that never comes into a failure at the assertion below instead
  // of a hang.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (shell.platform.queued() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(shell.platform.queued(), 1u);
  {
    // The inner scope releases the lock before draining. The resolver and the predicate below both
    // take this mutex, which is not recursive, so holding it would block them.
    std::lock_guard lock(m);
    EXPECT_FALSE(answer.has_value());
  }
  // Runs the held work on this thread, which plays the main thread, until the worker has delivered
  // its answer. Emptying the queue once would not be enough, as the worker resolves only
  // afterwards.
  shell.platform.drain_until([&] {
    std::lock_guard lock(m);
    return answer.has_value();
  });
  std::lock_guard lock(m);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->data, R"("lomira.ai")");
}

}  // namespace
