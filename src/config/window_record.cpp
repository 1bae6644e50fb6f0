#include "config/window_record.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace lomira::config {

const std::array<const char*, 57> kWindowRecordKeys = {
    "label", "create", "url", "userAgent", "dragDropEnabled", "center", "x", "y", "width", "height",
    "minWidth", "minHeight", "maxWidth", "maxHeight", "preventOverflow", "resizable", "maximizable",
    "minimizable", "closable", "title", "fullscreen", "focus", "focusable", "transparent", "maximized",
    "visible", "decorations", "alwaysOnBottom", "alwaysOnTop", "visibleOnAllWorkspaces",
    "contentProtected", "skipTaskbar", "windowClassname", "theme", "titleBarStyle",
    "trafficLightPosition", "hiddenTitle", "acceptFirstMouse", "tabbingIdentifier",
    "additionalBrowserArgs", "shadow", "windowEffects", "incognito", "parent", "proxyUrl",
    "zoomHotkeysEnabled", "browserExtensionsEnabled", "useHttpsScheme", "devtools", "backgroundColor",
    "backgroundThrottling", "javascriptDisabled", "allowLinkPreview", "disableInputAccessoryView",
    "dataDirectory", "dataStoreIdentifier", "scrollBarStyle"};

namespace {

using nlohmann::json;

[[noreturn]] void bad(const char* key, const char* expected) {
  throw std::invalid_argument(std::string("invalid type for key `") + key + "`: expected " + expected);
}

void read(const json& o, const char* key, bool& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  if (!it->is_boolean()) bad(key, "a boolean");
  out = it->get<bool>();
}
void read(const json& o, const char* key, double& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  if (!it->is_number()) bad(key, "a number");
  out = it->get<double>();
}
void read(const json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  if (!it->is_string()) bad(key, "a string");
  out = it->get<std::string>();
}
template <class T>
void read(const json& o, const char* key, std::optional<T>& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return;
  T value{};
  read(o, key, value);
  out = value;
}

RgbaColor read_color(const json& v, const char* key) {
  // [r, g, b, a] with a optional, or "#rrggbb[aa]"
  RgbaColor c{0, 0, 0, 255};
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    std::uint8_t* parts[] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number_unsigned() || v[i].get<std::uint64_t>() > 255) bad(key, "a color");
      *parts[i] = static_cast<std::uint8_t>(v[i].get<std::uint64_t>());
    }
    return c;
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) bad(key, "a color");
    auto byte = [&](std::size_t i) {
      std::size_t pos = 0;
      unsigned long n = std::stoul(s.substr(i, 2), &pos, 16);
      if (pos != 2) bad(key, "a color");
      return static_cast<std::uint8_t>(n);
    };
    try {
      c.r = byte(0), c.g = byte(2), c.b = byte(4);
      if (s.size() == 8) c.a = byte(6);
    } catch (const std::logic_error&) {
      bad(key, "a color");
    }
    return c;
  }
  bad(key, "a color");
}

template <class E>
E read_enum(const json& v, const char* key, std::initializer_list<std::pair<const char*, E>> names) {
  if (v.is_string())
    for (auto& [name, value] : names)
      if (v.get<std::string>() == name) return value;
  bad(key, "one of the known names");
}

std::optional<url::Url> read_url(const json& v, const char* key) {
  if (!v.is_string()) bad(key, "a URL");
  auto parsed = url::parse(v.get<std::string>());
  if (!parsed) bad(key, "a URL");
  return parsed;
}

}  // namespace

WindowRecord window_record_from_json(const json& o) {
  if (!o.is_object()) throw std::invalid_argument("a window record must be an object");
  WindowRecord r;
  read(o, "label", r.label);
  read(o, "create", r.create);
  if (auto it = o.find("url"); it != o.end()) {
    if (!it->is_string()) bad("url", "a string");
    std::string text = it->get<std::string>();
    auto parsed = url::parse(text);
    if (parsed && (parsed->scheme() == "http" || parsed->scheme() == "https")) {
      r.url.kind = PageAddress::Kind::External;
      r.url.url = parsed;
    } else if (parsed) {
      r.url.kind = PageAddress::Kind::CustomScheme;
      r.url.url = parsed;
    } else {
      r.url.kind = PageAddress::Kind::AppPath;
      r.url.path = text;
    }
  }
  read(o, "userAgent", r.user_agent);
  read(o, "dragDropEnabled", r.drag_drop_enabled);
  read(o, "center", r.center);
  read(o, "x", r.x);
  read(o, "y", r.y);
  read(o, "width", r.width);
  read(o, "height", r.height);
  read(o, "minWidth", r.min_width);
  read(o, "minHeight", r.min_height);
  read(o, "maxWidth", r.max_width);
  read(o, "maxHeight", r.max_height);
  if (auto it = o.find("preventOverflow"); it != o.end() && !it->is_null()) {
    if (it->is_boolean()) {
      r.prevent_overflow = it->get<bool>();
    } else if (it->is_object() && it->value("width", json()).is_number_unsigned() &&
               it->value("height", json()).is_number_unsigned()) {
      r.prevent_overflow = PreventOverflowMargin{(*it)["width"].get<std::uint32_t>(),
                                                 (*it)["height"].get<std::uint32_t>()};
    } else {
      bad("preventOverflow", "a boolean or a margin");
    }
  }
  read(o, "resizable", r.resizable);
  read(o, "maximizable", r.maximizable);
  read(o, "minimizable", r.minimizable);
  read(o, "closable", r.closable);
  read(o, "title", r.title);
  read(o, "fullscreen", r.fullscreen);
  read(o, "focus", r.focus);
  read(o, "focusable", r.focusable);
  read(o, "transparent", r.transparent);
  read(o, "maximized", r.maximized);
  read(o, "visible", r.visible);
  read(o, "decorations", r.decorations);
  read(o, "alwaysOnBottom", r.always_on_bottom);
  read(o, "alwaysOnTop", r.always_on_top);
  read(o, "visibleOnAllWorkspaces", r.visible_on_all_workspaces);
  read(o, "contentProtected", r.content_protected);
  read(o, "skipTaskbar", r.skip_taskbar);
  read(o, "windowClassname", r.window_classname);
  if (auto it = o.find("theme"); it != o.end() && !it->is_null())
    r.theme = read_enum<WindowTheme>(*it, "theme", {{"light", WindowTheme::Light}, {"dark", WindowTheme::Dark}});
  if (auto it = o.find("titleBarStyle"); it != o.end())
    r.title_bar_style = read_enum<TitleBarMode>(
        *it, "titleBarStyle",
        {{"Visible", TitleBarMode::Visible}, {"Transparent", TitleBarMode::Transparent}, {"Overlay", TitleBarMode::Overlay}});
  if (auto it = o.find("trafficLightPosition"); it != o.end() && !it->is_null()) {
    PositionRecord p;
    read(*it, "x", p.x);
    read(*it, "y", p.y);
    r.traffic_light_position = p;
  }
  read(o, "hiddenTitle", r.hidden_title);
  read(o, "acceptFirstMouse", r.accept_first_mouse);
  read(o, "tabbingIdentifier", r.tabbing_identifier);
  read(o, "additionalBrowserArgs", r.additional_browser_args);
  read(o, "shadow", r.shadow);
  if (auto it = o.find("windowEffects"); it != o.end() && !it->is_null()) {
    WindowEffects e;
    if (!it->is_object() || !it->contains("effects") || !(*it)["effects"].is_array()) bad("windowEffects", "an effects record");
    for (auto& name : (*it)["effects"]) {
      if (!name.is_string()) bad("windowEffects", "an effects record");
      e.effects.push_back(name.get<std::string>());
    }
    read(*it, "state", e.state);
    read(*it, "radius", e.radius);
    if (auto c = it->find("color"); c != it->end() && !c->is_null()) e.color = read_color(*c, "windowEffects");
    r.window_effects = e;
  }
  read(o, "incognito", r.incognito);
  read(o, "parent", r.parent);
  if (auto it = o.find("proxyUrl"); it != o.end() && !it->is_null()) r.proxy_url = read_url(*it, "proxyUrl");
  read(o, "zoomHotkeysEnabled", r.zoom_hotkeys_enabled);
  read(o, "browserExtensionsEnabled", r.browser_extensions_enabled);
  read(o, "useHttpsScheme", r.use_https_scheme);
  read(o, "devtools", r.devtools);
  if (auto it = o.find("backgroundColor"); it != o.end() && !it->is_null())
    r.background_color = read_color(*it, "backgroundColor");
  if (auto it = o.find("backgroundThrottling"); it != o.end() && !it->is_null())
    r.background_throttling = read_enum<BackgroundThrottling>(
        *it, "backgroundThrottling",
        {{"disabled", BackgroundThrottling::Disabled}, {"suspend", BackgroundThrottling::Suspend},
         {"throttle", BackgroundThrottling::Throttle}});
  read(o, "javascriptDisabled", r.javascript_disabled);
  read(o, "allowLinkPreview", r.allow_link_preview);
  read(o, "disableInputAccessoryView", r.disable_input_accessory_view);
  read(o, "dataDirectory", r.data_directory);
  if (auto it = o.find("dataStoreIdentifier"); it != o.end() && !it->is_null()) {
    if (!it->is_array() || it->size() != 16) bad("dataStoreIdentifier", "16 bytes");
    std::array<std::uint8_t, 16> id{};
    for (std::size_t i = 0; i < 16; ++i) {
      if (!(*it)[i].is_number_unsigned() || (*it)[i].get<std::uint64_t>() > 255) bad("dataStoreIdentifier", "16 bytes");
      id[i] = static_cast<std::uint8_t>((*it)[i].get<std::uint64_t>());
    }
    r.data_store_identifier = id;
  }
  if (auto it = o.find("scrollBarStyle"); it != o.end())
    r.scroll_bar_style = read_enum<ScrollbarAppearance>(
        *it, "scrollBarStyle",
        {{"default", ScrollbarAppearance::Default}, {"fluentOverlay", ScrollbarAppearance::FluentOverlay}});
  return r;
}

bool is_valid_label(std::string_view label) {
  for (char c : label) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string window_label_in_use_message(std::string_view label) {
  return "a window with label `" + std::string(label) + "` already exists";
}
std::string webview_label_in_use_message(std::string_view label) {
  return "a webview with label `" + std::string(label) + "` already exists";
}

}  // namespace lomira::config
