/*
 * Keeps modules in a vector searched by name from front to back, and application commands in a map
 * searched by their whole text.
 */
#include "bridge/module_registry.h"

namespace lomira {

void ModuleRegistry::add(bridge::CommandModule module) {
  for (auto& m : modules_) {
    if (m.name == module.name) {
      m = std::move(module);
      return;
    }
  }
  // Growing the vector may move its elements, so a pointer that find returned earlier must not be
  // kept across an add.
  modules_.push_back(std::move(module));
}

const bridge::CommandModule* ModuleRegistry::find(std::string_view name) const {
  for (auto& m : modules_)
    if (m.name == name) return &m;
  return nullptr;
}

std::vector<std::string> ModuleRegistry::names() const {
  std::vector<std::string> out;
  for (auto& m : modules_) out.push_back(m.name);
  return out;
}

void ModuleRegistry::add_app_command(std::string name, bridge::CommandHandler handler) {
  app_commands_[std::move(name)] = std::move(handler);
}

const bridge::CommandHandler* ModuleRegistry::find_app_command(std::string_view name) const {
  auto it = app_commands_.find(name);
  return it == app_commands_.end() ? nullptr : &it->second;
}

}  // namespace lomira
