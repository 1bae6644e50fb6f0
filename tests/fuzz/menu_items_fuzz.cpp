// libFuzzer target: the menu item descriptions a page sends (the `items` of a
// menu, the options of `new`, item references, built-in kinds, icons) and the
// menu objects made from them.
//
// Input: a JSON value. Properties: every reader returns a description or
// throws DecodeError with the decoder's message; making an object from a
// description read gives a node or a CommandError, never anything else.
#include <cstdint>

#include "commands/menu_items.h"
#include "fuzz_support.h"
#include "platform/platform_data.h"

using namespace lomira;
using namespace lomira::commands;

namespace {

template <class F>
void expect_decoded_or_refused(F&& read) {
  try {
    read();
  } catch (const DecodeError& e) {
    if (std::string_view(e.what()).empty()) fuzz::fail("a description refused without a message", "");
  } catch (const bridge::CommandError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ResourceRegistry registry;
  const auto value = fuzz::read_json(fuzz::text_of(data, size));
  if (!value) return 0;
  const MakeContext context{platform::linux_platform_data(), "lomira.ai", registry, [](auto&, auto&) {}};

  expect_decoded_or_refused([&] {
    for (const ItemSpec& entry : read_item_specs(*value)) (void)make_from_entry(entry, context);
  });
  expect_decoded_or_refused([&] { (void)make_from_entry(read_item_spec(*value), context); });
  expect_decoded_or_refused([&] {
    NewItemOptions options = read_new_item_options(*value);
    if (options.item) (void)make_predefined(*options.item, options.text, context);
    if (options.icon) (void)make_icon(*options.icon, context);
    (void)make_accelerator(options.accelerator, platform::macos_platform_data());
  });
  expect_decoded_or_refused([&] { (void)read_item_reference(*value); });
  expect_decoded_or_refused([&] { (void)read_menu_kind(*value); });
  expect_decoded_or_refused([&] {
    const PredefinedKindSpec kind = read_predefined_kind(*value);
    (void)predefined_label(platform::macos_platform_data(), kind.kind, "lomira.ai");
  });
  expect_decoded_or_refused([&] { (void)make_icon(read_item_icon(*value), context); });
  return 0;
}
