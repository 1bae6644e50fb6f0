// What a page receives keeps the key order it was built with: the built-in
// events of a window and its web view, and the image size answer. Compared as
// the raw texts the page is handed.
#include <gtest/gtest.h>

#include <limits>

#include "bridge/events.h"
#include "commands/modules.h"
#include "commands/state_parts.h"
#include "config/compiled_config.h"
#include "lifecycle/runtime.h"
#include "support/command_runner.h"
#include "support/fake_platform.h"

namespace lomira {
namespace {

using bridge::EventTarget;

// Drives a window and its web view through their observers and reads the payloads back from the
// scripts the fake view was given. Members are built top down and destroyed bottom up: app needs
// platform, and runtime needs app.
class PageKeyOrder : public ::testing::Test {
 protected:
  PageKeyOrder() {
    commands::attach_state_parts(app);
    runtime.create_window(app.config().app.windows.at(0));
    window = platform.window(app.config().app.windows.at(0).label);
    view = platform.webview(app.config().app.windows.at(0).label);
    for (const char* event : {"shell://resize", "shell://move", "shell://scale-change", "shell://drag-enter",
                              "shell://drag-over", "shell://drag-drop"})
      app.events().listen(view->label(), event, EventTarget::any(), 1, [](auto) {});
    platform.run_pending();
  }
  // This body runs before any member is destroyed, so work still queued is dropped while the app
  // it may refer to exists. Posting is refused first, so that nothing new lands in the queue
  // afterwards.
  ~PageKeyOrder() override {
    platform.set_post_mode(test_support::FakePlatform::PostMode::Refuse);
    platform.discard_pending();
  }

  // The payload text of the last delivery of `event`.
  std::string delivered(const std::string& event) {
    platform.run_pending();
    const std::string start = "({event: '" + event + "', payload: ";
    std::string found = "<none>";
    // There is no break on a match: a later script overwrites an earlier one, which gives the last
    // delivery. The payload ends at the first "}, [" after its start; compact JSON puts no space
    // after a comma, so the marker cannot occur between its keys.
    for (const std::string& script : view->evaluated()) {
      auto at = script.find(start);
      if (at == std::string::npos) continue;
      at += start.size();
      found = script.substr(at, script.find("}, [", at) - at);
    }
    return found;
  }

  test_support::FakePlatform platform;
  AppState app{config::build_app_context("https://lomira.ai/"), platform, "0123456789abcdefghij"};
  lifecycle::Runtime runtime{app};
  test_support::FakeWindow* window = nullptr;
  test_support::FakeWebView* view = nullptr;
};

TEST_F(PageKeyOrder, BuiltInEventPayloads) {
  ASSERT_TRUE(window && view && window->observer && view->options.observer);
  // The observer gets logical values without a scale of their own, so the scale must be set before
  // the calls: 500x350 becomes 1000x700 and (-5, 7) becomes (-10, 14).
  window->scale = 2.0;
  window->observer->resized({500, 350});
  EXPECT_EQ(delivered("shell://resize"), R"({"width":1000,"height":700})");
  window->observer->moved({-5, 7});
  EXPECT_EQ(delivered("shell://move"), R"({"x":-10,"y":14})");
  window->observer->scale_changed(2.0, {500, 350});
  EXPECT_EQ(delivered("shell://scale-change"), R"({"scaleFactor":2.0,"size":{"width":1000,"height":700}})");

  // Drag positions are passed on unscaled: (1.5, 2.5) stays as it is although the scale is still
  // 2.0. Over has no paths key at all, and Drop keeps the given order, "/b" before "/a".
  view->options.observer->drag({platform::DragEvent::Kind::Enter, {"/tmp/a"}, {1.5, 2.5}});
  EXPECT_EQ(delivered("shell://drag-enter"), R"({"paths":["/tmp/a"],"position":{"x":1.5,"y":2.5}})");
  view->options.observer->drag({platform::DragEvent::Kind::Over, {}, {3, 4}});
  EXPECT_EQ(delivered("shell://drag-over"), R"({"position":{"x":3.0,"y":4.0}})");
  view->options.observer->drag({platform::DragEvent::Kind::Drop, {"/b", "/a"}, {3, 4}});
  EXPECT_EQ(delivered("shell://drag-drop"), R"({"paths":["/b","/a"],"position":{"x":3.0,"y":4.0}})");
}

// A window's events and the window commands' answers round the same size and
// position alike, also where rounding alone would not do (halves, values past
// the field's range, a scale factor that is not a number).
TEST_F(PageKeyOrder, EventPayloadsAgreeWithTheWindowQueries) {
  ASSERT_TRUE(window && view && window->observer);
  const auto module = commands::make_window_module(app);
  test_support::CommandRunner runner{app, platform};
  auto query = [&](const char* command) {
    auto answer = runner.call(module, command);
    return answer && answer->ok() ? answer->data : "<no answer>";
  };
  struct Case {
    double scale;
    platform::Size inner;
    platform::Point outer;
  };
  const Case cases[] = {
      {1.5, {333.5, 0.25}, {-0.25, 10.5}},
      {2.0, {500, 350}, {-5, 7}},
      {1.0, {5e9, -4}, {3e9, -3e9}},
      {std::numeric_limits<double>::quiet_NaN(), {800, 600}, {10, 20}},
  };
  for (const auto& c : cases) {
    window->scale = c.scale;
    window->inner = c.inner;
    window->position = c.outer;
    window->frame_offset = {0, 0};
    window->observer->resized(c.inner);
    EXPECT_EQ(delivered("shell://resize"), query("inner_size")) << c.scale;
    window->observer->moved(c.outer);
    EXPECT_EQ(delivered("shell://move"), query("outer_position")) << c.scale;
  }
}

TEST(PageKeyOrderAnswers, ImageSize) {
  test_support::FakeShell shell;
  shell.add_window("main");
  shell.add_webview("main", "main");
  const auto module = commands::make_image_module(shell.app);
  // Four bytes for each of the 10 x 3 pixels, 120 in all.
  auto made = shell.runner.call(module, "new", nlohmann::json{{"rgba", std::vector<int>(10 * 4 * 3, 0)},
                                                               {"width", 10}, {"height", 3}});
  ASSERT_TRUE(made && made->ok()) << (made ? made->data : "no answer");
  auto size = shell.runner.call(module, "size", nlohmann::json{{"rid", made->value()}});
  ASSERT_TRUE(size && size->ok());
  // The raw text is compared because a parsed nlohmann::json object sorts its keys and would put
  // height before width whatever the page received.
  EXPECT_EQ(size->data, R"({"width":10,"height":3})");
}

}  // namespace
}  // namespace lomira
