// libFuzzer target: the two readers of a page's JSON. Whatever text the fast
// reader takes, the library's parser takes too and reads as the same values of
// the same kinds, with every object's members in the same order (a wrong
// number kind, a repeated key, members out of the order written, an escape
// read differently or a depth counted differently would each show here).
#include <cstdint>
#include <variant>

#include "bridge/json_reader.h"
#include "fuzz_support.h"
#include "support/json_same.h"

using namespace lomira;
using bridge::PageJson;

using lomira::test_support::same_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  // A small limit, so that depths around it are reached often.
  constexpr std::size_t kDepth = 8;
  const auto fast = bridge::parse_json_fast(text, kDepth);
  if (!fast) return 0;
  const auto exact = bridge::parse_json_exact(text, kDepth);
  if (!std::holds_alternative<PageJson>(exact)) fuzz::fail("the fast reader took a text the library refuses", text);
  if (!same_json(*fast, std::get<PageJson>(exact))) fuzz::fail("the readers disagree", text);
  return 0;
}
