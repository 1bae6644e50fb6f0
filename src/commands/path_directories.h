#pragma once
// The base directories a page may name by number (1 to 23) in
// resolve_directory. Each platform's table is plain data: a rule per number
// saying which base it starts from and what is joined to it. Resolving a rule
// needs the environment (home, XDG variables, user directories, temporary and
// resource folders), which the caller gathers, so both tables can be tested on
// any host with a given home.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lomira::commands::directories {

// The numbers pages send.
enum class DirectoryKind : int {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
};
inline constexpr int kFirstKind = 1;
inline constexpr int kLastKind = 23;

enum class Base {
  None,        // no such directory on this platform
  Home,        // the home directory
  Resource,    // the application's resource folder
  Temp,        // the system temporary directory
  DataHome,    // $XDG_DATA_HOME, else home/.local/share
  ConfigHome,  // $XDG_CONFIG_HOME, else home/.config
  CacheHome,   // $XDG_CACHE_HOME, else home/.cache
  StateHome,   // $XDG_STATE_HOME, else home/.local/state
  RuntimeDir,  // $XDG_RUNTIME_DIR, no fallback
  UserDir,     // XDG_<name>_DIR of user-dirs.dirs
};

struct DirectoryRule {
  Base base = Base::None;
  std::string_view user_dir;  // UserDir: the <name> of XDG_<name>_DIR
  std::string_view fallback;  // UserDir: joined to home when the entry is absent; empty = no fallback
  std::string_view sub;       // joined to the base
  bool app = false;           // then joined with the application identifier
};

// Indexed by number - 1.
using DirectoryTable = std::array<DirectoryRule, kLastKind>;

const DirectoryTable& macos_directory_table();
const DirectoryTable& linux_directory_table();
// The table of the platform named by its OS name ("macos", else Linux).
const DirectoryTable& directory_table(std::string_view os_name);

struct DirectoryEnvironment {
  std::optional<std::string> home;
  // Environment variables the rules read (XDG_DATA_HOME, ...); absent = unset.
  std::map<std::string, std::string, std::less<>> vars;
  // The user directories: "MUSIC" -> "/home/u/Music".
  std::map<std::string, std::string, std::less<>> user_dirs;
  std::optional<std::string> temp_dir;
  std::optional<std::string> resource_dir;
  std::string identifier;
};

// The base directory of `kind` (1 to 23), or nullopt for "unknown path".
std::optional<std::string> base_directory(const DirectoryTable& table, int kind, const DirectoryEnvironment& env);

// Reads the entries of a user-dirs.dirs file: lines XDG_<name>_DIR="$HOME/..."
// or XDG_<name>_DIR="/...". "$HOME" entries need `home`; other forms are ignored.
std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text,
                                                                const std::optional<std::string>& home);

// The home directory: $HOME when set and not empty, else the user database's
// entry for the current user when not empty.
std::optional<std::string> home_directory();

// The running process's environment for `table` (resource_dir is left unset:
// it is looked up only when asked for).
DirectoryEnvironment current_environment(std::string identifier);

// The resource folder of the executable at `executable`:
// - in a CMake build tree (CMakeCache.txt beside the executable): the
//   executable's directory itself;
// - macOS: <executable dir>/../Resources, the bundle's resources folder;
// - Linux: <executable dir>/../share/<package_name>, the installed data folder
//   (/usr/bin/x -> /usr/share/<package_name>).
// Made canonical; nullopt when that folder does not exist.
std::optional<std::string> resource_folder(std::string_view os_name, const std::filesystem::path& executable,
                                           std::string_view package_name);

// The running executable's path, when the system tells it.
std::optional<std::filesystem::path> executable_path();

}  // namespace lomira::commands::directories
