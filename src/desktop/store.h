#pragma once
// Where the application keeps its browsing data (cookies, storage, caches):
// folders named from the compiled-in configuration, never from the name the
// executable was started under, so a renamed binary, a symbolic link or a
// wrapper script opens the same store.
#include <string>
#include <string_view>

#include "desktop/environment.h"

namespace lomira::desktop {

struct StoreFolders {
  std::string data_dir;   // <data home>/<name>: cookies, local storage, ...
  std::string cache_dir;  // <cache home>/<name>: the engine's caches
};

// The user's home folder: $HOME when set and not empty, else the user
// database's entry for the current user, else "/".
std::string home_folder(const EnvLookup& env);

// The XDG base folders as GLib finds them (and so as this application found
// them in every earlier version): the variable when set and not empty, else
// the fallback under `home`.
std::string data_home(const EnvLookup& env, const std::string& home);   // XDG_DATA_HOME, ~/.local/share
std::string cache_home(const EnvLookup& env, const std::string& home);  // XDG_CACHE_HOME, ~/.cache

// The store of the application whose folders are called `name`.
StoreFolders store_folders(std::string_view name, const EnvLookup& env);

}  // namespace lomira::desktop
