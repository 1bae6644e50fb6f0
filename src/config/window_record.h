#pragma once
// WindowRecord: one window and the web view that fills it. Sizes and positions
// are logical pixels. Each field's comment gives its place and, where it differs
// from the field's name, its key in the record's JSON form.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>


#include "base/url.h"

namespace lomira::config {

struct RgbaColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const RgbaColor&) const = default;
};

// Where the web view starts: an external URL, a path served by the application
// itself, or a URL on one of the application's custom schemes.
struct PageAddress {
  enum class Kind { External, AppPath, CustomScheme };
  Kind kind = Kind::AppPath;
  std::string path = "index.html";  // AppPath
  std::optional<url::Url> url;      // External, CustomScheme
};

enum class WindowTheme { Light, Dark };
enum class TitleBarMode { Visible, Transparent, Overlay };
enum class ScrollbarAppearance { Default, FluentOverlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };

struct PreventOverflowMargin {
  std::uint32_t width = 0, height = 0;
};
// false: off; true: zero margin; or a margin.
using PreventOverflow = std::variant<bool, PreventOverflowMargin>;

struct PositionRecord {
  double x = 0, y = 0;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;  // "followsWindowActiveState", "active", "inactive"
  std::optional<double> radius;
  std::optional<RgbaColor> color;
};

// The generic title of a record that sets none.
inline constexpr const char* kDefaultWindowTitle = "lomira shell app";

struct WindowRecord {
  std::string label = "main";                              // 0
  bool create = true;                                      // 1
  PageAddress url;                                         // 2
  std::optional<std::string> user_agent;                   // 3  userAgent
  bool drag_drop_enabled = true;                           // 4  dragDropEnabled
  bool center = false;                                     // 5
  std::optional<double> x;                                 // 6
  std::optional<double> y;                                 // 7
  double width = 800;                                      // 8
  double height = 600;                                     // 9
  std::optional<double> min_width;                         // 10 minWidth
  std::optional<double> min_height;                        // 11 minHeight
  std::optional<double> max_width;                         // 12 maxWidth
  std::optional<double> max_height;                        // 13 maxHeight
  std::optional<PreventOverflow> prevent_overflow;         // 14 preventOverflow
  bool resizable = true;                                   // 15
  bool maximizable = true;                                 // 16
  bool minimizable = true;                                 // 17
  bool closable = true;                                    // 18
  std::string title = kDefaultWindowTitle;                 // 19
  bool fullscreen = false;                                 // 20
  bool focus = true;                                       // 21
  bool focusable = true;                                   // 22
  bool transparent = false;                                // 23 (no effect on Linux or macOS here)
  bool maximized = false;                                  // 24
  bool visible = true;                                     // 25
  bool decorations = true;                                 // 26
  bool always_on_bottom = false;                           // 27 alwaysOnBottom
  bool always_on_top = false;                              // 28 alwaysOnTop
  bool visible_on_all_workspaces = false;                  // 29 visibleOnAllWorkspaces
  bool content_protected = false;                          // 30 contentProtected
  bool skip_taskbar = false;                               // 31 skipTaskbar
  std::optional<std::string> window_classname;             // 32 windowClassname
  std::optional<WindowTheme> theme;                        // 33
  TitleBarMode title_bar_style = TitleBarMode::Visible;    // 34 titleBarStyle
  std::optional<PositionRecord> traffic_light_position;    // 35 trafficLightPosition
  bool hidden_title = false;                               // 36 hiddenTitle
  bool accept_first_mouse = false;                         // 37 acceptFirstMouse
  std::optional<std::string> tabbing_identifier;           // 38 tabbingIdentifier
  std::optional<std::string> additional_browser_args;      // 39 additionalBrowserArgs
  bool shadow = true;                                      // 40
  std::optional<WindowEffects> window_effects;             // 41 windowEffects
  bool incognito = false;                                  // 42
  std::optional<std::string> parent;                       // 43
  std::optional<url::Url> proxy_url;                       // 44 proxyUrl
  bool zoom_hotkeys_enabled = false;                       // 45 zoomHotkeysEnabled
  bool browser_extensions_enabled = false;                 // 46 browserExtensionsEnabled
  bool use_https_scheme = false;                           // 47 useHttpsScheme
  std::optional<bool> devtools;                            // 48
  std::optional<RgbaColor> background_color;               // 49 backgroundColor
  std::optional<BackgroundThrottling> background_throttling;  // 50 backgroundThrottling
  bool javascript_disabled = false;                        // 51 javascriptDisabled
  bool allow_link_preview = true;                          // 52 allowLinkPreview
  bool disable_input_accessory_view = false;               // 53 disableInputAccessoryView
  std::optional<std::string> data_directory;               // 54 dataDirectory
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;  // 55 dataStoreIdentifier
  ScrollbarAppearance scroll_bar_style = ScrollbarAppearance::Default;  // 56 scrollBarStyle
};

// Window labels may hold only ASCII letters, digits, "-", "/", ":" and "_".
bool is_valid_label(std::string_view label);
inline constexpr const char* kInvalidWindowLabelMessage =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
std::string window_label_in_use_message(std::string_view label);   // "a window with label `x` already exists"
std::string webview_label_in_use_message(std::string_view label);  // "a webview with label `x` already exists"

}  // namespace lomira::config
