// libFuzzer target: reading a command's arguments from a JSON body by key, with
// every reader of Args, as handlers do.
//
// Input: the JSON body (or, when it does not parse as JSON, a bytes body).
// Properties: a reader returns a value or throws the argument error, whose
// value is a text naming the key and the command, answered as valid UTF-8.
#include <cstdint>
#include <functional>

#include "bridge/args.h"
#include "fuzz_support.h"

using namespace lomira;

namespace {

void read_all(const bridge::Invocation& inv, std::string_view key) {
  const bridge::Args args(inv);
  const std::function<void()> readers[] = {
      [&] { (void)args.required(key); },        [&] { (void)args.optional(key); },
      [&] { (void)args.string(key); },          [&] { (void)args.optional_string(key); },
      [&] { (void)args.boolean(key); },         [&] { (void)args.optional_boolean(key); },
      [&] { (void)args.number(key); },          [&] { (void)args.optional_number(key); },
      [&] { (void)args.u32(key); },             [&] { (void)args.optional_u32(key); },
      [&] { (void)args.i32(key); },
  };
  for (const auto& read : readers) {
    try {
      read();
    } catch (const bridge::CommandError& e) {
      if (!e.value.is_string()) fuzz::fail("an argument error that is not a text", e.value.dump());
      const auto& text = e.value.get_ref<const std::string&>();
      if (text.find(std::string(key)) == std::string::npos) fuzz::fail("an argument error without its key", text);
      bridge::CommandAnswer answer;
      bridge::Resolver([&](bridge::CommandAnswer a) { answer = std::move(a); }).reject(e.value);
      fuzz::check_answer(answer);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  bridge::Invocation inv;
  inv.command = "fuzz";
  if (auto body = fuzz::read_json(text))
    inv.body = std::move(*body);
  else
    inv.body = bridge::Bytes{std::string(text)};
  // A key that is usually absent, and the first keys the page used (a failed
  // read throws, and throwing is slow under the sanitizers: a few keys do).
  read_all(inv, "a");
  if (const auto* body = std::get_if<bridge::PageJson>(&inv.body); body && body->is_object()) {
    int keys = 0;
    for (auto it = body->begin(); it != body->end() && keys < 3; ++it, ++keys) read_all(inv, it.key());
  }
  return 0;
}
