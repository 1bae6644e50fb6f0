// The test shell: the product program with its start address taken from
// LOMIRA_TEST_START_URL, faults injectable through LOMIRA_TEST_FAULT
// ("context", "running", "setup") for the tests of the fatal start-up paths,
// a store and an instance of its own per home, a probe of the failure page
// (LOMIRA_TEST_FAILURE_PROBE), and page calls sent over the "ipc" scheme
// first with LOMIRA_TEST_BRIDGE_WAY=scheme.
#include <cstdlib>
#include <string>

#include "build_variant/build_variant.h"
#include "build_variant/test_modules.h"
#include "desktop/instance.h"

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


void register_extra_modules(ModuleRegistry& registry) { register_test_modules(registry); }

}  // namespace lomira::build_variant

namespace lomira::build_variant {

std::string store_name(std::string_view app_name) { return std::string(app_name) + "-testshell"; }

std::string instance_id(std::string_view identifier, std::string_view store_data_dir) {
  return std::string(identifier) + ".testshell." + desktop::store_tag(store_data_dir);
}

namespace {
// What the tests read of the failure page: its text, the element that has the
// keyboard focus, the bridge's globals (there must be none), and what becomes
// of a command sent to the "ipc" scheme from it.
constexpr const char* kFailureProbe = R"JS(
const result = {
  url: location.href,
  origin: self.origin,
  title: document.title,
  heading: document.querySelector('h1') ? document.querySelector('h1').textContent : null,
  text: document.body ? document.body.innerText : '',
  focused: document.activeElement ? document.activeElement.outerHTML : null,
  buttons: Array.from(document.querySelectorAll('button, input[type=button], input[type=submit], a[href]'))
    .map((e) => e.textContent.trim()),
  dark: matchMedia('(prefers-color-scheme: dark)').matches,
  globals: ['isShell', '__SHELL_INTERNALS__', 'ipc', '__SHELL_EVENT_PLUGIN_INTERNALS__',
            '__SHELL_IPC_MESSAGE_HOOK__', '__SHELL_IPC_ANSWER_HOOK__'].filter((name) => name in window),
};
try {
  const response = await fetch('ipc://localhost/plugin%3Aapp%7Cversion', {
    method: 'POST', body: '{}',
    headers: { 'Content-Type': 'application/json', 'Shell-Callback': '1', 'Shell-Error': '2' },
  });
  result.ipc = { status: response.status, body: await response.text() };
} catch (e) {
  result.ipc = { error: String(e) };
}
return JSON.stringify(result);
)JS";
}  // namespace

platform::TestHooks test_hooks() {
  platform::TestHooks hooks;
  hooks.mock_capture_devices = true;
  const char* way = std::getenv("LOMIRA_TEST_BRIDGE_WAY");
  hooks.bridge_scheme_first = way && std::string(way) == "scheme";
  const char* file = std::getenv("LOMIRA_TEST_FAILURE_PROBE");
  if (file && *file) hooks.failure_page_probe = platform::TestHooks::FailurePageProbe{kFailureProbe, file};
  return hooks;
}

}  // namespace lomira::build_variant
