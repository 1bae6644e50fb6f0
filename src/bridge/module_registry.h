#pragma once
// The shell's command modules, in registration order. Registered on the main
// thread during start-up; read-only afterwards, so lookups need no lock.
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

 private:
  std::vector<bridge::CommandModule> modules_;
};

}  // namespace lomira
