// The desktop decisions made from the environment: where the store is, which
// instance owns it, the display system and the light or dark appearance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "desktop/colour_scheme.h"
#include "desktop/display_backend.h"
#include "desktop/instance.h"
#include "desktop/instance_lock.h"
#include "desktop/spelling.h"
#include "desktop/store.h"

namespace lomira::desktop {
namespace {

// Builds an environment lookup from a map, so that results do not depend on the real variables of
// the process. The lambda owns the map and so outlives the temporary it was made from. A name
// missing from the map gives nullopt, while one mapped to "" gives an empty string; several tests
// below depend on that difference.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Store, FoldersAreNamedByTheGivenNameUnderTheXdgFolders) {
  auto folders = store_folders("lomira-ai", env_of({{"HOME", "/home/u"}}));
  EXPECT_EQ(folders.data_dir, "/home/u/.local/share/lomira-ai");
  EXPECT_EQ(folders.cache_dir, "/home/u/.cache/lomira-ai");

  // The trailing slash of /c/ must not leave a doubled one in the result.
  folders = store_folders("lomira-ai", env_of({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c/"}}));
  EXPECT_EQ(folders.data_dir, "/d/lomira-ai");
  EXPECT_EQ(folders.cache_dir, "/c/lomira-ai");

  // Empty variables count as unset, as GLib has always taken them.
  folders = store_folders("x", env_of({{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}}));
  EXPECT_EQ(folders.data_dir, "/h/.local/share/x");
  EXPECT_EQ(folders.cache_dir, "/h/.cache/x");
}

// A non-empty bus address is enough by itself, even when no file exists. Without one, a socket
// named bus must exist in XDG_RUNTIME_DIR. In the last case the address is empty and no runtime
// folder is given, and DISPLAY does not stand in for either.
TEST(Instance, SessionBusOnlyWhereOneRunsAlready) {
  auto nothing_exists = [](const std::string&) { return false; };
  auto bus_socket = [](const std::string& path) { return path == "/run/user/1/bus"; };
  EXPECT_TRUE(session_bus_available(env_of({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/x"}}), nothing_exists));
  EXPECT_TRUE(session_bus_available(env_of({{"XDG_RUNTIME_DIR", "/run/user/1"}}), bus_socket));
  EXPECT_FALSE(session_bus_available(env_of({{"XDG_RUNTIME_DIR", "/run/user/1"}}), nothing_exists));
  EXPECT_FALSE(session_bus_available(env_of({{"DBUS_SESSION_BUS_ADDRESS", ""}, {"DISPLAY", ":0"}}), bus_socket));
}

// The folder is XDG_RUNTIME_DIR if set, then XDG_CACHE_HOME, then .cache under HOME; the file is
// the identifier with .lock added.
TEST(Instance, LockInTheRuntimeFolderElseThePerUserCache) {
  EXPECT_EQ(lock_path(runtime_folder(env_of({{"XDG_RUNTIME_DIR", "/run/user/7"}, {"HOME", "/h"}})), "org.a.b"),
            "/run/user/7/org.a.b.lock");
  EXPECT_EQ(lock_path(runtime_folder(env_of({{"HOME", "/h"}})), "org.a.b"), "/h/.cache/org.a.b.lock");
  EXPECT_EQ(lock_path(runtime_folder(env_of({{"HOME", "/h"}, {"XDG_CACHE_HOME", "/c"}})), "org.a.b"),
            "/c/org.a.b.lock");
}

TEST(Instance, OnlyLinuxKeepsALockFileTheSystemKeepsOneMacInstance) {
  // No XDG_RUNTIME_DIR, as on a Mac: Linux locks in the per-user cache.
  const EnvLookup env = env_of({{"HOME", "/h"}});
  EXPECT_EQ(instance_lock_path(platform::linux_platform_data(), env, "org.a.b"), "/h/.cache/org.a.b.lock");
  EXPECT_EQ(instance_lock_path(platform::macos_platform_data(), env, "org.a.b"), std::nullopt);
}

TEST(Instance, StoreTagsAreValidBusNameElementsAndTellStoresApart) {
  // The whole path counts, since these two differ only in a middle folder. The tag must also be
  // repeatable, or one store would go by two names.
  const std::string a = store_tag("/tmp/one/data/lomira-ai-testshell");
  const std::string b = store_tag("/tmp/two/data/lomira-ai-testshell");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, store_tag("/tmp/one/data/lomira-ai-testshell"));
  EXPECT_EQ(a.size(), 17u);
  // An element may not start with a digit, as org.1x below shows, so the tag cannot start with one
  // either.
  EXPECT_TRUE(is_valid_application_id("org.lomira.ai.desktop.testshell." + a));
  EXPECT_TRUE(is_valid_application_id("org.lomira.ai.desktop"));
  for (const char* bad : {"", "single", "org..x", "org.1x", "org.a b", "org.a/b", ".org.x", "org.x."})
    EXPECT_FALSE(is_valid_application_id(bad)) << bad;
  // Both elements are well formed; it is the 262 characters that exceed the 255 a bus name may
  // have.
  EXPECT_FALSE(is_valid_application_id("a." + std::string(260, 'b')));
}

TEST(InstanceLock, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
  // The process id keeps parallel runs apart. Neither folder level is made here, so acquire has to
  // create both.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("lomira-lock-test-" + std::to_string(getpid())) / "runtime";
  const std::string path = (folder / "org.x.y.lock").string();
  {
    InstanceLock first;
    ASSERT_EQ(first.acquire(path), InstanceLock::Result::Acquired);  // the folder is made
    // The mask compares only the 0777 part and leaves out bits such as setgid, which a new folder
    // can inherit from its parent.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Both holders live in one process. A lock that belongs to the process as a whole, such as a
    // POSIX fcntl record lock, would let the second one in.
    InstanceLock second;
    EXPECT_EQ(second.acquire(path), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.held());
  }
  // The end of the block destroyed first, which is what released the lock.
  InstanceLock again;
  EXPECT_EQ(again.acquire(path), InstanceLock::Result::Acquired);
  InstanceLock nowhere;
  // Folders cannot be created under /proc, not even by root. The result must differ from
  // HeldElsewhere, as no other instance is involved.
  EXPECT_EQ(nowhere.acquire("/proc/no-such-folder/x.lock"), InstanceLock::Result::Unavailable);
  std::filesystem::remove_all(folder.parent_path());
}

// x11 is forced only when there is a sign of Wayland (WAYLAND_DISPLAY or XDG_SESSION_TYPE), a
// non-empty DISPLAY and no GDK_BACKEND. nullopt leaves the choice to GDK.
TEST(DisplayBackend, WaylandSessionsRunThroughX11WhenAnXServerIsThere) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> backend;
  };
  const Case cases[] = {
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "x11"},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "x11"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},                    // no X server: Wayland it is
      {{{"DISPLAY", ":0"}}, std::nullopt},                                   // X11 session
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, std::nullopt},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"GDK_BACKEND", "wayland"}}, std::nullopt},  // the user's choice
      {{{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(forced_display_backend(env_of(c.env)), c.backend);
}

TEST(ColourScheme, ThePortalDecidesWhereItHasAPreference) {
  using platform::Theme;
  ColourSchemeSources s;
  s.theme_name = "Adwaita";
  EXPECT_EQ(decide_theme(s), Theme::Light);
  s.portal = kPortalPreferDark;
  EXPECT_EQ(decide_theme(s), Theme::Dark);
  s.theme_name = "Adwaita-dark";
  s.portal = kPortalPreferLight;
  EXPECT_EQ(decide_theme(s), Theme::Light);
  s.portal = kPortalNoPreference;  // no preference there: the toolkit's settings
  EXPECT_EQ(decide_theme(s), Theme::Dark);
  s.portal = 7;  // a value the portal does not define
  EXPECT_EQ(decide_theme(s), Theme::Dark);
}

TEST(ColourScheme, WithoutAPortalTheToolkitSettingsDecide) {
  using platform::Theme;
  ColourSchemeSources s;
  s.theme_name = "Adwaita";
  s.prefer_dark = true;
  EXPECT_EQ(decide_theme(s), Theme::Dark);
  // Switched off again so that only the theme name can give Dark below.
  s.prefer_dark = false;
  for (const char* name : {"Adwaita-dark", "Yaru-DARK", "Foo:Dark", "x-Dark"}) {
    s.theme_name = name;
    EXPECT_EQ(decide_theme(s), Theme::Dark) << name;
  }
  // A name counts as dark only when it ends in dark, in upper or lower case, after a - or a colon.
  // Dark alone has no separator, and Adwaita-darker goes on past the word.
  for (const char* name : {"Adwaita", "darkness", "Dark", "Adwaita-darker", "HighContrast"}) {
    s.theme_name = name;
    EXPECT_EQ(decide_theme(s), Theme::Light) << name;
  }
  // GTK_THEME overrides the theme name and its variant, as GTK does.
  s.theme_name = "Adwaita";
  s.gtk_theme_env = "Adwaita:dark";
  EXPECT_EQ(decide_theme(s), Theme::Dark);
  // Even without a variant the variable wins, so the -dark in the theme name has no effect.
  s.gtk_theme_env = "Adwaita";
  s.theme_name = "Adwaita-dark";
  EXPECT_EQ(decide_theme(s), Theme::Light);
}

}  // namespace
}  // namespace lomira::desktop

namespace lomira::desktop {
namespace {

// A name is cut down to language and country, so de_DE.ISO-8859-15@euro becomes de_DE, and is
// looked up among the dictionaries. Failing that, another dictionary of the same language serves:
// de_CH ends at de_DE. A language adds one dictionary only, so en after en_US does not bring in
// en_GB, and the order of the names is kept.
TEST(Spelling, LocaleNamesPickTheDictionariesThatExist) {
  using List = std::vector<std::string>;
  const List installed = {"en_US", "en_GB", "de_DE", "de_AT", "fr", "pt_BR"};
  struct Case {
    const char* what;
    List locale_names;
    List dictionaries;
    List expected;
  };
  // C at the end of a list has no effect once another name gives a language, which is why ja_JP
  // yields nothing. When no name gives one, all dictionaries come back sorted and without repeats:
  // en_US, de_DE, en_US becomes de_DE, en_US.
  const Case cases[] = {
      // GLib's list for LANG=en_US.UTF-8.
      {"own country", {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, installed, {"en_US"}},
      {"second country", {"en_GB.UTF-8", "en_GB", "en", "C"}, installed, {"en_GB"}},
      // Swiss German without its dictionary: German as written in Germany.
      {"sibling by language", {"de_CH.UTF-8", "de_CH", "de.UTF-8", "de", "C"}, installed, {"de_DE"}},
      {"no main country", {"pt_PT", "pt", "C"}, installed, {"pt_BR"}},
      {"bare language dictionary", {"fr_FR.UTF-8", "fr_FR", "fr", "C"}, installed, {"fr"}},
      // LANGUAGE=de_AT:en:fr, in that order.
      {"several", {"de_AT", "de", "en", "fr", "C"}, installed, {"de_AT", "en_US", "fr"}},
      {"modifier and codeset", {"de_DE.ISO-8859-15@euro", "de_DE@euro", "C"}, installed, {"de_DE"}},
      {"repeats once", {"en_US", "en_US.utf8", "en"}, installed, {"en_US"}},
      // A language with no dictionary gets no checking, not another language's.
      {"no dictionary for the language", {"ja_JP.UTF-8", "ja_JP", "ja", "C"}, installed, {}},
      // No language in the locale: whatever dictionaries there are.
      {"C locale", {"C.UTF-8", "C"}, {"en_US", "de_DE", "en_US"}, {"de_DE", "en_US"}},
      {"POSIX and empty", {"POSIX", ""}, {"en_US"}, {"en_US"}},
      {"no dictionaries at all", {"en_US.UTF-8", "en_US", "en", "C"}, {}, {}},
      {"nothing anywhere", {"C"}, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(spelling_languages(c.locale_names, c.dictionaries), c.expected) << c.what;
}

}  // namespace
}  // namespace lomira::desktop
