/*
 * Works out the data and cache paths from the environment and, failing that, the user database; it
 * only builds strings and neither creates nor checks a folder.
 */
#include "desktop/store.h"

#include <pwd.h>
#include <unistd.h>

namespace lomira::desktop {
namespace {

// Adds a slash only where the base lacks one: "/" and ".cache" give "/.cache", not "//.cache".
std::string join(const std::string& base, std::string_view name) {
  if (base.empty() || base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

}  // namespace

std::string home_folder(const EnvLookup& env) {
  if (auto home = non_empty(env, "HOME")) return *home;
  // getpwuid answers in storage that later calls may overwrite; returning a std::string copies the
  // path out.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string data_home(const EnvLookup& env, const std::string& home) {
  if (auto dir = non_empty(env, "XDG_DATA_HOME")) return *dir;
  return join(join(home, ".local"), "share");
}

std::string cache_home(const EnvLookup& env, const std::string& home) {
  if (auto dir = non_empty(env, "XDG_CACHE_HOME")) return *dir;
  return join(home, ".cache");
}

StoreFolders store_folders(std::string_view name, const EnvLookup& env) {
  const std::string home = home_folder(env);
  return {join(data_home(env, home), name), join(cache_home(env, home), name)};
}

}  // namespace lomira::desktop
