// The page scripts: order, values filled in, where the invoke key appears, and
// that every script, as a template and as injected, is valid JavaScript.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "bridge/module_registry.h"
#include "bridge/page_scripts.h"
#include "bridge/script_text.h"
#include "commands/modules.h"
#include "commands/state_parts.h"
#include "config/compiled_config.h"
#include "support/bridge_fakes.h"

namespace lomira::scripts {
extern const std::string_view ipc_shim, bootstrap, page_sender, metadata, core_bundle, freeze_prototype, pattern,
    ipc_member, core, event_dispatch, path_plugin, event_plugin, window_plugin, webview_plugin, zoom_hotkeys;
}

namespace lomira::bridge {
namespace {

using test_support::BridgeShell;

// Registers the modules in start-up order, with the built-in page scripts.
void register_modules(BridgeShell& shell) {
  for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
    CommandModule m;
    m.name = name;
    shell.app.modules().add(std::move(m));
  }
  shell.app.modules().add(commands::make_channel_module(shell.app));
}

bool have_node() { return std::system("node --version > /dev/null 2>&1") == 0; }

// `node --check` on `source`; an empty text when it passes, else node's output.
std::string node_check(const std::string& source) {
  char path[] = "/tmp/lomira-script-XXXXXX.js";
  int fd = mkstemps(path, 3);
  if (fd < 0) return "cannot write a temporary file";
  std::ofstream(path) << source;
  close(fd);
  std::string command = std::string("node --check ") + path + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int status = pipe ? pclose(pipe) : -1;
  std::remove(path);
  return status == 0 ? "" : (output.empty() ? "node failed" : output);
}

TEST(BridgeScripts, TextHelpers) {
  EXPECT_EQ(escape_single_quoted(R"(a'b\c)"), R"(a\'b\\c)");
  EXPECT_EQ(escape_single_quoted("a\nb\rc"), R"(a\nb\rc)");
  EXPECT_EQ(json_parse_expression(R"({"k":"it's"})"), R"(JSON.parse('{"k":"it\'s"}'))");
  EXPECT_EQ(bytes_json_array(std::string("\x00\x09\x0a\x63\x64\xff", 6)), "[0,9,10,99,100,255]");
  EXPECT_EQ(bytes_json_array(""), "[]");
  // One pass: an inserted value that looks like a placeholder stays as it is.
  EXPECT_EQ(fill_placeholders("__A__ __B__ __A__", {{"__A__", "__B__"}, {"__B__", "b"}}), "__B__ b __B__");
}

TEST(BridgeScripts, OrderValuesAndTheKey) {
  BridgeShell shell;
  register_modules(shell);
  config::WindowRecord record;
  record.label = "main";
  auto scripts = page_scripts(shell.app, record, "main");
  ASSERT_EQ(scripts.size(), 9u);  // entries 1 to 9; none configured, no zoom
  for (const auto& s : scripts) EXPECT_TRUE(s.main_frame_only);

  const std::string strict = "'use strict';\n";
  // The names the web process extension leaves its channel under.
  EXPECT_TRUE(scripts[0].source.starts_with(strict + "// The message interface"));
  EXPECT_NE(scripts[0].source.find(R"(const messageHookName = JSON.parse('"__SHELL_IPC_MESSAGE_HOOK__"');)"),
            std::string::npos);
  EXPECT_NE(scripts[0].source.find(R"(const answerHookName = JSON.parse('"__SHELL_IPC_ANSWER_HOOK__"');)"),
            std::string::npos);
  EXPECT_EQ(scripts[1].source, strict + std::string(scripts::bootstrap));
  EXPECT_NE(scripts[2].source.find("'Shell-Invoke-Key'"), std::string::npos);
  EXPECT_NE(scripts[3].source.find(R"(currentWindow: { label: "main" })"), std::string::npos);
  EXPECT_NE(scripts[4].source.find("__SHELL_PATTERN__"), std::string::npos);
  EXPECT_NE(scripts[4].source.find(R"(deepFreeze(JSON.parse('{"pattern":"brownfield"}')))"), std::string::npos);
  EXPECT_NE(scripts[4].source.find(R"(const osName = JSON.parse('"linux"');)"), std::string::npos);
  EXPECT_NE(scripts[4].source.find(R"(JSON.parse('"__internal_unstable_listeners_function_id__"'))"),
            std::string::npos);
  EXPECT_EQ(scripts[4].source.find("Object.freeze(Object.prototype)"), std::string::npos);
  // Entries 6 to 9: the module scripts in registration order, wrapped.
  for (int i = 0; i < 4; ++i) {
    const std::string& s = scripts[5 + i].source;
    EXPECT_TRUE(s.starts_with(strict + "(function () { ") && s.ends_with(" })();")) << i;
  }
  EXPECT_NE(scripts[5].source.find(R"(sep: JSON.parse('"/"'), delimiter: JSON.parse('":"'))"), std::string::npos);
  EXPECT_NE(scripts[6].source.find("__SHELL_EVENT_PLUGIN_INTERNALS__"), std::string::npos);
  EXPECT_NE(scripts[7].source.find("data-shell-drag-region"), std::string::npos);
  EXPECT_NE(scripts[8].source.find("plugin:webview|print"), std::string::npos);

  // The key: in the page sender (page-sender.js) only, as a constant.
  const std::string key_expression = R"(JSON.parse('")" + std::string(BridgeShell::kInvokeKey) + R"("'))";
  EXPECT_NE(scripts[2].source.find("const invokeKey = " + key_expression + ";"), std::string::npos);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    if (i == 2) continue;
    EXPECT_EQ(scripts[i].source.find(BridgeShell::kInvokeKey), std::string::npos) << i;
  }
  // No placeholder is left anywhere.
  for (const auto& s : scripts) EXPECT_FALSE(std::regex_search(s.source, std::regex("__(TEMPLATE|RAW|LITERAL)_")));
}

TEST(BridgeScripts, ModuleScriptsZoomAndPrototypeFreeze) {
  BridgeShell shell;
  register_modules(shell);
  CommandModule window;
  window.name = "window";
  window.page_script = "window.__own = __TEMPLATE_os_name__;";
  shell.app.modules().add(std::move(window));  // replaces in place: still third
  CommandModule extra;
  extra.name = "extra";
  extra.page_script = "window.__extra = 1;";
  shell.app.modules().add(std::move(extra));  // after the channel module

  config::WindowRecord record;
  record.zoom_hotkeys_enabled = true;
  auto scripts = page_scripts(shell.app, record, "main");
  ASSERT_EQ(scripts.size(), 11u);
  EXPECT_EQ(scripts[7].source, "'use strict';\n" R"((function () { window.__own = JSON.parse('"linux"'); })();)");
  EXPECT_EQ(scripts[9].source, "'use strict';\n(function () { window.__extra = 1; })();");
  EXPECT_NE(scripts[10].source.find("plugin:webview|set_webview_zoom"), std::string::npos);

  // The web view's label goes into the metadata as a JSON string literal.
  auto labelled = page_scripts(shell.app, record, "side\"view");
  EXPECT_NE(labelled[3].source.find(R"(currentWebview: { label: "side\"view" })"), std::string::npos);
}

// Which way calls take first is the platform's: the frame message channel on
// Linux, the scheme on macOS.
TEST(BridgeScripts, FirstWayComesFromThePlatform) {
  BridgeShell shell;
  register_modules(shell);
  config::WindowRecord record;
  EXPECT_NE(page_scripts(shell.app, record, "main")[2].source.find(R"(const firstWay = JSON.parse('"message"');)"),
            std::string::npos);
  shell.platform.platform_data = &platform::macos_platform_data();
  EXPECT_NE(page_scripts(shell.app, record, "main")[2].source.find(R"(const firstWay = JSON.parse('"scheme"');)"),
            std::string::npos);
}

TEST(BridgeScripts, PrototypeFreezeWhenConfigured) {
  config::AppContext context = config::build_app_context("https://lomira.ai/");
  context.config.app.security.freeze_object_prototype = true;
  test_support::FakePlatform platform;
  AppState app(std::move(context), platform, "k");
  commands::attach_state_parts(app);
  auto scripts = page_scripts(app, config::WindowRecord{}, "main");
  EXPECT_NE(scripts[4].source.find("Object.freeze(Object.prototype);"), std::string::npos);
  EXPECT_LT(scripts[4].source.find("Object.freeze(Object.prototype);"), scripts[4].source.find("__SHELL_PATTERN__"));
}

TEST(BridgeScripts, TemplatesAndInjectedScriptsAreValidJavaScript) {
  if (!have_node()) GTEST_SKIP() << "node is not installed";
  for (auto source : {scripts::ipc_shim, scripts::bootstrap, scripts::page_sender, scripts::metadata,
                      scripts::core_bundle, scripts::freeze_prototype, scripts::pattern, scripts::ipc_member,
                      scripts::core, scripts::event_dispatch, scripts::path_plugin, scripts::event_plugin,
                      scripts::window_plugin, scripts::webview_plugin, scripts::zoom_hotkeys})
    EXPECT_EQ(node_check(std::string(source)), "") << source.substr(0, 80);

  BridgeShell shell;
  register_modules(shell);
  config::WindowRecord record;
  record.zoom_hotkeys_enabled = true;
  for (const auto& s : page_scripts(shell.app, record, "main"))
    EXPECT_EQ(node_check(s.source), "") << s.source.substr(0, 80);
}

// Every injected script is strict from its first line, so no function of the
// bridge is reachable through Function.prototype.caller.
TEST(BridgeScripts, EveryInjectedScriptIsStrict) {
  BridgeShell shell;
  register_modules(shell);
  config::WindowRecord record;
  record.zoom_hotkeys_enabled = true;
  for (const auto& s : page_scripts(shell.app, record, "main"))
    EXPECT_TRUE(s.source.starts_with("'use strict';\n")) << s.source.substr(0, 80);
}

}  // namespace
}  // namespace lomira::bridge
