#include "bridge/events.h"

namespace lomira::bridge {

void EventHub::emit_all(const std::string&, const nlohmann::json&) {}
void EventHub::emit_to(const nlohmann::json&, const std::string&, const nlohmann::json&) {}
void EventHub::emit_to_window(const std::string&, const std::string&, const nlohmann::json&) {}
bool EventHub::prevents_close(const std::string&) const { return false; }

}  // namespace lomira::bridge
