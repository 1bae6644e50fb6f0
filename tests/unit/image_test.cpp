// The image module and the ImageArgument reader.
#include <gtest/gtest.h>

#include "commands/image_argument.h"
#include "commands/modules.h"
#include "support/command_runner.h"

namespace lomira {
namespace {

using commands::ImageResource;
using nlohmann::json;

// A resource that is not an image, so that an id can exist in the right registry and still be of
// the wrong type.
struct Other : Resource {};

// Each test gets a fresh shell with one window and two webviews in it, so ids and registries don't
// carry over from test to test. Commands run as "main" unless a test names another webview.
class ImageModule : public ::testing::Test {
 protected:
  // This body runs after the members are initialized, so the module is built before any webview
  // exists and has to find the calling one at the time of the call.
  ImageModule() {
    shell.add_window("main");
    shell.add_webview("main", "main");
    shell.add_webview("second", "main");
  }
  test_support::FakeShell shell;
  // Must stay below `shell`: its initializer uses shell.app, and members are destroyed in reverse
  // order, so the module goes before the app it was made from.
  bridge::CommandModule module = commands::make_image_module(shell.app);

  // When the runner gives no answer, the failure is recorded and an empty Answer returned, so the
  // test goes on without dereferencing an empty optional.
  test_support::Answer call(const std::string& command, json body, const std::string& webview = "main") {
    auto answer = shell.runner.call(module, command, std::move(body), webview, "main");
    EXPECT_TRUE(answer) << command;
    return answer.value_or(test_support::Answer{});
  }
};

TEST_F(ImageModule, NewThenSizeAndRgbaWithFewerBytesThanPixels) {
  // A 10x10 RGBA image would need 400 bytes. Two are accepted, come back unchanged from `rgba`,
  // and only show in complete() being false.
  auto created = call("new", {{"rgba", {7, 250}}, {"width", 10}, {"height", 10}});
  ASSERT_TRUE(created.ok()) << created.data;
  json rid = created.value();
  ASSERT_TRUE(rid.is_number_unsigned());
  EXPECT_EQ(call("size", {{"rid", rid}}).value(), (json{{"width", 10}, {"height", 10}}));
  EXPECT_EQ(call("rgba", {{"rid", rid}}).value(), json({7, 250}));
  auto image = shell.app.webview("main")->resources.get<ImageResource>(rid.get<std::uint32_t>());
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->complete());

  // The first image is still registered, so its id can't be handed out again.
  auto second = call("new", {{"rgba", json::array()}, {"width", 0}, {"height", 0}});
  EXPECT_NE(second.value(), rid);
}

TEST_F(ImageModule, IdsBelongToTheCallingWebViewAndToImages) {
  auto rid = call("new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}).value();
  const std::string invalid = "The resource id " + rid.dump() + " is invalid.";
  // The id was made by "main". "second" is a real webview with a registry of its own, while "gone"
  // was never added; both get the same message.
  EXPECT_EQ(call("size", {{"rid", rid}}, "second").value(), invalid);
  EXPECT_EQ(call("rgba", {{"rid", rid}}, "gone").value(), invalid);

  // Here the webview is right and the id exists, but the type differs. The answer is that of an
  // unknown id.
  auto menu_id = shell.app.webview("main")->resources.add(std::make_shared<Other>());
  auto answer = call("rgba", {{"rid", menu_id}});
  EXPECT_TRUE(answer.error());
  EXPECT_EQ(answer.value(), "The resource id " + std::to_string(menu_id) + " is invalid.");
}

// The messages are compared in full, so a change of wording breaks this test. 256 is one past the
// largest u8. `from_path` gets no arguments at all and still answers that it is unsupported, not
// that a key is missing.
TEST_F(ImageModule, ArgumentErrorsAndUnsupportedDecoding) {
  struct Case {
    const char* command;
    json body;
    std::string expected;
  } cases[] = {
      {"rgba", json::object(), "invalid args `rid` for command `rgba`: command rgba missing required key rid"},
      {"size", {{"rid", 1.5}}, "invalid args `rid` for command `size`: invalid type: floating point `1.5`, expected u32"},
      {"new", {{"width", 1}, {"height", 1}}, "invalid args `rgba` for command `new`: command new missing required key rgba"},
      {"new", {{"rgba", {1, 256}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8"},
      {"new", {{"rgba", "AAAA"}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `new`: invalid type: string \"AAAA\", expected a sequence"},
      {"new", {{"rgba", {1}}, {"height", 1}}, "invalid args `width` for command `new`: command new missing required key width"},
      {"from_bytes", {{"bytes", {1, 2}}},
       "from_bytes is only supported when the build includes the ICO or PNG image-decoding feature"},
      {"from_path", json::object(),
       "from_path is only supported when the build includes the ICO or PNG image-decoding feature"},
  };
  for (const auto& c : cases) {
    auto answer = call(c.command, c.body);
    EXPECT_TRUE(answer.error()) << c.command << " " << c.body;
    EXPECT_EQ(answer.value(), c.expected) << c.body;
  }
  // A bytes payload where keyed arguments are expected.
  auto bytes = shell.runner.call(module, "size", bridge::Bytes{"\x01\x02"});
  // The runner is called directly because call() takes only a JSON body.
  EXPECT_EQ(bytes->value(),
            "invalid args `rid` for command `size`: command size expected a value for key rid but the IPC call used a "
            "bytes payload");
}

// The ImageArgument forms, in their order, as another module reads them.
TEST_F(ImageModule, ImageArgumentForms) {
  auto& registry = shell.app.webview("main")->resources;
  // Kept in a variable so that the end of the test can compare pointers with what the registry
  // gives back.
  auto held = std::make_shared<ImageResource>(std::vector<std::uint8_t>{9, 9, 9, 9}, 1, 1);
  auto image_id = registry.add(held);
  auto other_id = registry.add(std::make_shared<Other>());

  // Builds the invocation by hand, without a module, and turns either outcome into one string:
  // size and byte count for an image, the message for an error. A 1x1 image with four bytes reads
  // as "image 1x1 4".
  auto read = [&](json value) -> std::string {
    bridge::Invocation inv;
    inv.command = "set_icon";
    inv.body = json{{"icon", value}};
    inv.webview_label = "main";
    inv.window_label = "main";
    inv.app = &shell.app;
    try {
      auto image = commands::read_image_argument(inv, "icon");
      return "image " + std::to_string(image->width()) + "x" + std::to_string(image->height()) + " " +
             std::to_string(image->rgba().size());
    } catch (const bridge::CommandError& e) {
      return e.value.get<std::string>();
    }
  };
  // The one message for values that match none of the forms, unlike a path, raw bytes or a bad id,
  // which each have their own.
  const std::string mismatch = std::string("invalid args `icon` for command `set_icon`: ") +
                               commands::kImageArgumentMismatch;
  EXPECT_EQ(read("/usr/share/icons/a.png"), "expected RGBA image data, found a file path");
  // An empty array already counts as raw bytes. An array stops being bytes once an element doesn't
  // fit, as with 300 or "a" below.
  EXPECT_EQ(read(json::array()), "expected RGBA image data, found raw bytes");
  EXPECT_EQ(read({137, 80, 78, 71}), "expected RGBA image data, found raw bytes");
  EXPECT_EQ(read(image_id), "image 1x1 4");
  EXPECT_EQ(read(other_id), "The resource id " + std::to_string(other_id) + " is invalid.");
  // The unknown key is ignored, and two bytes for 3x4 pixels are accepted although 48 would fill
  // them.
  EXPECT_EQ(read({{"rgba", {1, 2}}, {"width", 3}, {"height", 4}, {"extra", true}}), "image 3x4 2");
  for (json bad : {json(true), json(-1), json(1.5), json({1, 300}), json({1, "a"}), json::object(),
                   json({{"rgba", {1}}, {"width", 1}}), json({{"rgba", "x"}, {"width", 1}, {"height", 1}})})
    EXPECT_EQ(read(bad), mismatch) << bad;

  // The decoded resource-id form shares the registry's object.
  auto decoded = commands::decode_image_argument(json(image_id));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->form, commands::ImageArgument::Form::ResourceId);
  // Equal shared pointers mean the very same object, not an equal copy.
  EXPECT_EQ(commands::image_from_argument(*decoded, registry), held);

  // With the optional reader a missing key gives a null pointer instead of an error.
  bridge::Invocation absent;
  absent.command = "set_icon";
  absent.body = json::object();
  absent.app = &shell.app;
  EXPECT_EQ(commands::read_optional_image_argument(absent, "icon"), nullptr);
}

}  // namespace
}  // namespace lomira
