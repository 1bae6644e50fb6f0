// The test shell: the product program with its start address taken from
// LOMIRA_TEST_START_URL and faults injectable through LOMIRA_TEST_FAULT
// ("context", "running", "setup") for the tests of the fatal start-up paths,
// and page calls sent over the "ipc" scheme first with
// LOMIRA_TEST_BRIDGE_WAY=scheme.
#include <cstdlib>
#include <string>

#include "build_variant/build_variant.h"
#include "build_variant/test_modules.h"

namespace lomira::build_variant {

std::string start_address() {
  const char* url = std::getenv("LOMIRA_TEST_START_URL");
  return url && *url ? url : "https://lomira.ai/";
}

Fault injected_fault() {
  const char* fault = std::getenv("LOMIRA_TEST_FAULT");
  std::string f = fault ? fault : "";
  if (f == "context") return Fault::ContextCreation;
  if (f == "running") return Fault::Running;
  if (f == "setup") return Fault::Setup;
  return Fault::None;
}

bool mock_capture_devices() { return true; }

bool bridge_scheme_first() {
  const char* way = std::getenv("LOMIRA_TEST_BRIDGE_WAY");
  return way && std::string(way) == "scheme";
}

void register_extra_modules(ModuleRegistry& registry) { register_test_modules(registry); }

}  // namespace lomira::build_variant
