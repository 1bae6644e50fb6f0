/*
 * Fixed answers and plain copies: no fault, hook or module is added, and the instance name ignores
 * the store folder, depending on the identifier alone.
 */
#include "build_variant/build_variant.h"

namespace lomira::build_variant {

std::string start_address() { return "https://lomira.ai/"; }
Fault injected_fault() { return Fault::None; }
platform::TestHooks test_hooks() { return {}; }
void register_extra_modules(ModuleRegistry&) {}
std::string store_name(std::string_view app_name) { return std::string(app_name); }
std::string instance_id(std::string_view identifier, std::string_view) { return std::string(identifier); }

}  // namespace lomira::build_variant
