// The path operations on their sample table, the directory tables of both
// platforms with a given home, user-dirs.dirs, and the resource folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands/modules.h"
#include "commands/path_directories.h"
#include "commands/path_ops.h"
#include "config/compiled_config.h"
#include "support/command_runner.h"

namespace lomira::commands {
namespace {

namespace ops = path_ops;
namespace dirs = directories;

// A result as text, failures as "fails: <message>".
template <class T>
std::string shown(const ops::Result<T>& r) {
  // get_if gives null unless the result holds a Failure, so the next line can read the T. The
  // prefix keeps a failure apart from a valid empty result, such as the dirname of "a".
  if (auto* f = std::get_if<ops::Failure>(&r)) return "fails: " + f->message;
  return std::get<T>(r);
}

// One table row: op picks the function in run(), and expected holds a failure in the form shown()
// gives it. Every op but join needs at least one input element.
struct PathCase {
  const char* op;
  std::vector<std::string> input;  // join: the list; others: {path} or {path, ext}
  std::string expected;
};

// join takes the whole list and is answered before input.at(0), which would throw on its empty
// list. A misspelled op gives "unknown op", so the row fails instead of being skipped.
std::string run(const PathCase& c) {
  std::string op = c.op;
  if (op == "join") return ops::join(c.input);
  const std::string& p = c.input.at(0);
  if (op == "normalize") return ops::normalize(p);
  if (op == "dirname") return shown(ops::dirname(p));
  if (op == "extname") return shown(ops::extname(p));
  // A second element is the suffix to strip, and without one nullopt is passed. The view points
  // into c.input, which outlives the call.
  if (op == "basename")
    return shown(ops::basename(p, c.input.size() > 1 ? std::optional<std::string_view>(c.input[1]) : std::nullopt));
  if (op == "is_absolute") return ops::is_absolute(p) ? "true" : "false";
  return "unknown op";
}

// In {"a/", "../b"} the ".." cancels "a" and leaves "b". With nothing to cancel it is dropped, so
// "../a" becomes "a", yet a lone ".." stays. An empty join gives ".", but normalizing an empty
// path gives an empty one.
TEST(PathOps, SampleTable) {
  const PathCase cases[] = {
      {"join", {}, "."},
      {"join", {"a", "b"}, "a/b"},
      {"join", {"a/", "../b"}, "b"},
      {"join", {"/a", "b"}, "/a/b"},
      {"join", {"", "a"}, "a"},
      {"normalize", {"a//b/./c/"}, "a/b/c/"},
      {"normalize", {"."}, "."},
      {"normalize", {".."}, ".."},
      {"normalize", {"../a"}, "a"},
      {"normalize", {""}, ""},
      {"dirname", {"a"}, ""},
      {"dirname", {"/"}, "fails: path does not have a parent"},
      {"extname", {"a/b.tar.gz"}, "gz"},
      {"extname", {".profile"}, "fails: path does not have an extension"},
      {"basename", {"a/b.txt", ".txt"}, "b"},
      {"basename", {"a/b.txt", "b.txt"}, ""},
      {"is_absolute", {"/a"}, "true"},
      {"is_absolute", {"a"}, "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c), c.expected) << c.op << " " << ::testing::PrintToString(c.input);
}

// A backslash at the end counts as a closing separator: join adds no slash after it and normalize
// appends one. It neither splits a path into components nor makes "\a" absolute.
TEST(PathOps, FurtherCases) {
  // An empty extension is a result, a missing one a failure: "a." gives "" while "a/b" fails. For
  // a name that is not valid UTF-8, extname fails but basename puts U+FFFD in place of the bad
  // byte.
  const PathCase cases[] = {
      // Leading ".." components vanish; ".." never climbs above the root.
      {"join", {"..", "..", "a"}, "a"},
      {"join", {"/", "..", "a"}, "/a"},
      {"join", {"a", "/b"}, "a/b"},  // join concatenates: a later absolute element does not replace
      {"join", {"a\\", "b"}, "a\\b"},
      {"normalize", {"/a/b/../c"}, "/a/c"},
      {"normalize", {"./a/"}, "a/"},
      {"normalize", {"a\\"}, "a\\/"},
      // The root stays "/" (no doubled separator); an empty walk never turns
      // into the root.
      {"normalize", {"/"}, "/"},
      {"normalize", {"//"}, "/"},
      {"normalize", {"../"}, ""},
      {"normalize", {"a/../"}, ""},
      {"dirname", {"/a"}, "/"},
      {"dirname", {"a/b/"}, "a"},
      {"dirname", {"//a//b"}, "//a"},
      {"dirname", {""}, "fails: path does not have a parent"},
      {"dirname", {".."}, ""},
      {"extname", {"a."}, ""},
      {"extname", {"a/b"}, "fails: path does not have an extension"},
      {"extname", {"a/.."}, "fails: path does not have an extension"},
      {"extname", {"a.b/"}, "b"},
      {"extname", {"a.\xff"}, "fails: path does not have an extension"},
      {"basename", {"/"}, "fails: path does not have a basename"},
      {"basename", {".."}, "fails: path does not have a basename"},
      {"basename", {""}, "fails: path does not have a basename"},
      {"basename", {"a/b.txt/"}, "b.txt"},
      {"basename", {"a/b.txt", "txt.b"}, "b.txt"},
      {"basename", {"a\xff"}, "a\xEF\xBF\xBD"},
      {"is_absolute", {""}, "false"},
      {"is_absolute", {"\\a"}, "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c), c.expected) << c.op << " " << ::testing::PrintToString(c.input);
}

// C3 alone is a cut-off two-byte sequence, so the name is dropped and the slash before it stays.
// C3 A9 is a complete character and passes unchanged.
TEST(PathOps, InvalidUtf8NameContributesOnlyItsSeparator) {
  EXPECT_EQ(ops::normalize_walk("a/\xff/b"), "a/b");
  EXPECT_EQ(ops::normalize_walk("a/\xc3"), "a/");
  EXPECT_EQ(ops::normalize_walk("a/\xc3\xa9"), "a/\xc3\xa9");
}

// The ".." parts cancel the 200000 names exactly, so only "z" is left. A walk that rescanned the
// path for each ".." would take time growing with the square of the depth. No time limit is
// checked, so that would show only as a slow run.
TEST(PathOps, LongRunsOfParentComponentsStayCheap) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "abc/";
  for (int i = 0; i < 200000; ++i) deep += "../";
  deep += "z";
  EXPECT_EQ(ops::normalize(deep), "z");
  EXPECT_EQ(ops::join({deep, "y"}), "z/y");
  // There are exactly as many ".." as names, so the base "/r" is reached but not removed.
  EXPECT_EQ(ops::resolve("/r", {deep}), "/r/z");
}

// Elements are applied to the base one after another: "a", "./b", "../c" goes through /home/u/a
// and /home/u/a/b to /home/u/a/c. Unlike in join, an absolute element discards all before it.
// Extra ".." stop at the root, and a closing slash is dropped.
TEST(PathOps, ResolveFromAGivenDirectory) {
  EXPECT_EQ(ops::resolve("/home/u", {}), "/home/u");
  EXPECT_EQ(ops::resolve("/home/u", {"a", "./b", "../c"}), "/home/u/a/c");
  EXPECT_EQ(ops::resolve("/home/u", {"a", "/x", "y"}), "/x/y");
  EXPECT_EQ(ops::resolve("/home/u", {"../../../.."}), "/");
  EXPECT_EQ(ops::resolve("/", {"a//b/"}), "/a/b");
}

// push adds a slash only where the base lacks one, and an empty path leaves the base as it is. An
// absolute path replaces the base altogether, which push_contained prevents.
TEST(PathOps, AppendingToABase) {
  EXPECT_EQ(ops::push("/h", "a/b"), "/h/a/b");
  EXPECT_EQ(ops::push("/h/", "a"), "/h/a");
  EXPECT_EQ(ops::push("/h", "/etc/x"), "/etc/x");
  EXPECT_EQ(ops::push("/h", ""), "/h");
  // Inside the resource folder every component stays below the base.
  EXPECT_EQ(ops::push_contained("/r", "/etc/x"), "/r/_root_/etc/x");
  // "." is dropped, and ".." is turned into a folder named "_up_" instead of cancelling "a", so
  // the number of levels below the base never shrinks.
  EXPECT_EQ(ops::push_contained("/r", "./a/../b"), "/r/a/_up_/b");
  EXPECT_TRUE(ops::has_parent_component("a/../b"));
  EXPECT_TRUE(ops::has_parent_component(".."));
  // Only a component that is exactly ".." counts; names that merely begin or end with two dots are
  // ordinary.
  EXPECT_FALSE(ops::has_parent_component("a/..b/c.."));
}

// ---- directory tables -------------------------------------------------------

dirs::DirectoryEnvironment given_home() {
  // Fixed values, so that the tables are tested without the settings of the machine. Neither vars
  // nor user_dirs is set here; the Linux tests add them where they matter.
  dirs::DirectoryEnvironment env;
  env.home = "/home/u";
  env.identifier = "org.lomira.ai.desktop";
  env.temp_dir = "/tmp";
  env.resource_dir = "/opt/app/share/lomira-ai";
  return env;
}

TEST(DirectoryTables, MacosWithAGivenHome) {
  const auto env = given_home();
  const std::string h = "/home/u/";
  // The position is the key: entry i is the answer for kind i + 1, so the order must follow the
  // kind numbers. nullopt marks kinds 19, 22 and 23, which have no folder in this table.
  const std::optional<std::string> expected[] = {
      h + "Music",
      h + "Library/Caches",
      h + "Library/Application Support",
      h + "Library/Application Support",
      h + "Library/Application Support",
      h + "Documents",
      h + "Downloads",
      h + "Pictures",
      h + "Public",
      h + "Movies",
      "/opt/app/share/lomira-ai",
      "/tmp",
      h + "Library/Application Support/org.lomira.ai.desktop",
      h + "Library/Application Support/org.lomira.ai.desktop",
      h + "Library/Application Support/org.lomira.ai.desktop",
      h + "Library/Caches/org.lomira.ai.desktop",
      h + "Library/Logs/org.lomira.ai.desktop",
      h + "Desktop",
      std::nullopt,
      h + "Library/Fonts",
      "/home/u",
      std::nullopt,
      std::nullopt,
  };
  // The bound must equal the number of entries above, since a higher kind would read past the end
  // of the array.
  for (int kind = 1; kind <= 23; ++kind)
    EXPECT_EQ(dirs::base_directory(dirs::macos_directory_table(), kind, env), expected[kind - 1]) << kind;
  // Addresses are compared, so the lookup by name must return the one shared table and not a copy.
  EXPECT_EQ(&dirs::directory_table("macos"), &dirs::macos_directory_table());
}

TEST(DirectoryTables, LinuxWithAGivenHomeAndDefaults) {
  auto env = given_home();
  // "Musik" and "/data/pictures" differ from the usual names under the home, which shows that
  // these answers come from the parsed file and not from built-in defaults.
  env.user_dirs = dirs::parse_user_dirs(
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
      "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n"
      "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
      "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
      "XDG_PICTURES_DIR=\"/data/pictures\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
      env.home);
  env.vars["XDG_RUNTIME_DIR"] = "/run/user/1000";
  const std::string h = "/home/u/";
  const std::optional<std::string> expected[] = {
      h + "Musik",
      h + ".cache",
      h + ".config",
      h + ".local/share",
      h + ".local/share",
      h + "Documents",
      h + "Downloads",
      "/data/pictures",
      h + "Public",
      h + "Videos",
      "/opt/app/share/lomira-ai",
      "/tmp",
      h + ".config/org.lomira.ai.desktop",
      h + ".local/share/org.lomira.ai.desktop",
      h + ".local/share/org.lomira.ai.desktop",
      h + ".cache/org.lomira.ai.desktop",
      h + ".local/state/org.lomira.ai.desktop",
      h + "Desktop",
      h + ".local/bin",
      h + ".local/share/fonts",
      "/home/u",
      "/run/user/1000",
      h + "Templates",
  };
  for (int kind = 1; kind <= 23; ++kind)
    EXPECT_EQ(dirs::base_directory(dirs::linux_directory_table(), kind, env), expected[kind - 1]) << kind;
  EXPECT_EQ(&dirs::directory_table("linux"), &dirs::linux_directory_table());
}

// A variable counts only if it holds an absolute path. The relative XDG_CACHE_HOME falls back to
// .cache under the home, while the relative XDG_RUNTIME_DIR has no fallback and leaves the kind
// unknown. Kinds built on another follow it: fonts move to /x/data/fonts.
TEST(DirectoryTables, LinuxFollowsXdgVariables) {
  auto env = given_home();
  env.vars = {{"XDG_DATA_HOME", "/x/data"},
              {"XDG_CONFIG_HOME", "/x/config"},
              {"XDG_CACHE_HOME", "relative/is/ignored"},
              {"XDG_STATE_HOME", "/x/state"},
              {"XDG_RUNTIME_DIR", "run"}};
  const auto& t = dirs::linux_directory_table();
  using K = dirs::DirectoryKind;
  auto at = [&](K k) { return dirs::base_directory(t, static_cast<int>(k), env); };
  EXPECT_EQ(at(K::Data), "/x/data");
  EXPECT_EQ(at(K::AppConfig), "/x/config/org.lomira.ai.desktop");
  EXPECT_EQ(at(K::Cache), "/home/u/.cache");
  EXPECT_EQ(at(K::AppLog), "/x/state/org.lomira.ai.desktop");
  EXPECT_EQ(at(K::Font), "/x/data/fonts");
  EXPECT_EQ(at(K::Runtime), std::nullopt);
  // Without user-dirs.dirs only the desktop has a fallback.
  EXPECT_EQ(at(K::Desktop), "/home/u/Desktop");
  EXPECT_EQ(at(K::Audio), std::nullopt);
  EXPECT_EQ(at(K::Template), std::nullopt);
}

// Kind 21 is the home itself and 18 the desktop below it, so both become unknown, while 12 comes
// from temp_dir alone. 0 and 24 lie just outside the range of 1 to 23 and must give nullopt, not a
// neighbouring entry.
TEST(DirectoryTables, WithoutAHomeKindsThatNeedItAreUnknown) {
  auto env = given_home();
  env.home.reset();
  env.vars["XDG_CONFIG_HOME"] = "/x/config";
  for (const auto* table : {&dirs::macos_directory_table(), &dirs::linux_directory_table()}) {
    EXPECT_EQ(dirs::base_directory(*table, 21, env), std::nullopt);
    EXPECT_EQ(dirs::base_directory(*table, 18, env), std::nullopt);
    EXPECT_EQ(dirs::base_directory(*table, 12, env), "/tmp");
    EXPECT_EQ(dirs::base_directory(*table, 0, env), std::nullopt);
    EXPECT_EQ(dirs::base_directory(*table, 24, env), std::nullopt);
  }
  // An absolute XDG_CONFIG_HOME is enough for kind 13: the identifier is appended to it and the
  // home is not needed.
  EXPECT_EQ(dirs::base_directory(dirs::linux_directory_table(), 13, env), "/x/config/org.lomira.ai.desktop");
  env.resource_dir.reset();
  EXPECT_EQ(dirs::base_directory(dirs::linux_directory_table(), 11, env), std::nullopt);
}

// Spaces around the key and the equals sign are accepted, \" is unescaped and a closing slash is
// cut, so the first line gives /home/u/My "Desk". An unusable line is skipped without ending the
// parse: the download entry after four of them is still read.
TEST(DirectoryTables, UserDirsFileForms) {
  auto parsed = dirs::parse_user_dirs(
      "  XDG_DESKTOP_DIR = \"$HOME/My \\\"Desk\\\"/\"\n"
      "XDG_MUSIC_DIR=\"$HOME\"\n"
      "XDG_VIDEOS_DIR=\"~/Videos\"\n"     // not a supported form
      "XDG_PICTURES_DIR=$HOME/Pictures\n"  // unquoted: not supported
      "XDG_BROKEN_DIR=\"$HOME/x\n"         // unterminated
      "# XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
      "XDG_DOWNLOAD_DIR=\"/srv/dl\"\n",
      std::string("/home/u"));
  // The whole map is compared, so an entry wrongly taken from a skipped line fails too. Keys lose
  // their XDG_ prefix and _DIR suffix.
  EXPECT_EQ(parsed, (std::map<std::string, std::string, std::less<>>{
                        {"DESKTOP", "/home/u/My \"Desk\""}, {"MUSIC", "/home/u"}, {"DOWNLOAD", "/srv/dl"}}));
  // "$HOME" entries need a home.
  EXPECT_EQ(dirs::parse_user_dirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt).size(), 0u);
}

// ---- resource folder ------------------------------------------------------------

class ResourceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and remove_all clears
    // what an earlier run with the same id may have left.
    root_ = std::filesystem::temp_directory_path() / ("lomira-path-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "usr/bin");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(ResourceFolder, InstalledBuildTreeAndBundle) {
  // The executable is never created; only its folder exists, so the lookup has to work from the
  // path.
  auto exe = root_ / "usr/bin/lomira-ai";
  EXPECT_EQ(dirs::resource_folder("linux", exe, "lomira-ai"), std::nullopt);  // not installed there
  std::filesystem::create_directories(root_ / "usr/share/lomira-ai");
  // The result has its symbolic links resolved, so the expected path needs the same: on macOS the
  // temporary folder usually lies behind the link /var. canonical() requires the folder to exist,
  // which SetUp has seen to.
  auto canonical_root = std::filesystem::canonical(root_).string();
  EXPECT_EQ(dirs::resource_folder("linux", exe, "lomira-ai"), canonical_root + "/usr/share/lomira-ai");

  // A bundle: Contents/MacOS/exe -> Contents/Resources.
  std::filesystem::create_directories(root_ / "A.app/Contents/MacOS");
  std::filesystem::create_directories(root_ / "A.app/Contents/Resources");
  EXPECT_EQ(dirs::resource_folder("macos", root_ / "A.app/Contents/MacOS/a", "lomira-ai"),
            canonical_root + "/A.app/Contents/Resources");

  // A CMake build tree: the executable's own directory.
  std::filesystem::create_directories(root_ / "build");
  // CMakeCache.txt beside the executable marks a build tree on both systems. The temporary stream
  // closes at the end of the statement, so the file is complete before the lookup.
  std::ofstream(root_ / "build/CMakeCache.txt") << "# cache\n";
  for (const char* os : {"linux", "macos"})
    EXPECT_EQ(dirs::resource_folder(os, root_ / "build/lomira-ai", "lomira-ai"), canonical_root + "/build");
}

// ---- the module's commands ------------------------------------------------------

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer from
  // getenv. nullopt stands for a variable that was not set, which is not the same as an empty one.
  void set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Undone last first, because a variable set twice is saved twice. If HOME goes from its real
  // value to "/home/tester" and then to "", the reverse order ends at the real value; the forward
  // order would leave "/home/tester".
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class PathModule : public ::testing::Test {
 protected:
  // The members, module included, already exist when this body runs, so the commands must read the
  // environment when called and not when the module is made.
  PathModule() {
    env.set("HOME", "/home/tester");
    // The empty braces mean nullopt and unset the variable; otherwise a developer's own XDG
    // settings would change the expected paths.
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) env.set(v, {});
  }
  ~PathModule() override {
    platform.set_post_mode(test_support::FakePlatform::PostMode::Refuse);
    platform.discard_pending();
  }
  // Returns the value of a success and of an error alike, so an unexpected error shows up as a
  // mismatch with its message. Without an answer it returns null and leaves *failed untouched.
  nlohmann::json call(const std::string& command, nlohmann::json body, bool* failed = nullptr) {
    auto answer = runner.call(module, command, std::move(body));
    EXPECT_TRUE(answer) << command;
    if (!answer) return nullptr;
    if (failed) *failed = answer->error();
    return answer->value();
  }
  nlohmann::json failure(const std::string& command, nlohmann::json body) {
    bool failed = false;
    auto value = call(command, std::move(body), &failed);
    EXPECT_TRUE(failed) << command << " answered " << value;
    return value;
  }

  // Declared first and so destroyed last: the environment is restored only after the module and
  // the app are gone.
  ScopedEnv env;
  test_support::FakePlatform platform;
  AppState app{config::build_app_context("https://lomira.ai/"), platform, "test-key"};
  test_support::CommandRunner runner{app, platform};
  bridge::CommandModule module = make_path_module(app);
};

TEST_F(PathModule, ResolveDirectory) {
  using nlohmann::json;
  EXPECT_EQ(call("resolve_directory", {{"directory", 21}}), "/home/tester");
  // An absolute path replaces the directory, as in push().
  EXPECT_EQ(call("resolve_directory", {{"directory", 21}, {"path", "/etc/hosts"}}), "/etc/hosts");
  EXPECT_EQ(call("resolve_directory", {{"directory", 13}, {"path", "a/b"}}),
            "/home/tester/.config/org.lomira.ai.desktop/a/b");
  // A null path counts as no path given.
  EXPECT_EQ(call("resolve_directory", {{"directory", 2}, {"path", nullptr}}), "/home/tester/.cache");
  // The unit-test binary lives outside an installed tree and beside no CMake cache.
  EXPECT_EQ(failure("resolve_directory", {{"directory", 11}}), "unknown path");

  // Switched after the module was made, and the next call already uses it, so the table is chosen
  // for each call. Kind 19 exists on Linux but not in this table.
  platform.platform_data = &platform::macos_platform_data();
  EXPECT_EQ(call("resolve_directory", {{"directory", 13}, {"path", "a/b"}}),
            "/home/tester/Library/Application Support/org.lomira.ai.desktop/a/b");
  EXPECT_EQ(failure("resolve_directory", {{"directory", 19}}), "unknown path");
}

// Numbers are checked before they are narrowed to the kind, so the message shows -3 and
// 18446744073709551615 as sent, not wrapped to 16 bits. A wrong type and a missing key have
// messages of their own.
TEST_F(PathModule, ResolveDirectoryRefusals) {
  const std::string numbers =
      "expected one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23";
  const std::string prefix = "invalid args `directory` for command `resolve_directory`: ";
  EXPECT_EQ(failure("resolve_directory", {{"directory", 24}}), prefix + "invalid value: 24, " + numbers);
  EXPECT_EQ(failure("resolve_directory", {{"directory", 0}}), prefix + "invalid value: 0, " + numbers);
  EXPECT_EQ(failure("resolve_directory", {{"directory", -3}}), prefix + "invalid value: -3, " + numbers);
  EXPECT_EQ(failure("resolve_directory", {{"directory", 18446744073709551615ull}}),
            prefix + "invalid value: 18446744073709551615, " + numbers);
  EXPECT_EQ(failure("resolve_directory", {{"directory", "21"}}),
            prefix + "invalid type: string \"21\", expected u16");
  EXPECT_EQ(failure("resolve_directory", nlohmann::json::object()),
            prefix + "command resolve_directory missing required key directory");
  for (const char* path : {"../x", "a/../b", "a/..", "/.."})
    EXPECT_EQ(failure("resolve_directory", {{"directory", 21}, {"path", path}}),
              "invalid args `path` for command `resolve_directory`: cannot traverse directory, rewrite the path "
              "without the use of `../`")
        << path;
  // "..b" is an ordinary name, so the check must compare whole components and not search for two
  // dots.
  EXPECT_EQ(call("resolve_directory", {{"directory", 21}, {"path", "a/..b"}}), "/home/tester/a/..b");
}

// The expected value is asked from home_directory(), because the account running the tests differs
// between machines and may have no home. In that case the command must fail instead of answering
// with an empty path.
TEST_F(PathModule, HomeFromTheUserDatabaseWhenHomeIsEmpty) {
  env.set("HOME", "");
  auto home = directories::home_directory();
  bool failed = false;
  auto result = call("resolve_directory", {{"directory", 21}}, &failed);
  if (home) {
    EXPECT_EQ(result, *home);
  } else {
    EXPECT_TRUE(failed);
    EXPECT_EQ(result, "unknown path");
  }
}

// A failed operation answers with its bare message, while a bad argument is reported with the
// names of the key and the command in front.
TEST_F(PathModule, TextCommands) {
  using nlohmann::json;
  EXPECT_EQ(call("join", {{"paths", {"a/", "../b"}}}), "b");
  EXPECT_EQ(call("normalize", {{"path", "a//b/./c/"}}), "a/b/c/");
  EXPECT_EQ(call("dirname", {{"path", "a/b"}}), "a");
  EXPECT_EQ(failure("dirname", {{"path", "/"}}), "path does not have a parent");
  EXPECT_EQ(failure("extname", {{"path", ".profile"}}), "path does not have an extension");
  EXPECT_EQ(call("basename", {{"path", "a/b.txt"}, {"ext", ".txt"}}), "b");
  EXPECT_EQ(failure("basename", {{"path", ".."}}), "path does not have a basename");
  EXPECT_EQ(call("is_absolute", {{"path", "/a"}}), true);
  auto cwd = std::filesystem::current_path().string();
  // json::array() is spelled out because empty braces would not make an empty array. With no
  // elements, resolve answers with the current directory of the process.
  EXPECT_EQ(call("resolve", {{"paths", json::array()}}), cwd);
  EXPECT_EQ(call("resolve", {{"paths", {"x", "../y", "./z/"}}}), cwd + "/y/z");
  // One element of the wrong type refuses the whole list, and the message names the key but not
  // the position.
  EXPECT_EQ(failure("join", {{"paths", {"a", 1}}}),
            "invalid args `paths` for command `join`: invalid type: integer `1`, expected a string");
  EXPECT_EQ(failure("join", {{"paths", "a"}}),
            "invalid args `paths` for command `join`: invalid type: string \"a\", expected a sequence");
  EXPECT_EQ(failure("basename", {{"path", "a"}, {"ext", 5}}),
            "invalid args `ext` for command `basename`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(failure("normalize", json::object()),
            "invalid args `path` for command `normalize`: command normalize missing required key path");
}

}  // namespace
}  // namespace lomira::commands
