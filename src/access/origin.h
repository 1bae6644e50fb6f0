#pragma once
// Classification of the page that sends a command: local (the shell's own
// built-in origin, the start address's origin, or a registered custom scheme)
// or remote. Stateless; thread-safe.
#include <span>
#include <string>
#include <string_view>

#include "access/types.h"
#include "base/url.h"

namespace lomira::access {

// The built-in origin "shell://localhost", parsed once.
const url::Url& builtin_origin_url();

// Classifies `page_url` (a page's origin or its full address; both give the
// same answer):
//   1. scheme and domain equal to those of "shell://localhost": local;
//   2. expressible relative to `base_url` (hierarchical base; equal scheme,
//      host and port): local;
//   3. scheme among `custom_schemes`: local;
//   4. else remote, carrying the page URL.
// `base_url` is the start address when the configuration holds a URL, else
// builtin_origin_url().
OriginClass classify_origin(const url::Url& page_url, const url::Url& base_url,
                            std::span<const std::string> custom_schemes);

// The same for a URL text. A text that is not a URL ("null", the Origin header
// of an opaque origin, or garbage) is remote, carrying the text as given; a
// parsed remote URL carries its serialisation.
OriginClass classify_origin(std::string_view page_url, const url::Url& base_url,
                            std::span<const std::string> custom_schemes);

}  // namespace lomira::access
