/*
 * Works out the names and paths that keep a store to one running instance, and whether a session
 * bus is there to use. The environment and the file test come in as callables, so nothing here
 * touches the system directly. The lock path is built in steps: runtime_folder picks the folder
 * and lock_path appends the file name.
 */
#include "desktop/instance.h"

#include <cstdio>

#include "desktop/store.h"

namespace lomira::desktop {

bool session_bus_available(const EnvLookup& env, const std::function<bool(const std::string&)>& exists) {
  if (non_empty(env, "DBUS_SESSION_BUS_ADDRESS")) return true;
  if (auto runtime = non_empty(env, "XDG_RUNTIME_DIR")) return exists(*runtime + "/bus");
  return false;
}

std::string runtime_folder(const EnvLookup& env) {
  if (auto runtime = non_empty(env, "XDG_RUNTIME_DIR")) return *runtime;
  return cache_home(env, home_folder(env));
}

std::string lock_path(const std::string& folder, std::string_view application_id) {
  std::string path = folder;
  // Adds a slash only where one is lacking; an empty folder therefore yields a path at the root.
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(application_id) + ".lock";
}

std::optional<std::string> instance_lock_path(const platform::PlatformData& platform, const EnvLookup& env,
                                              std::string_view application_id) {
  if (!platform.instance_lock) return std::nullopt;
  return lock_path(runtime_folder(env), application_id);
}

std::string store_tag(std::string_view data_dir) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : data_dir) {
    // FNV-1a mixes the byte in before multiplying; swapping the two steps would change every tag.
    // The multiplication wraps at 64 bits by design.
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  // Holds the "s", 16 digits and the terminating null: 18 bytes.
  char text[18];
  std::snprintf(text, sizeof text, "s%016llx", static_cast<unsigned long long>(hash));
  return text;
}

bool is_valid_application_id(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  int elements = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = id.find('.', start);
    std::string_view element = id.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Also refuses leading, trailing and doubled dots, since each leaves an empty element: "a..b"
    // splits into "a", "" and "b".
    if (element.empty() || (element[0] >= '0' && element[0] <= '9')) return false;
    for (char c : element) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
      if (!ok) return false;
    }
    ++elements;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return elements >= 2;
}

std::string already_running_message(std::string_view app_name) {
  return std::string(app_name) + " is already running\n";
}

}  // namespace lomira::desktop
