#pragma once
// What differs between the product binary and the test shell. Both are built
// from the same sources; each links exactly one implementation of this header.
// The product reads no environment variable and has no test hooks.
#include <string>

namespace lomira {
class ModuleRegistry;
}

namespace lomira::build_variant {

// The service's start address (also the development address and front-end source).
std::string start_address();

// Faults the test shell can inject into the fatal start-up paths.
enum class Fault { None, ContextCreation, Running, Setup };
Fault injected_fault();

// Fake camera and microphone in the web views, for the tests of the media
// prompt (test shell only).
bool mock_capture_devices();

// Page calls take the "ipc" scheme first, as on macOS, instead of the
// platform's own first way, so that the tests reach every way on this machine
// (test shell only: LOMIRA_TEST_BRIDGE_WAY=scheme).
bool bridge_scheme_first();

// Extra command modules, registered after the built-in ones (test shell only).
void register_extra_modules(ModuleRegistry& registry);

}  // namespace lomira::build_variant
