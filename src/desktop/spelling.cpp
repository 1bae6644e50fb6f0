/*
 * Matches the desktop's locale names to the installed dictionaries, keeping the order of
 * preference. Each name is reduced to a language tag, then tried as an exact match, and only a
 * bare language goes on to a country guess. The dictionary list is sorted and freed of duplicates
 * first, which makes the last fallback predictable.
 */
#include "desktop/spelling.h"

#include <algorithm>
#include <map>

namespace lomira::desktop {
namespace {

// Languages whose usual country is not the one spelt like the language.
const std::map<std::string_view, std::string_view> kUsualCountry = {
    {"en", "US"}, {"cs", "CZ"}, {"da", "DK"}, {"el", "GR"}, {"nb", "NO"}, {"sv", "SE"}, {"uk", "UA"}, {"ca", "ES"},
};

std::string_view language_of(std::string_view tag) { return tag.substr(0, tag.find('_')); }

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string locale_language_tag(std::string_view locale_name) {
  // Without a "." or "@" the search gives npos, and substr then keeps the whole name.
  std::string_view tag = locale_name.substr(0, locale_name.find_first_of(".@"));
  if (tag == "C" || tag == "POSIX") return "";
  std::string out(tag);
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names,
                                            const std::vector<std::string>& dictionaries) {
  std::vector<std::string> sorted = dictionaries;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

  std::vector<std::string> chosen;
  bool any_language = false;
  auto has_language = [&](std::string_view language) {
    return std::any_of(chosen.begin(), chosen.end(), [&](const std::string& d) { return language_of(d) == language; });
  };
  for (const std::string& name : locale_names) {
    const std::string tag = locale_language_tag(name);
    if (tag.empty()) continue;
    any_language = true;
    if (contains(sorted, tag)) {
      if (!contains(chosen, tag)) chosen.push_back(tag);
      continue;
    }
    // A name with a country gets no substitute: given "de_CH" then "de" and only de_DE installed,
    // the first is skipped and the second takes de_DE.
    if (tag.find('_') != std::string::npos || has_language(tag)) continue;
    // A bare language: the dictionary of the country it is named after
    // (de_DE, fr_FR), or of its usual one where that is not so, else the first.
    std::string main = tag + "_";
    if (auto it = kUsualCountry.find(tag); it != kUsualCountry.end()) {
      main += it->second;
    } else {
      // Upper-cases the language as its country, so "fr" becomes "fr_FR".
      for (char c : tag) main += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (contains(sorted, main)) {
      chosen.push_back(main);
      continue;
    }
    // With "pt" and no pt_PT, an installed pt_BR is taken here.
    auto it = std::find_if(sorted.begin(), sorted.end(), [&](const std::string& d) { return language_of(d) == tag; });
    if (it != sorted.end()) chosen.push_back(*it);
  }
  // Tells "no language named" from "no dictionary found": only "C" returns the full list, while an
  // unmatched language returns an empty one.
  if (!any_language) return sorted;
  return chosen;
}

}  // namespace lomira::desktop
