// Commands that exist only in the test shell. They are application commands
// (no "plugin:" prefix): this application declares no manifest for its own
// commands, so they pass the access decision and reach the handlers below.
//
//   test_echo: answers what arrived: {"json": <body>} or {"bytes": [..]}, with
//     the request's Content-Type and X-Test headers (if any) as "contentType"
//     and "xTest".
//   test_channel_stream: {"channel": "__CHANNEL__:<id>", "values": [{"kind":
//     "json"|"bytes", "size": n}, ...], "thread": "main"|"worker"} sends one
//     value of exactly n bytes per entry, in order, then closes the channel and
//     answers the number sent. Value i is recognisable: a JSON string whose
//     characters run through the alphabet starting at letter (i % 26), or bytes
//     (i + j) % 256.
//   test_blob: {"kind": "json"|"bytes", "size": n} answers a value of exactly n
//     bytes made as test_channel_stream makes value 0.
//   test_measure: answers the body's size and, for bytes, their sum
//     ({"size": n, "sum": s}); for a JSON string, its length in bytes.
//   test_way: the way the call came: "scheme" when it carries the Origin
//     header every scheme request has, else "message".
#include "build_variant/test_modules.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "bridge/args.h"
#include "bridge/channel.h"
#include "bridge/module_registry.h"
#include "bridge/request.h"
#include "app/app_state.h"

namespace lomira::build_variant {
namespace {

using nlohmann::json;

void echo(bridge::Invocation& inv) {
  // The body goes back as the page wrote it, in its order.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  if (const auto* bytes = std::get_if<bridge::Bytes>(&inv.body)) {
    auto list = nlohmann::ordered_json::array();
    for (unsigned char c : bytes->data) list.push_back(c);
    answer["bytes"] = std::move(list);
  } else {
    answer["json"] = std::get<bridge::PageJson>(inv.body);
  }
  if (const std::string* type = bridge::find_header(inv.headers, "Content-Type")) answer["contentType"] = *type;
  if (const std::string* test = bridge::find_header(inv.headers, "X-Test")) answer["xTest"] = *test;
  inv.resolver.resolve(answer);
}

std::string json_value_of_size(std::size_t index, std::size_t size) {
  std::string text(size, '"');
  for (std::size_t j = 0; j + 2 < size; ++j) text[j + 1] = static_cast<char>('a' + (index + j) % 26);
  return text;
}

std::string bytes_of_size(std::size_t index, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t j = 0; j < size; ++j) bytes[j] = static_cast<char>((index + j) % 256);
  return bytes;
}

void blob(bridge::Invocation& inv) {
  bridge::Args args(inv);
  const auto size = static_cast<std::size_t>(args.required("size").get<double>());
  if (args.optional_string("kind").value_or("json") == "bytes")
    inv.resolver.resolve_bytes(bytes_of_size(0, size));
  else
    inv.resolver.resolve_json_text(json_value_of_size(0, std::max<std::size_t>(size, 2)));
}

void measure(bridge::Invocation& inv) {
  if (const auto* bytes = std::get_if<bridge::Bytes>(&inv.body)) {
    std::uint32_t sum = 0;
    for (unsigned char c : bytes->data) sum += c;
    inv.resolver.resolve(json{{"size", bytes->data.size()}, {"sum", sum}});
    return;
  }
  const bridge::PageJson& value = std::get<bridge::PageJson>(inv.body);
  inv.resolver.resolve(json{{"size", value.is_string() ? value.get_ref<const std::string&>().size() : 0}});
}

void stream(bridge::Invocation& inv) {
  bridge::Args args(inv);
  bridge::Channel channel = bridge::channel_argument(inv, "channel");
  const bridge::PageJson& values = args.required("values");
  if (!values.is_array()) args.fail("values", bridge::invalid_type_message(values, "a sequence"));
  std::size_t sent = 0;
  for (const auto& entry : values) {
    const std::size_t size = entry.value("size", std::size_t{0});
    if (entry.value("kind", std::string("json")) == "bytes")
      channel.send_bytes(bytes_of_size(sent, size));
    else
      channel.send_json(json_value_of_size(sent, std::max<std::size_t>(size, 2)));
    ++sent;
  }
  channel.close();
  inv.resolver.resolve(sent);
}

// Answers "later" after `ms` milliseconds (at most 5 s), from a worker: an
// answer that comes back while the page may have moved on.
void later(bridge::Invocation& inv) {
  bridge::Args args(inv);
  const double ms = std::clamp(args.required("ms").get<double>(), 0.0, 5000.0);
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
  inv.resolver.resolve("later");
}

}  // namespace

void register_test_modules(ModuleRegistry& registry) {
  registry.add_app_command("test_echo", echo);
  registry.add_app_command("test_blob", blob);
  registry.add_app_command("test_measure", measure);
  registry.add_app_command("test_later", bridge::async_handler(later));
  registry.add_app_command("test_way", [](bridge::Invocation& inv) {
    inv.resolver.resolve(bridge::find_header(inv.headers, "Origin") ? "scheme" : "message");
  });
  registry.add_app_command("test_channel_stream", [](bridge::Invocation& inv) {
    bridge::Args args(inv);
    if (args.optional_string("thread").value_or("main") == "worker")
      bridge::async_handler(stream)(inv);
    else
      stream(inv);
  });
}

}  // namespace lomira::build_variant
