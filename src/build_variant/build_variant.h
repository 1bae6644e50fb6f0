#pragma once
// What differs between the product binary and the test shell. Both are built
// from the same sources; each links exactly one implementation of this header.
// The product reads no environment variable and has no test hooks.
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lomira {
class ModuleRegistry;
}

namespace lomira::build_variant {

// The service's start address (also the development address and front-end source).
std::string start_address();

// Faults the test shell can inject into the fatal start-up paths.
enum class Fault { None, ContextCreation, Running, Setup };
Fault injected_fault();

// What the test shell asks of the backend, handed to it in PlatformSetup: fake
// capture devices, the "ipc" scheme first (LOMIRA_TEST_BRIDGE_WAY=scheme), the
// failure page's probe (LOMIRA_TEST_FAILURE_PROBE, the output file). None in
// the product.
platform::TestHooks test_hooks();

// Extra command modules, registered after the built-in ones (test shell only).
void register_extra_modules(ModuleRegistry& registry);

// The name of the browsing-data folders, from the configured application
// name: that name for the product ("lomira-ai", the folder it has always
// used); a name of its own for the test shell, which never shares the
// product's store.
std::string store_name(std::string_view app_name);

// The name a running instance owns on the session bus and calls its lock
// file: the configured identifier for the product; for the test shell, one of
// its own per store (per home), so that tests running side by side never meet.
std::string instance_id(std::string_view identifier, std::string_view store_data_dir);

}  // namespace lomira::build_variant
