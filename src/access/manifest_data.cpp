/*
 * Turns a table of command names into permission manifests, and supplies the one grant that
 * selects from them. Each module contributes a list of snake-case commands and a list of default
 * references; a single table ties the two lists to the module's key. build_manifests walks such a
 * table and generates an allow and a deny rule per command, while the default references are
 * copied as written. Those references must therefore be spelled exactly as allow_identifier would
 * spell them. The manifests and the grant then serve as input to the derivation of the resolved
 * tables.
 */
#include "access/manifest_data.h"

#include <array>

#include "access/errors.h"

namespace lomira::access {
namespace {

using namespace std::string_view_literals;

// ---- core ------------------------------------------------------------------
constexpr std::array<std::string_view, 0> kCoreCommands{};
// This set holds no rules of its own, only the default sets of nine other manifests: in
// "core:path:default" the manifest key is "core:path" and the identifier "default". "log" is not
// among them, so a grant of "core:default" alone does not reach the log command.
constexpr std::array kCoreDefault{
    "core:path:default"sv, "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv, "core:app:default"sv, "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv, "core:tray:default"sv,
};

// ---- core:app --------------------------------------------------------------
constexpr std::array kAppCommands{
    "app_hide"sv, "app_show"sv, "bundle_type"sv, "default_window_icon"sv,
    "fetch_data_store_identifiers"sv, "identifier"sv, "name"sv, "register_listener"sv,
    "remove_data_store"sv, "remove_listener"sv, "set_app_theme"sv, "set_dock_visibility"sv,
    "shell_version"sv, "version"sv,
};
// Seven of the fourteen commands. Hiding and showing the application, the default window icon, the
// data store commands, the theme and the dock visibility have rules too, but a grant must name
// those rules itself.
constexpr std::array kAppDefault{
    "allow-version"sv, "allow-name"sv, "allow-shell-version"sv, "allow-identifier"sv,
    "allow-bundle-type"sv, "allow-register-listener"sv, "allow-remove-listener"sv,
};

// ---- core:event ------------------------------------------------------------
constexpr std::array kEventCommands{"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
// Covers all four commands, so a new event command needs an entry here as well if it is to be on
// by default; nothing derives this list from the one above.
constexpr std::array kEventDefault{
    "allow-listen"sv, "allow-unlisten"sv, "allow-emit"sv, "allow-emit-to"sv,
};

// ---- core:image ------------------------------------------------------------
constexpr std::array kImageCommands{
    "from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv,
};
// A bare identifier is looked up in its own manifest, so "allow-new" here is a different rule from
// the "allow-new" of the menu and tray manifests.
constexpr std::array kImageDefault{
    "allow-new"sv, "allow-from-bytes"sv, "allow-from-path"sv, "allow-rgba"sv, "allow-size"sv,
};

// ---- core:menu -------------------------------------------------------------
constexpr std::array kMenuCommands{
    "append"sv, "create_default"sv, "get"sv, "insert"sv, "is_checked"sv, "is_enabled"sv,
    "items"sv, "new"sv, "popup"sv, "prepend"sv, "remove"sv, "remove_at"sv,
    "set_accelerator"sv, "set_as_app_menu"sv, "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv, "set_as_windows_menu_for_nsapp"sv, "set_checked"sv,
    "set_enabled"sv, "set_icon"sv, "set_text"sv, "text"sv,
};
// All 22 commands, in a different order from the command list. "allow-set-as-window-menu" and
// "allow-set-as-windows-menu-for-nsapp" belong to two separate commands, so neither entry can
// stand in for the other.
constexpr std::array kMenuDefault{
    "allow-new"sv, "allow-append"sv, "allow-prepend"sv, "allow-insert"sv, "allow-remove"sv,
    "allow-remove-at"sv, "allow-items"sv, "allow-get"sv, "allow-popup"sv,
    "allow-create-default"sv, "allow-set-as-app-menu"sv, "allow-set-as-window-menu"sv,
    "allow-text"sv, "allow-set-text"sv, "allow-is-enabled"sv, "allow-set-enabled"sv,
    "allow-set-accelerator"sv, "allow-set-as-windows-menu-for-nsapp"sv,
    "allow-set-as-help-menu-for-nsapp"sv, "allow-is-checked"sv, "allow-set-checked"sv,
    "allow-set-icon"sv,
};

// ---- core:path -------------------------------------------------------------
constexpr std::array kPathCommands{
    "basename"sv, "dirname"sv, "extname"sv, "is_absolute"sv, "join"sv, "normalize"sv,
    "resolve"sv, "resolve_directory"sv,
};
// All eight commands are on by default.
constexpr std::array kPathDefault{
    "allow-resolve-directory"sv, "allow-resolve"sv, "allow-normalize"sv, "allow-join"sv,
    "allow-dirname"sv, "allow-extname"sv, "allow-basename"sv, "allow-is-absolute"sv,
};

// ---- core:resources --------------------------------------------------------
constexpr std::array kResourcesCommands{"close"sv};
constexpr std::array kResourcesDefault{"allow-close"sv};

// ---- core:tray -------------------------------------------------------------
constexpr std::array kTrayCommands{
    "get_by_id"sv, "new"sv, "remove_by_id"sv, "set_icon"sv, "set_icon_as_template"sv,
    "set_menu"sv, "set_show_menu_on_left_click"sv, "set_temp_dir_path"sv, "set_title"sv,
    "set_tooltip"sv, "set_visible"sv,
};
// All eleven commands are on by default. Several identifiers, such as "allow-set-icon", also occur
// in the menu and window manifests, which is no clash because identifiers are unique within one
// manifest only.
constexpr std::array kTrayDefault{
    "allow-new"sv, "allow-get-by-id"sv, "allow-remove-by-id"sv, "allow-set-icon"sv,
    "allow-set-menu"sv, "allow-set-tooltip"sv, "allow-set-title"sv, "allow-set-visible"sv,
    "allow-set-temp-dir-path"sv, "allow-set-icon-as-template"sv,
    "allow-set-show-menu-on-left-click"sv,
};

// ---- core:webview ----------------------------------------------------------
constexpr std::array kWebviewCommands{
    "clear_all_browsing_data"sv, "create_webview"sv, "create_webview_window"sv,
    "get_all_webviews"sv, "internal_toggle_devtools"sv, "print"sv, "reparent"sv,
    "set_webview_auto_resize"sv, "set_webview_background_color"sv, "set_webview_focus"sv,
    "set_webview_position"sv, "set_webview_size"sv, "set_webview_zoom"sv, "webview_close"sv,
    "webview_hide"sv, "webview_position"sv, "webview_show"sv, "webview_size"sv,
};
// Four of eighteen commands: three queries and the devtools toggle. Creating, closing, moving or
// resizing a web view needs a grant that names the rule.
constexpr std::array kWebviewDefault{
    "allow-get-all-webviews"sv, "allow-webview-position"sv, "allow-webview-size"sv,
    "allow-internal-toggle-devtools"sv,
};

// ---- core:window -----------------------------------------------------------
constexpr std::array kWindowCommands{
    "available_monitors"sv, "center"sv, "close"sv, "create"sv, "current_monitor"sv,
    "cursor_position"sv, "destroy"sv, "get_all_windows"sv, "hide"sv, "inner_position"sv,
    "inner_size"sv, "internal_toggle_maximize"sv, "is_always_on_top"sv, "is_closable"sv,
    "is_decorated"sv, "is_enabled"sv, "is_focused"sv, "is_fullscreen"sv, "is_maximizable"sv,
    "is_maximized"sv, "is_minimizable"sv, "is_minimized"sv, "is_resizable"sv, "is_visible"sv,
    "maximize"sv, "minimize"sv, "monitor_from_point"sv, "outer_position"sv, "outer_size"sv,
    "primary_monitor"sv, "request_user_attention"sv, "scale_factor"sv,
    "set_always_on_bottom"sv, "set_always_on_top"sv, "set_background_color"sv,
    "set_badge_count"sv, "set_badge_label"sv, "set_closable"sv, "set_content_protected"sv,
    "set_cursor_grab"sv, "set_cursor_icon"sv, "set_cursor_position"sv,
    "set_cursor_visible"sv, "set_decorations"sv, "set_effects"sv, "set_enabled"sv,
    "set_focus"sv, "set_focusable"sv, "set_fullscreen"sv, "set_icon"sv,
    "set_ignore_cursor_events"sv, "set_max_size"sv, "set_maximizable"sv, "set_min_size"sv,
    "set_minimizable"sv, "set_overlay_icon"sv, "set_position"sv, "set_progress_bar"sv,
    "set_resizable"sv, "set_shadow"sv, "set_simple_fullscreen"sv, "set_size"sv,
    "set_size_constraints"sv, "set_skip_taskbar"sv, "set_theme"sv, "set_title"sv,
    "set_title_bar_style"sv, "set_visible_on_all_workspaces"sv, "show"sv,
    "start_dragging"sv, "start_resize_dragging"sv, "theme"sv, "title"sv,
    "toggle_maximize"sv, "unmaximize"sv, "unminimize"sv,
};
// Queries about windows, monitors, cursor and theme, plus one command that changes something:
// internal_toggle_maximize. The plain toggle_maximize is a separate command and stays outside the
// set.
constexpr std::array kWindowDefault{
    "allow-get-all-windows"sv, "allow-scale-factor"sv, "allow-inner-position"sv,
    "allow-outer-position"sv, "allow-inner-size"sv, "allow-outer-size"sv,
    "allow-is-fullscreen"sv, "allow-is-minimized"sv, "allow-is-maximized"sv,
    "allow-is-focused"sv, "allow-is-decorated"sv, "allow-is-resizable"sv,
    "allow-is-maximizable"sv, "allow-is-minimizable"sv, "allow-is-closable"sv,
    "allow-is-visible"sv, "allow-is-enabled"sv, "allow-title"sv, "allow-current-monitor"sv,
    "allow-primary-monitor"sv, "allow-monitor-from-point"sv, "allow-available-monitors"sv,
    "allow-cursor-position"sv, "allow-theme"sv, "allow-is-always-on-top"sv,
    "allow-internal-toggle-maximize"sv,
};

// ---- log -------------------------------------------------------------------
constexpr std::array kLogCommands{"log"sv};
constexpr std::array kLogDefault{"allow-log"sv};

// The size is written out, so a new manifest needs a larger number as well as a row. Too many rows
// do not compile, but too few leave value-initialised rows with an empty key at the end.
const std::array<ManifestDecl, 11> kManifests{{
    {"core", kCoreCommands, kCoreDefault},
    {"core:app", kAppCommands, kAppDefault},
    {"core:event", kEventCommands, kEventDefault},
    {"core:image", kImageCommands, kImageDefault},
    {"core:menu", kMenuCommands, kMenuDefault},
    {"core:path", kPathCommands, kPathDefault},
    {"core:resources", kResourcesCommands, kResourcesDefault},
    {"core:tray", kTrayCommands, kTrayDefault},
    {"core:webview", kWebviewCommands, kWebviewDefault},
    {"core:window", kWindowCommands, kWindowDefault},
    {"log", kLogCommands, kLogDefault},
}};

// Only underscores change: "allow-" with "set_dock_visibility" gives "allow-set-dock-visibility".
// The prefix is copied unaltered.
std::string hyphenated(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  for (char c : command) id.push_back(c == '_' ? '-' : c);
  return id;
}

}  // namespace

// The span views an array with static storage, so callers may keep it for as long as the program
// runs.
std::span<const ManifestDecl> manifest_declarations() { return kManifests; }

// The web view patterns stay empty, so the grant applies through the window label: a web view
// inside "main" is covered whatever its own label.
Capability default_capability() {
  Capability grant;
  grant.identifier = "default";
  grant.permissions = {"core:default"};
  grant.context = GrantContext::local();
  grant.windows = {"main"};
  return grant;
}

std::string allow_identifier(std::string_view command) { return hyphenated("allow-", command); }
std::string deny_identifier(std::string_view command) { return hyphenated("deny-", command); }

// The result owns copies of every string it takes from the declarations, so these need not outlive
// the call. Scopes, platform lists and permission_sets are left unset.
ManifestMap build_manifests(std::span<const ManifestDecl> declarations) {
  ManifestMap manifests;
  for (const ManifestDecl& decl : declarations) {
    AccessManifest manifest;
    for (std::string_view command : decl.commands) {
      PermissionRule allow;
      allow.identifier = allow_identifier(command);
      // Each rule fills one side only; the allow rule's deny list stays empty, and the reverse
      // holds for the deny rule below.
      allow.commands.allow.emplace_back(command);
      PermissionRule deny;
      deny.identifier = deny_identifier(command);
      deny.commands.deny.emplace_back(command);
      // Two commands that hyphenate alike ("a_b" and "a-b") would collide too.
      for (PermissionRule* rule : {&allow, &deny}) {
        // Copied first because the rule is moved in the next statement, while the identifier is
        // still needed for the error message.
        std::string id = rule->identifier;
        if (!manifest.permissions.emplace(id, std::move(*rule)).second) {
          throw AccessDataError("permission \"" + id + "\" declared twice in manifest \"" +
                                std::string(decl.key) + "\"");
        }
      }
    }
    PermissionBundle default_set;
    default_set.identifier = "default";
    // Declared order is kept and references are not resolved here: "core" comes first in the table
    // and names manifests that do not exist yet at that point.
    default_set.permissions.assign(decl.default_set.begin(), decl.default_set.end());
    manifest.default_set = std::move(default_set);
    // emplace leaves an existing entry in place and reports false, so a repeated key is detected
    // instead of replacing the earlier manifest.
    if (!manifests.emplace(std::string(decl.key), std::move(manifest)).second) {
      throw AccessDataError("manifest \"" + std::string(decl.key) + "\" declared twice");
    }
  }
  return manifests;
}

}  // namespace lomira::access
