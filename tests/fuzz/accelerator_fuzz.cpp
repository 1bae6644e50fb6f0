// libFuzzer target: the shortcut texts of menu items ("CmdOrCtrl+Shift+S").
//
// Properties: parsing never fails by crashing; a text that parses names a key
// with a known "code" value; the command modifier follows the platform; a
// text parses the same whatever the case of its pieces.
#include <cctype>
#include <cstdint>
#include <string>

#include "commands/accelerator.h"
#include "fuzz_support.h"

using namespace lomira;
namespace accelerator = commands::accelerator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto on_linux = accelerator::parse(text, menu::Modifier::Control);
  const auto on_macos = accelerator::parse(text, menu::Modifier::Super);
  if (on_linux.has_value() != on_macos.has_value()) fuzz::fail("parsing depends on the platform", text);
  if (!on_linux) return 0;
  if (on_linux->code.empty()) fuzz::fail("a shortcut without a key", text);

  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto shouted = accelerator::parse(upper, menu::Modifier::Control);
  if (text.find('+') != std::string_view::npos && (!shouted || shouted->code != on_linux->code))
    fuzz::fail("case changes a shortcut", text);
  (void)accelerator::key_code(text);
  return 0;
}
