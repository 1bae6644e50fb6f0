#pragma once
// The shell's command modules, in registration order. Registered on the main
// thread during start-up; read-only afterwards, so lookups need no lock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/command.h"

namespace lomira {

class ModuleRegistry {
 public:
  // Adds `module`, or replaces (in place) a module registered under the same name.
  void add(bridge::CommandModule module);
  const bridge::CommandModule* find(std::string_view name) const;
  const std::vector<bridge::CommandModule>& modules() const { return modules_; }
  std::vector<std::string> names() const;

  // Application commands: commands outside every module, keyed by their whole
  // text. The product defines none; the test shell adds its own.
  void add_app_command(std::string name, bridge::CommandHandler handler);
  const bridge::CommandHandler* find_app_command(std::string_view name) const;

 private:
  std::vector<bridge::CommandModule> modules_;
  std::map<std::string, bridge::CommandHandler, std::less<>> app_commands_;
};

}  // namespace lomira
