#pragma once
// What differs between the product binary and the test shell. Both are built
// from the same sources; each links exactly one implementation of this header.
// The product reads no environment variable and has no test hooks.
#include <optional>
#include <string>
#include <string_view>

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

// The name of the browsing-data folders, from the configured application
// name: that name for the product ("lomira-ai", the folder it has always
// used); a name of its own for the test shell, which never shares the
// product's store.
std::string store_name(std::string_view app_name);

// The name a running instance owns on the session bus and calls its lock
// file: the configured identifier for the product; for the test shell, one of
// its own per store (per home), so that tests running side by side never meet.
std::string instance_id(std::string_view identifier, std::string_view store_data_dir);

// Test shell only: each time the failure page has loaded, `script` (the body
// of an async function) runs in it and the JSON of its result is appended as a
// line to `output_file`. Set by LOMIRA_TEST_FAILURE_PROBE (the file).
struct FailurePageProbe {
  std::string script;
  std::string output_file;
};
std::optional<FailurePageProbe> failure_page_probe();

}  // namespace lomira::build_variant
