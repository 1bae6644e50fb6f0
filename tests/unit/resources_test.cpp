// Resource registries (ids, typed lookup, close, clear) and the resources
// module's close through the web view's, window's and application's registry.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "commands/image_resource.h"
#include "commands/modules.h"
#include "app/resource_registry.h"
#include "support/command_runner.h"

namespace lomira {
namespace {

using commands::ImageResource;
using nlohmann::json;

// A resource of another kind (as a menu is), counting its closes.
struct Counted : Resource {
  // The counter belongs to the test, so it can still be read after the registry has let go of the
  // object.
  std::atomic<int>* closes;
  explicit Counted(std::atomic<int>* c) : closes(c) {}
  // It counts calls instead of remembering a closed state, so closing the same object twice would
  // show as an extra count.
  void close() override { ++*closes; }
};

std::shared_ptr<ImageResource> image() { return std::make_shared<ImageResource>(std::vector<std::uint8_t>{1}, 1, 1); }

TEST(ResourceRegistry, IdsAreUniqueAndNotSequential) {
  ResourceRegistry registry;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 2000; ++i) ids.push_back(registry.add(image()));
  EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
  int successive = 0;
  // Each id exactly one above its predecessor adds 1: ids 7, 8, 20 would give one. A plain counter
  // would reach 1999 here and fail the check below.
  for (std::size_t i = 1; i < ids.size(); ++i) successive += ids[i] == ids[i - 1] + 1;
  EXPECT_LT(successive, 3);  // random ids: a neighbour is a one-in-four-billion chance
  EXPECT_EQ(registry.size(), ids.size());
}

TEST(ResourceRegistry, TypedGetRefusesOtherKinds) {
  ResourceRegistry registry;
  std::atomic<int> closes{0};
  auto menu_id = registry.add(std::make_shared<Counted>(&closes));
  auto image_id = registry.add(image());
  EXPECT_EQ(registry.get<ImageResource>(menu_id), nullptr);
  EXPECT_NE(registry.get<Counted>(menu_id), nullptr);
  EXPECT_NE(registry.get<ImageResource>(image_id), nullptr);
  // Flipping the lowest bit gives a different id. Even if it happened to equal the menu's, the
  // typed lookup would still have to answer null.
  EXPECT_EQ(registry.get<ImageResource>(image_id ^ 1u), nullptr);
}

TEST(ResourceRegistry, CloseOnceThenFailsAndHoldersKeepTheObject) {
  ResourceRegistry registry;
  std::atomic<int> closes{0};
  auto id = registry.add(std::make_shared<Counted>(&closes));
  // Taken out before the close, so this shared pointer keeps the object alive once the registry
  // has dropped its own.
  auto held = registry.get<Counted>(id);
  EXPECT_TRUE(registry.close(id));
  EXPECT_FALSE(registry.close(id));
  // The second close must fail without reaching the object, so the count stays at one.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(held->closes, &closes);  // still valid for whoever took it out before
  EXPECT_EQ(registry.get<Counted>(id), nullptr);
}

TEST(ResourceRegistry, ClearClosesEverything) {
  ResourceRegistry registry;
  std::atomic<int> closes{0};
  for (int i = 0; i < 5; ++i) registry.add(std::make_shared<Counted>(&closes));
  registry.clear();
  EXPECT_EQ(closes, 5);
  EXPECT_EQ(registry.size(), 0u);
}

TEST(ResourceRegistry, ConcurrentAddAndClose) {
  ResourceRegistry registry;
  std::atomic<int> closes{0};
  std::vector<std::thread> threads;
  std::atomic<int> closed_ok{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each thread adds 500 resources and closes those with an even i, which is 250. Four threads
      // make 2000 adds and 1000 closes, leaving 1000 registered.
      for (int i = 0; i < 500; ++i) {
        auto id = registry.add(std::make_shared<Counted>(&closes));
        // The bool result adds 0 or 1, so successes reported by the registry are counted apart
        // from the closes that reached an object.
        if (i % 2 == 0) closed_ok += registry.close(id);
      }
    });
  // The threads use the locals above by reference, so all must be joined before the totals are
  // read or the test returns.
  for (auto& t : threads) t.join();
  EXPECT_EQ(closed_ok, 1000);
  EXPECT_EQ(closes, 1000);
  EXPECT_EQ(registry.size(), 1000u);
}

TEST(ResourceRegistry, InvalidIdText) {
  // The largest 32-bit id must print unsigned; treated as a signed number it would read -1.
  EXPECT_EQ(invalid_resource_id_message(4294967295u), "The resource id 4294967295 is invalid.");
}

class ResourcesModule : public ::testing::Test {
 protected:
  // Two windows, each with one web view of the same label: "main" is the default caller in
  // close(), "other" the place it must not reach. This body runs after `module` has been built, so
  // the registries are filled later than the module is made.
  ResourcesModule() {
    shell.add_window("main");
    shell.add_webview("main", "main");
    shell.add_window("other");
    shell.add_webview("other", "other");
  }
  // Must stay above `module`, whose initialiser uses shell.app; members are built in declaration
  // order and destroyed in reverse.
  test_support::FakeShell shell;
  bridge::CommandModule module = commands::make_resources_module(shell.app);

  // The id is taken as JSON, not as an integer, so a test can also send a string or a negative
  // number.
  std::optional<test_support::Answer> close(json rid, const std::string& webview = "main",
                                            const std::string& window = "main") {
    return shell.runner.call(module, "close", json{{"rid", rid}}, webview, window);
  }
};

TEST_F(ResourcesModule, ClosesFromEachRegistryOnceThenFails) {
  std::atomic<int> closes{0};
  auto in_webview = shell.app.webview("main")->resources.add(std::make_shared<Counted>(&closes));
  auto in_window = shell.app.window("main")->resources.add(std::make_shared<Counted>(&closes));
  auto in_app = shell.app.app_resources().add(std::make_shared<Counted>(&closes));
  // One command closes ids from three different registries; the caller doesn't say which of them
  // holds the id.
  for (auto rid : {in_webview, in_window, in_app}) {
    auto first = close(rid);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ok());
    EXPECT_EQ(first->value(), nullptr);
    auto second = close(rid);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->error());
    EXPECT_EQ(second->value(), "The resource id " + std::to_string(rid) + " is invalid.");
  }
  // Six close calls were made for three resources, so the three failing ones reached no object.
  EXPECT_EQ(closes, 3);
}

TEST_F(ResourcesModule, OnlyTheCallersWebViewAndWindowAreSearched) {
  std::atomic<int> closes{0};
  auto elsewhere = shell.app.webview("other")->resources.add(std::make_shared<Counted>(&closes));
  auto other_window = shell.app.window("other")->resources.add(std::make_shared<Counted>(&closes));
  EXPECT_TRUE(close(elsewhere)->error());
  EXPECT_TRUE(close(other_window)->error());
  EXPECT_EQ(closes, 0);
  // The same id closes when sent from its own web view, which shows that the refusal above came
  // from the caller's labels and left the resource registered.
  EXPECT_TRUE(close(elsewhere, "other", "other")->ok());
}

TEST_F(ResourcesModule, ArgumentErrors) {
  // Calls the runner directly because close() always puts a `rid` key in the body.
  auto missing = shell.runner.call(module, "close", json::object());
  EXPECT_EQ(missing->value(), "invalid args `rid` for command `close`: command close missing required key rid");
  EXPECT_EQ(close("7")->value(),
            "invalid args `rid` for command `close`: invalid type: string \"7\", expected u32");
  // A negative integer has the right JSON kind but lies outside u32, hence "invalid value" where
  // the string above gets "invalid type".
  EXPECT_EQ(close(-1)->value(), "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u32");
}

}  // namespace
}  // namespace lomira
