/*
 * Chooses the light or dark theme from several desktop settings, taking the first source that
 * gives an answer. The order of the tests in decide_theme is the order of precedence.
 */
#include "desktop/colour_scheme.h"

namespace lomira::desktop {
namespace {

// Only the text is folded to lower case, so the suffix must be given in lower case.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

bool names_dark_variant(std::string_view theme_name) {
  return ends_with_ignoring_case(theme_name, "-dark") || ends_with_ignoring_case(theme_name, ":dark");
}

platform::Theme decide_theme(const ColourSchemeSources& s) {
  // An unset portal value equals neither constant and falls through, as does any other number.
  if (s.portal == kPortalPreferDark) return platform::Theme::Dark;
  if (s.portal == kPortalPreferLight) return platform::Theme::Light;
  // No portal, or no preference there: the toolkit's settings.
  if (s.gtk_theme_env && !s.gtk_theme_env->empty())
    return names_dark_variant(*s.gtk_theme_env) ? platform::Theme::Dark : platform::Theme::Light;
  // Reached only when GTK_THEME is unset or empty; otherwise its name alone decides, even against
  // prefer_dark.
  if (s.prefer_dark || names_dark_variant(s.theme_name)) return platform::Theme::Dark;
  return platform::Theme::Light;
}

}  // namespace lomira::desktop
