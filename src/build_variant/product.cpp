#include "build_variant/build_variant.h"

namespace lomira::build_variant {

std::string start_address() { return "https://lomira.ai/"; }
Fault injected_fault() { return Fault::None; }
bool mock_capture_devices() { return false; }
bool bridge_scheme_first() { return false; }
void register_extra_modules(ModuleRegistry&) {}

}  // namespace lomira::build_variant
