// The web content process ending takes its document's records with it, as a
// new document's commit does: a close-requested listener of the ended
// document no longer keeps the window open, and its listeners hear nothing.
#include <gtest/gtest.h>

#include "bridge/events.h"
#include "commands/state_parts.h"
#include "config/compiled_config.h"
#include "lifecycle/runtime.h"
#include "support/fake_platform.h"

namespace lomira {
namespace {

using bridge::EventTarget;

TEST(WebProcessEnd, EndsTheDocumentsRecordsAsANewDocumentDoes) {
  test_support::FakePlatform platform;
  AppState app{config::build_app_context("https://lomira.ai/"), platform, "0123456789abcdefghij"};
  commands::attach_state_parts(app);
  lifecycle::Runtime runtime{app};
  const auto& record = app.config().app.windows.at(0);
  runtime.create_window(record);
  test_support::FakeWebView* view = platform.webview(record.label);
  ASSERT_TRUE(view && view->options.observer);
  for (const char* event : {"shell://close-requested", "ev"})
    app.events().listen(view->label(), event, EventTarget::labelled(EventTarget::Kind::Window, record.label), 1,
                        [](auto) {});
  platform.run_pending();
  ASSERT_TRUE(app.events().prevents_close(record.label));

  view->options.observer->web_process_ended("crashed");
  EXPECT_FALSE(app.events().prevents_close(record.label));
  EXPECT_TRUE(app.events().table().collect_all("ev").empty());

  platform.set_post_mode(test_support::FakePlatform::PostMode::Refuse);
  platform.discard_pending();
}

}  // namespace
}  // namespace lomira
