#pragma once
// Command modules that exist only in the test shell.
namespace lomira {
class ModuleRegistry;
}
namespace lomira::build_variant {
void register_test_modules(ModuleRegistry& registry);
}
