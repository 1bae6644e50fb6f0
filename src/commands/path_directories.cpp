/*
 * Turns a directory number into a path by applying one platform's table rule to a gathered
 * environment. current_environment collects home, XDG variables, user directories and the
 * temporary folder from the running process; a caller that needs the resource folder adds it from
 * executable_path and resource_folder. base_directory then picks the rule, finds its base in that
 * environment and joins the rule's subfolder and the application identifier. It reads nothing but
 * its arguments, so the tables give the same answer on every host. An unknown value travels as
 * nullopt all the way to the caller.
 */
#include "commands/path_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#ifdef __APPLE__
#include <mach-o/dyld.h>

#include <cstring>
#endif

#include "commands/path_ops.h"

namespace lomira::commands::directories {

namespace {

using B = Base;

// These builders fill DirectoryRule by position (base, user_dir, fallback, sub, app), so a change
// to the field order in the header must be repeated here. The views they store point at string
// literals, which live as long as the tables.
constexpr DirectoryRule home(std::string_view sub = {}) { return {B::Home, {}, {}, sub, false}; }
constexpr DirectoryRule home_app(std::string_view sub) { return {B::Home, {}, {}, sub, true}; }
// The default rule has Base::None, which base_directory answers with nullopt.
constexpr DirectoryRule none() { return {}; }
constexpr DirectoryRule base(Base b, std::string_view sub = {}) { return {b, {}, {}, sub, false}; }
constexpr DirectoryRule base_app(Base b) { return {b, {}, {}, {}, true}; }
constexpr DirectoryRule user_dir(std::string_view name, std::string_view fallback = {}) {
  return {B::UserDir, name, fallback, {}, false};
}

// macOS: the standard folders of the user's Library.
constexpr DirectoryTable kMacos = {
    /* 1 Audio */ home("Music"),
    /* 2 Cache */ home("Library/Caches"),
    /* 3 Config */ home("Library/Application Support"),
    /* 4 Data */ home("Library/Application Support"),
    /* 5 LocalData */ home("Library/Application Support"),
    /* 6 Document */ home("Documents"),
    /* 7 Download */ home("Downloads"),
    /* 8 Picture */ home("Pictures"),
    /* 9 Public */ home("Public"),
    /* 10 Video */ home("Movies"),
    /* 11 Resource */ base(B::Resource),
    /* 12 Temp */ base(B::Temp),
    /* 13 AppConfig */ home_app("Library/Application Support"),
    /* 14 AppData */ home_app("Library/Application Support"),
    /* 15 AppLocalData */ home_app("Library/Application Support"),
    /* 16 AppCache */ home_app("Library/Caches"),
    /* 17 AppLog */ home_app("Library/Logs"),
    /* 18 Desktop */ home("Desktop"),
    /* 19 Executable */ none(),
    /* 20 Font */ home("Library/Fonts"),
    /* 21 Home */ home(),
    /* 22 Runtime */ none(),
    /* 23 Template */ none(),
};

// Linux: the XDG base directories and the user directories of user-dirs.dirs.
// Only the desktop folder has a fallback (home/Desktop) when user-dirs.dirs
// does not name it, as GLib does; the other user directories are unknown then.
// Logs belong to the state directory; user executables to ~/.local/bin; user
// fonts to the data directory's "fonts", where fontconfig looks.
constexpr DirectoryTable kLinux = {
    /* 1 Audio */ user_dir("MUSIC"),
    /* 2 Cache */ base(B::CacheHome),
    /* 3 Config */ base(B::ConfigHome),
    /* 4 Data */ base(B::DataHome),
    /* 5 LocalData */ base(B::DataHome),
    /* 6 Document */ user_dir("DOCUMENTS"),
    /* 7 Download */ user_dir("DOWNLOAD"),
    /* 8 Picture */ user_dir("PICTURES"),
    /* 9 Public */ user_dir("PUBLICSHARE"),
    /* 10 Video */ user_dir("VIDEOS"),
    /* 11 Resource */ base(B::Resource),
    /* 12 Temp */ base(B::Temp),
    /* 13 AppConfig */ base_app(B::ConfigHome),
    /* 14 AppData */ base_app(B::DataHome),
    /* 15 AppLocalData */ base_app(B::DataHome),
    /* 16 AppCache */ base_app(B::CacheHome),
    /* 17 AppLog */ base_app(B::StateHome),
    /* 18 Desktop */ user_dir("DESKTOP", "Desktop"),
    /* 19 Executable */ home(".local/bin"),
    /* 20 Font */ base(B::DataHome, "fonts"),
    /* 21 Home */ home(),
    /* 22 Runtime */ base(B::RuntimeDir),
    /* 23 Template */ user_dir("TEMPLATES"),
};

// Returns a copy of the value. The map's transparent comparator lets it be searched by string_view
// without building a string.
std::optional<std::string> var(const DirectoryEnvironment& env, std::string_view name) {
  auto it = env.vars.find(name);
  if (it == env.vars.end()) return std::nullopt;
  return it->second;
}

// An XDG base directory: the variable when it holds an absolute path (relative
// values are invalid and ignored), else home joined with the default.
std::optional<std::string> xdg_home(const DirectoryEnvironment& env, std::string_view name,
                                    std::string_view fallback) {
  // For example, with home /home/u, XDG_DATA_HOME="data" is relative and gives
  // /home/u/.local/share, while "/srv/data" is returned as it stands even if home is unknown.
  if (auto v = var(env, name); v && path_ops::is_absolute(*v)) return *v;
  if (!env.home) return std::nullopt;
  return path_ops::push(*env.home, fallback);
}

// Each variable that base_directory looks up must be listed here, since current_environment copies
// only these and any other would look unset.
constexpr const char* kXdgVars[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                    "XDG_RUNTIME_DIR"};

}  // namespace

const DirectoryTable& macos_directory_table() { return kMacos; }
const DirectoryTable& linux_directory_table() { return kLinux; }
// Every name other than "macos" selects the Linux table.
const DirectoryTable& directory_table(std::string_view os_name) {
  return os_name == "macos" ? kMacos : kLinux;
}

std::optional<std::string> base_directory(const DirectoryTable& table, int kind, const DirectoryEnvironment& env) {
  if (kind < kFirstKind || kind > kLastKind) return std::nullopt;
  // Numbers start at 1 and the array at 0: kind 18 reads index 17, the Desktop rule. The range
  // check above is what keeps this index valid.
  const DirectoryRule& rule = table[static_cast<std::size_t>(kind - 1)];
  std::optional<std::string> dir;
  switch (rule.base) {
    case B::None: return std::nullopt;
    case B::Home: dir = env.home; break;
    case B::Resource: dir = env.resource_dir; break;
    case B::Temp: dir = env.temp_dir; break;
    case B::DataHome: dir = xdg_home(env, "XDG_DATA_HOME", ".local/share"); break;
    case B::ConfigHome: dir = xdg_home(env, "XDG_CONFIG_HOME", ".config"); break;
    case B::CacheHome: dir = xdg_home(env, "XDG_CACHE_HOME", ".cache"); break;
    case B::StateHome: dir = xdg_home(env, "XDG_STATE_HOME", ".local/state"); break;
    case B::RuntimeDir:
      // With no fallback, an unset or relative value leaves dir empty and the directory unknown.
      if (auto v = var(env, "XDG_RUNTIME_DIR"); v && path_ops::is_absolute(*v)) dir = *v;
      break;
    case B::UserDir:
      // An entry from user-dirs.dirs wins. Without one, only a rule with a fallback resolves: on
      // Linux kind 18 becomes /home/u/Desktop for home /home/u, while kind 1 stays unknown.
      if (auto it = env.user_dirs.find(rule.user_dir); it != env.user_dirs.end())
        dir = it->second;
      else if (!rule.fallback.empty() && env.home)
        dir = path_ops::push(*env.home, rule.fallback);
      break;
  }
  // An empty base counts as unknown too, so a subfolder is never joined to an empty string.
  if (!dir || dir->empty()) return std::nullopt;
  std::string out = path_ops::push(*dir, rule.sub);
  // The identifier goes last, after the subfolder: macOS kind 17 gives home, then Library/Logs,
  // then the identifier.
  if (rule.app) out = path_ops::push(out, env.identifier);
  return out;
}

std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text,
                                                                const std::optional<std::string>& home) {
  std::map<std::string, std::string, std::less<>> out;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // A view into line, valid only until the next getline; what is kept must be copied out.
    std::string_view l = line;
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    // Comment lines and blank lines drop out here, since neither starts with the prefix.
    if (!l.starts_with("XDG_")) continue;
    auto eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = l.substr(0, eq);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // The prefix and suffix take 4 characters each, so a key needs more than 8 to leave a name.
    // XDG_MUSIC_DIR has 13 and yields the 5 characters MUSIC; the check also keeps the subtraction
    // below from wrapping for XDG_DIR, where the two overlap.
    if (!key.ends_with("_DIR") || key.size() <= 8) continue;
    std::string name(key.substr(4, key.size() - 8));
    std::string_view value = l.substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    if (value.empty() || value.front() != '"') continue;
    value.remove_prefix(1);
    // The quoted text; a backslash takes the next character literally.
    std::string unquoted;
    // Tells a closing quote from the end of the line: an unterminated value is dropped, and text
    // after the closing quote is ignored.
    bool closed = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // An escaped quote is added to the text without ending it. A backslash that is the last
      // character has nothing to escape and is kept as text.
      if (value[i] == '\\' && i + 1 < value.size()) {
        unquoted += value[++i];
      } else if (value[i] == '"') {
        closed = true;
        break;
      } else {
        unquoted += value[i];
      }
    }
    if (!closed) continue;
    std::string path;
    // The slash in the second test keeps a value such as $HOMEWORK/x from being read as home;
    // being neither that nor absolute, it is skipped.
    if (unquoted == "$HOME" || unquoted.starts_with("$HOME/")) {
      if (!home || home->empty()) continue;
      // Drops the 5 characters of $HOME and then the slashes after it, so that the rest is
      // relative when it is pushed onto home.
      std::string_view rest = std::string_view(unquoted).substr(5);
      while (rest.starts_with("/")) rest.remove_prefix(1);
      path = path_ops::push(*home, rest);
    } else if (path_ops::is_absolute(unquoted)) {
      path = unquoted;
    } else {
      continue;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes are gone by now, except for the root itself. When a name occurs twice, the
    // later line wins.
    out[name] = path;
  }
  return out;
}

std::optional<std::string> home_directory() {
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h);
  // sysconf may return -1 for no fixed limit, and the buffer then starts at 16384 bytes.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  // ERANGE means that the entry did not fit, so the buffer doubles and the call is repeated.
  // Growth stops once it reaches 1 MiB; if even that is too small, found stays null and the home
  // is unknown.
  while (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // pw_dir points into buffer, so the text is copied before the buffer is released.
  if (found && found->pw_dir && *found->pw_dir) return std::string(found->pw_dir);
  return std::nullopt;
}

DirectoryEnvironment current_environment(std::string identifier) {
  DirectoryEnvironment env;
  env.identifier = std::move(identifier);
  // Home and the variables must be set before the configuration directory is worked out below,
  // because xdg_home reads both.
  env.home = home_directory();
  for (const char* name : kXdgVars)
    if (const char* v = std::getenv(name); v && *v) env.vars[name] = v;
  // The file is sought in the configuration directory. If it cannot be opened, user_dirs stays
  // empty and the rules' fallbacks decide.
  if (auto config = xdg_home(env, "XDG_CONFIG_HOME", ".config")) {
    std::ifstream file(path_ops::push(*config, "user-dirs.dirs"));
    if (file) {
      std::stringstream text;
      text << file.rdbuf();
      env.user_dirs = parse_user_dirs(text.str(), env.home);
    }
  }
  std::error_code ec;
  // The error_code overload reports a failure without throwing; temp_dir then stays unset and the
  // Temp kind is unknown.
  auto temp = std::filesystem::temp_directory_path(ec);
  if (!ec && !temp.empty()) env.temp_dir = temp.string();
  return env;
}

std::optional<std::string> resource_folder(std::string_view os_name, const std::filesystem::path& executable,
                                           std::string_view package_name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = executable.parent_path();
  // A bare file name has no parent directory to start from.
  if (dir.empty()) return std::nullopt;
  fs::path folder;
  // The build tree is tested first, on both platforms. An error in this probe counts as no such
  // file, and canonical() below sets ec afresh.
  if (fs::is_regular_file(dir / "CMakeCache.txt", ec))
    folder = dir;
  else if (os_name == "macos")
    folder = dir / ".." / "Resources";
  else
    folder = dir / ".." / "share" / fs::path(std::string(package_name));
  // Resolves the ".." and any symbolic links, and fails when the folder does not exist. The check
  // after it also turns down a path that is not a directory.
  fs::path canonical = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(canonical, ec)) return std::nullopt;
  return canonical.string();
}

std::optional<std::filesystem::path> executable_path() {
  std::error_code ec;
#ifdef __APPLE__
  std::uint32_t size = 0;
  // With a size of 0 this call only stores the needed length, which sizes the buffer for the
  // second call.
  _NSGetExecutablePath(nullptr, &size);
  std::string buffer(size, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return std::nullopt;
  // Cuts the terminating NUL and anything after it, which would otherwise become part of the path.
  buffer.resize(std::strlen(buffer.c_str()));
  auto path = std::filesystem::canonical(buffer, ec);
#else
  // On Linux this link names the running executable, whatever the working directory or argv[0].
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
  if (ec || path.empty()) return std::nullopt;
  return path;
}

}  // namespace lomira::commands::directories
