/*
 * Backs the fuzz targets with input splitting, JSON reading, one long-lived app and the checks on
 * answers. A target turns its bytes into a JSON body and passes it to run_handler, which calls the
 * handler against the shared app and checks the captured answer. A broken property ends in fail,
 * which aborts so that libFuzzer reports the input.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <variant>

#include "base/percent_encoding.h"
#include "bridge/json_reader.h"
#include "config/compiled_config.h"
#include "app/app_state.h"
#include "support/command_runner.h"
#include "support/fake_platform.h"

namespace lomira::fuzz {

// Both results are views into `text`, so its buffer must outlive them. "a\nb\nc" gives "a" and
// leaves "b\nc" in `rest`; without a newline the whole text is the first line.
std::string_view first_line(std::string_view text, std::string_view* rest) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) {
    *rest = {};
    return text;
  }
  *rest = text.substr(newline + 1);
  return text.substr(0, newline);
}

// A refusal's message is checked and then dropped, so callers see only nullopt.
std::optional<bridge::PageJson> read_json(std::string_view text) {
  auto parsed = bridge::parse_json(text, bridge::kMaxArgumentDepth);
  if (auto* value = std::get_if<bridge::PageJson>(&parsed)) return std::move(*value);
  const std::string& message = std::get<std::string>(parsed);
  if (!url::is_valid_utf8(message) && message.find("parse error") == std::string::npos)
    fail("a parse failure without a parser message", message);
  return std::nullopt;
}

namespace {
// `platform` must stay declared before `app`, whose initializer uses it.
struct Shell {
  test_support::FakePlatform platform;
  AppState app{config::build_app_context("https://lomira.ai/"), platform, "0123456789abcdefghij"};
  std::vector<std::unique_ptr<test_support::FakeWebView>> views;
  Shell() {
    platform.set_post_mode(test_support::FakePlatform::PostMode::Inline);
    test_support::register_fake_webview(app, views, "main", "main");
  }
};
}  // namespace

AppState& shell() {
  // Never destroyed: worker threads and registries live until the process ends.
  static Shell* instance = new Shell();
  return instance->app;
}

std::optional<bridge::CommandAnswer> run_handler(const bridge::CommandHandler& handler, std::string command,
                                                 bridge::Body body) {
  // The resolver writes here by reference, so the handler must answer before call_handler returns;
  // no answer by then gives nullopt.
  std::optional<bridge::CommandAnswer> answer;
  bridge::Invocation inv;
  inv.command = std::move(command);
  inv.body = std::move(body);
  inv.webview_label = "main";
  inv.window_label = "main";
  inv.app = &shell();
  inv.resolver = bridge::Resolver([&](bridge::CommandAnswer a) { answer = std::move(a); });
  bridge::call_handler(handler, inv);
  if (answer) check_answer(*answer);
  return answer;
}

void check_answer(const bridge::CommandAnswer& answer) {
  if (answer.kind == bridge::CommandAnswer::Kind::Bytes) return;
  if (!url::is_valid_utf8(answer.data)) fail("an answer that is not UTF-8", answer.data);
  if (!nlohmann::json::accept(answer.data)) fail("an answer that is not one JSON value", answer.data);
}

void fail(const char* what, std::string_view value) {
  // The view need not end in a null byte, so the precision bounds the read, at 2000 bytes at most.
  std::fprintf(stderr, "fuzz: %s\n  %.*s\n", what, static_cast<int>(std::min<std::size_t>(value.size(), 2000)),
               value.data());
  std::abort();
}

}  // namespace lomira::fuzz
