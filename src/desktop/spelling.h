#pragma once
// The languages the web view checks spelling in: the desktop's locale names,
// most preferred first, matched to the dictionaries that exist.
#include <string>
#include <string_view>
#include <vector>

namespace lomira::desktop {

// `locale_names` as the desktop lists them, most preferred first
// ("de_CH.UTF-8", "de_CH", "de", "C"; LANGUAGE's "fr:en" entries), and
// `dictionaries` as the spelling library names them ("en_US", "de_DE", "fr").
// Each name with a country takes its own dictionary; a bare language takes
// one of that language (its usual country's, as de_DE or en_US, else
// the first by name) unless one
// was taken already. When no name carries a language at all (only "C" or
// "POSIX"), every dictionary there is. A language without a dictionary gets
// none: the result may be empty.
std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names,
                                            const std::vector<std::string>& dictionaries);

// "de_CH.UTF-8@euro" -> "de_CH"; "C", "POSIX" and "" -> "".
std::string locale_language_tag(std::string_view locale_name);

}  // namespace lomira::desktop
