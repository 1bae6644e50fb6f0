// The lists a command lives in, tied together: the commands each built-in
// module defines, the commands its access manifest declares, and those the
// manifest's default set allows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "access/authority.h"
#include "access/manifest_data.h"
#include "commands/modules.h"
#include "support/command_runner.h"

namespace lomira {
namespace {

using Names = std::set<std::string>;

// Granted by default but left out of their modules on purpose: a page asking
// for them is answered as for an unknown command (see the modules' files).
const std::map<std::string, Names> kGrantedButAbsent = {
    {"app", {"register_listener", "remove_listener"}},
    {"webview", {"internal_toggle_devtools"}},
};

TEST(CommandLists, EachModuleDefinesWhatItsManifestAllowsByDefaultAndDeclaresAllItDefines) {
  test_support::FakeShell shell;
  const access::AccessAuthority authority = access::build_access_authority();
  for (auto make : {commands::make_path_module, commands::make_event_module, commands::make_window_module,
                    commands::make_webview_module, commands::make_app_module, commands::make_resources_module,
                    commands::make_image_module, commands::make_menu_module}) {
    const bridge::CommandModule module = make(shell.app);
    Names defined;
    for (const auto& [name, handler] : module.commands) defined.insert(name);
    const access::ManifestDecl* decl = nullptr;
    for (const auto& d : access::manifest_declarations())
      if (d.key == "core:" + module.name) decl = &d;
    ASSERT_TRUE(decl) << module.name;
    const Names declared(decl->commands.begin(), decl->commands.end());
    Names allowed;
    for (const auto& [key, grants] : authority.allowed_table()) {
      const std::string prefix = "plugin:" + module.name + "|";
      if (key.starts_with(prefix)) allowed.insert(key.substr(prefix.size()));
    }
    Names undeclared, missing;
    for (const auto& name : defined) if (!declared.count(name)) undeclared.insert(name);
    const auto absent = kGrantedButAbsent.find(module.name);
    for (const auto& name : allowed)
      if (!defined.count(name) && !(absent != kGrantedButAbsent.end() && absent->second.count(name)))
        missing.insert(name);
    if (absent != kGrantedButAbsent.end())
      for (const auto& name : absent->second)
        EXPECT_TRUE(allowed.count(name) && !defined.count(name)) << module.name << "|" << name << " is no exception";
    EXPECT_EQ(undeclared, Names{}) << module.name << ": defined but not in its manifest";
    EXPECT_EQ(missing, Names{}) << module.name << ": allowed by default but not defined";
  }
}

}  // namespace
}  // namespace lomira
