// The web view module against the fake platform: the web view list, the target
// web view, frames in physical pixels and the runtime errors.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "commands/modules.h"
#include "support/command_runner.h"

namespace {

using lomira::test_support::Answer;
using lomira::test_support::FakePlatform;
using lomira::test_support::FakeShell;
using lomira::test_support::FakeWebView;
using lomira::test_support::FakeWindow;
using nlohmann::json;

// Runs the web view commands against an in-memory shell and compares the exact answer text. The
// fixture gives two windows different scales and frames, so an answer built from the wrong web
// view or the wrong scale cannot match by chance. Tests change the fake window and view through
// the references, then call `text`, which sends a command to the one module under test and
// flattens success, error and silence into a single string.
class WebviewCommands : public ::testing::Test {
 protected:
  WebviewCommands()
      : window(shell.add_window("main")),
        view(shell.add_webview("main", "main")),
        second_window(shell.add_window("tools")),
        second_view(shell.add_webview("tools/panel", "tools")) {
    // On Linux the menu bar sits above the web view inside the window.
    window.scale = 2;
    // The view's 24 + 776 adds up to this height of 800, so a frame test that mixed up window and
    // view would show 1600 instead of 1552.
    window.inner = {1280, 800};
    view.frame = {{0, 24}, {1280, 776}};
    second_window.scale = 1.5;
    // Halves are chosen to exercise rounding at scale 1.5: 10.5 becomes 15.75 and is reported as
    // 16, and 301 becomes 451.5 and is reported as 452.
    second_view.frame = {{10.5, 0}, {301, 200}};
  }

  std::string text(const std::string& command, json body = json::object()) {
    auto a = shell.runner.call(module, command, std::move(body));
    if (!a) return "no answer";
    return a->ok() ? a->data : "error: " + a->value().get<std::string>();
  }

  // Must stay the first member: the references below bind to objects it hands out, and `module` is
  // built from its `app`.
  FakeShell shell;
  FakeWindow& window;
  FakeWebView& view;
  FakeWindow& second_window;
  FakeWebView& second_view;
  lomira::bridge::CommandModule module = lomira::commands::make_webview_module(shell.app);
};

TEST_F(WebviewCommands, GetAllWebviewsNamesWindowLabelFirst) {
  // The label of the wrong type would be an error for the frame commands; here it must be ignored.
  std::string all = text("get_all_webviews", {{"label", 5}});
  EXPECT_NE(all.find(R"({"window_label":"main","label":"main"})"), std::string::npos) << all;
  EXPECT_NE(all.find(R"({"window_label":"tools","label":"tools/panel"})"), std::string::npos) << all;
  // The two searches above would still pass with extra entries, so the count is checked too.
  EXPECT_EQ(json::parse(all).size(), 2u);
}

TEST_F(WebviewCommands, FrameOfTheTargetWebviewInPhysicalPixels) {
  struct Case {
    const char* command;
    json body;
    std::string expected;
  } cases[] = {
      {"webview_position", json::object(), R"({"x":0,"y":48})"},
      {"webview_size", json::object(), R"({"width":2560,"height":1552})"},
      {"webview_position", {{"label", ""}}, R"({"x":0,"y":48})"},
      {"webview_size", {{"label", nullptr}}, R"({"width":2560,"height":1552})"},
      // Another window's web view is scaled by its own window.
      {"webview_position", {{"label", "tools/panel"}}, R"({"x":16,"y":0})"},
      {"webview_size", {{"label", "tools/panel"}}, R"({"width":452,"height":300})"},
      {"webview_position", {{"label", "nope"}}, "error: webview not found"},
      {"webview_size", {{"label", "MAIN"}}, "error: webview not found"},
      {"webview_size", {{"label", "tools"}}, "error: webview not found"},  // a window label, not a web view's
      {"webview_position", {{"label", 5}},
       "error: invalid args `label` for command `webview_position`: invalid type: integer `5`, expected a string"},
      {"webview_size", {{"label", json::array()}},
       "error: invalid args `label` for command `webview_size`: invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.command, c.body), c.expected) << c.command << " " << c.body.dump();
}

TEST_F(WebviewCommands, WebviewFillingItsWindowHasTheWindowsInnerSize) {
  view.frame = {{0, 0}, window.inner};
  auto window_module = lomira::commands::make_window_module(shell.app);
  auto inner = shell.runner.call(window_module, "inner_size");
  ASSERT_TRUE(inner);
  EXPECT_EQ(text("webview_size"), inner->data);
  EXPECT_EQ(text("webview_position"), R"({"x":0,"y":0})");
}

TEST_F(WebviewCommands, WebviewGoneOrMainThreadUnreachable) {
  // Only "tools" loses its native window; the later list call still expects both web views.
  shell.clear_native_window("tools");
  EXPECT_EQ(text("webview_size", {{"label", "tools/panel"}}), "error: webview not found");

  using Mode = FakePlatform::PostMode;
  shell.platform.set_post_mode(Mode::Refuse);
  EXPECT_EQ(text("webview_size"), "error: runtime error: failed to send message to the webview");
  shell.platform.set_post_mode(Mode::Drop);
  EXPECT_EQ(text("webview_position"), "error: runtime error: failed to receive message from webview");
  // Still in Drop mode, so the list must be answered without the main thread.
  EXPECT_EQ(json::parse(text("get_all_webviews")).size(), 2u);
  shell.platform.set_post_mode(Mode::Inline);
  EXPECT_EQ(text("webview_position"), R"({"x":0,"y":48})");
}

TEST_F(WebviewCommands, DevtoolsToggleIsNotAModuleCommand) {
  EXPECT_EQ(module.commands.count("internal_toggle_devtools"), 0u);
}

}  // namespace
