#include "lib.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/fatal.h"
#include "base/random.h"
#include "base/thread_name.h"
#include "base/z85.h"
#include "build_variant/build_variant.h"
#include "bridge/module_registry.h"
#include "commands/modules.h"
#include "commands/state_parts.h"
#include "config/compiled_config.h"
#include "config/window_icons.h"
#include "desktop/display_backend.h"
#include "desktop/instance.h"
#include "desktop/instance_lock.h"
#include "desktop/store.h"
#include "lifecycle/runtime.h"
#include "platform/platform.h"
#include "shell/app_menu.h"
#include "app/app_state.h"

namespace lomira {
namespace {

constexpr const char* kContextThreadName = "generated shell context creation";
constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

using SetupHook = std::function<void(AppState&)>;

// The shell's application builder.
class ShellBuilder {
 public:
  // Draws the per-launch invoke key: 16 random bytes in Z85 form.
  ShellBuilder() {
    std::uint8_t bytes[16];
    if (!fill_random(bytes)) fatal("failed to get random bytes for the invoke key");
    invoke_key_ = *z85::encode(bytes);
  }

  void setup(SetupHook hook) { setup_ = std::move(hook); }

  // Builds the application and runs the event loop; returns only with an error
  // (the loop ends the process itself).
  std::string run(config::AppContext context);

 private:
  std::string invoke_key_;
  SetupHook setup_ = [](AppState&) {};
  bool default_menu_ = true;
};

// What the platform needs before it opens the display: the store named from
// the configuration, the instance's name, the display system, the icon.
platform::PlatformSetup desktop_setup(const config::AppContext& context, const desktop::EnvLookup& env) {
  platform::PlatformSetup setup;
  setup.app_name = context.package.name;
  const desktop::StoreFolders store =
      desktop::store_folders(build_variant::store_name(context.config.app_name.value_or(context.package.name)), env);
  setup.data_dir = store.data_dir;
  setup.cache_dir = store.cache_dir;
  setup.application_id = build_variant::instance_id(context.config.identifier, store.data_dir);
  setup.use_session_bus = desktop::session_bus_available(
      env, [](const std::string& path) { return std::filesystem::exists(std::filesystem::path(path)); });
  setup.display_backend = desktop::forced_display_backend(env);
  setup.window_icons = embedded::window_icons;
  setup.test_hooks = build_variant::test_hooks();
  return setup;
}

std::string ShellBuilder::run(config::AppContext context) {
  if (build_variant::injected_fault() == build_variant::Fault::Running)
    return "Runtime(CreateEventLoop(\"injected fault: the event loop cannot be created\"))";
  // One instance per store: the second start hands over to the first (on the
  // session bus) or, without a bus, finds the store locked (where the platform
  // keeps a lock: not on macOS, whose system keeps one instance of the
  // bundle); either way it ends with status 0 before it opens a window.
  const desktop::EnvLookup env = desktop::process_environment();
  const platform::PlatformSetup setup = desktop_setup(context, env);
  std::unique_ptr<platform::Platform> platform;
  desktop::InstanceLock lock;
  try {
    platform = platform::create_platform(setup);
    if (platform->instance_role() == platform::InstanceRole::HandedOver) {
      std::fflush(nullptr);
      _exit(0);
    }
    const std::optional<std::string> lock_file =
        platform->instance_role() == platform::InstanceRole::Unclaimed
            ? desktop::instance_lock_path(platform->data(), env, setup.application_id)
            : std::nullopt;
    if (lock_file && lock.acquire(*lock_file) == desktop::InstanceLock::Result::HeldElsewhere) {
      std::fputs(desktop::already_running_message(setup.app_name).c_str(), stderr);
      std::fflush(nullptr);
      _exit(0);
    }
    platform->open_display();
  } catch (const std::exception& e) {
    return std::string("Runtime(CreateEventLoop(\"") + e.what() + "\"))";
  }
  platform->set_application_name(context.package.name);
  AppState app(std::move(context), *platform, invoke_key_);
  commands::attach_state_parts(app);

  // The menu bar exists before any window.
  if (default_menu_) {
    app.app_menu = shell::build_app_menu(platform->data(), app.context());
    platform->set_app_menu(app.app_menu);
  }

  // The built-in command modules, in this order, then the channel module.
  using namespace commands;
  for (auto make : {make_path_module, make_event_module, make_window_module, make_webview_module, make_app_module,
                    make_resources_module, make_image_module, make_menu_module}) {
    app.modules().add(make(app));
  }
  build_variant::register_extra_modules(app.modules());
  app.modules().add(make_channel_module(app));
  for (const auto& module : app.modules().modules()) {
    if (!module.init) continue;
    auto it = app.config().plugins.find(module.name);
    try {
      module.init(it == app.config().plugins.end() ? nlohmann::json() : it->second);
    } catch (const std::exception& e) {
      return std::string("PluginInitialization(\"") + module.name + "\", \"" + e.what() + "\")";
    }
  }

  lifecycle::Runtime runtime(app);
  platform->set_quit_handler([&] {
    // Quitting skips close requests: straight to the exit clean-up.
    runtime.exit_cleanup();
    std::fflush(nullptr);
    _exit(0);
  });

  int status = platform->run([&] {
    // Setup: the windows of the configuration, then the setup hook.
    try {
      if (build_variant::injected_fault() == build_variant::Fault::Setup)
        throw std::runtime_error("injected fault: the main window cannot be created");
      for (const auto& record : app.config().app.windows)
        if (record.create) runtime.create_window(record);
      setup_(app);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("Failed to setup app: ") + e.what());
    }
  });
  // The loop has stopped: the exit clean-up (the resource tables), then the
  // process ends.
  runtime.exit_cleanup();
  std::fflush(nullptr);
  _exit(status);
}

struct ContextJob {
  std::string start_address;
  std::optional<config::AppContext> context;
};

void* build_context(void* arg) {
  name_current_thread(kContextThreadName);
  auto* job = static_cast<ContextJob*>(arg);
  try {
    if (build_variant::injected_fault() == build_variant::Fault::ContextCreation)
      throw std::runtime_error("injected fault: invalid URL in the compiled-in configuration");
    job->context = config::build_app_context(job->start_address);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fault on thread '%s': %s\n", kContextThreadName, e.what());
  }
  return nullptr;
}

}  // namespace

void run() {
  ShellBuilder builder;
  builder.setup([](AppState&) {});

  ContextJob job{build_variant::start_address(), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread;
  int err = pthread_create(&thread, &attr, build_context, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(err));
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fputs("the generated shell context failed during creation\n", stderr);
    std::fflush(stderr);
    _exit(kFatalExitStatus);
  }

  std::string error = builder.run(std::move(*job.context));
  fatal("error while running lomira application: " + error);
}

}  // namespace lomira
