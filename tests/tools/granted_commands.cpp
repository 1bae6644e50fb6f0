// Prints, as JSON, every command the shell grants to the service's pages (its
// allowed table) with what the shell's own handlers say about their argument
// keys, for js/test/commands-match-shell.mjs to compare with the page
// library's command map.
//
// Keys are learnt by asking: each command is called (against the fake
// platform) with an empty argument object; while the answer is the
// missing-key error, that key is recorded as required and filled with the
// first of a few plain values of which the handler accepts the type, and the
// command is called again. The walk is "complete" when the command then
// succeeds: its required keys are exactly those recorded. Otherwise it stops
// at the first answer that is no missing-key error, and that text is kept.
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "access/authority.h"
#include "commands/modules.h"
#include "support/command_runner.h"

using nlohmann::json;
using lomira::test_support::FakeShell;

namespace {

// Values tried, in order, for a required key.
const std::vector<json>& candidates() {
  static const std::vector<json> values{1, "", true, json::array(), {{"kind", "Any"}}, "Menu", 0};
  return values;
}

std::string error_text(const lomira::test_support::Answer& answer) {
  json value = answer.value();
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

int main() {
  const lomira::access::AccessAuthority authority = lomira::access::build_access_authority();
  FakeShell shell;
  shell.add_window("main");
  shell.add_webview("main", "main");
  std::map<std::string, lomira::bridge::CommandModule> modules;
  for (auto make : {lomira::commands::make_path_module, lomira::commands::make_event_module,
                    lomira::commands::make_window_module, lomira::commands::make_webview_module,
                    lomira::commands::make_app_module, lomira::commands::make_resources_module,
                    lomira::commands::make_image_module, lomira::commands::make_menu_module}) {
    lomira::bridge::CommandModule module = make(shell.app);
    std::string name = module.name;
    modules.emplace(std::move(name), std::move(module));
  }

  const std::regex missing("^invalid args `([A-Za-z_]+)` for command `[a-z_]+`: command [a-z_]+ missing required key \\1$");
  const std::regex wrong("^invalid args `([A-Za-z_]+)` for command `[a-z_]+`: ");
  json out = json::object();
  for (const auto& [key, grants] : authority.allowed_table()) {
    (void)grants;
    json entry = {{"required", json::array()}, {"complete", false}};
    const std::size_t bar = key.find('|');
    const std::string module_name = key.substr(7, bar - 7);  // after "plugin:"
    const std::string command = key.substr(bar + 1);
    auto module = modules.find(module_name);
    if (key.rfind("plugin:", 0) != 0 || bar == std::string::npos || module == modules.end()) {
      entry["answer"] = "plugin " + module_name + " not found";
      out[key] = entry;
      continue;
    }
    if (!module->second.commands.count(command)) {
      entry["answer"] = "Command " + command + " not found";
      out[key] = entry;
      continue;
    }
    json body = json::object();
    std::map<std::string, std::size_t> tried;  // key -> index of the candidate in place
    for (int round = 0; round < 64; ++round) {
      auto answer = shell.runner.call(module->second, command, body);
      if (!answer) {
        entry["answer"] = "no answer";
        break;
      }
      if (answer->ok()) {
        entry["complete"] = true;
        break;
      }
      const std::string text = error_text(*answer);
      std::smatch m;
      if (std::regex_match(text, m, missing)) {
        entry["required"].push_back(m[1].str());
        tried[m[1].str()] = 0;
        body[m[1].str()] = candidates()[0];
        continue;
      }
      if (std::regex_search(text, m, wrong) && tried.count(m[1].str()) &&
          tried[m[1].str()] + 1 < candidates().size()) {
        const std::size_t next = ++tried[m[1].str()];
        body[m[1].str()] = candidates()[next];
        continue;
      }
      entry["answer"] = text;
      break;
    }
    out[key] = entry;
  }
  std::cout << out.dump(1) << "\n";
  return 0;
}
