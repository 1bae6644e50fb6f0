#include "build_variant/test_modules.h"

#include "bridge/module_registry.h"

namespace lomira::build_variant {

void register_test_modules(ModuleRegistry&) {}

}  // namespace lomira::build_variant
