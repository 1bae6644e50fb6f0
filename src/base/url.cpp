// The basic URL parser (a state machine over the input bytes), the URL serializer, origins and
// the URL API getters. The host parser lives in url_host.cpp, the encode sets in
// percent_encoding.cpp.
//
// The state machine walks UTF-8 bytes rather than code points. That gives the same result: every
// decision the parser takes looks at ASCII code points only, and every non-ASCII code point is
// either copied into a buffer or percent-encoded, which encodes its UTF-8 bytes one by one.
#include "base/url.h"

#include <cstddef>

#include "base/percent_encoding.h"

namespace lomira::url {

// The comparison is exact, so the scheme must already be in lower case. A special scheme changes
// the parse: a backslash separates path segments, an empty host is refused except for file, and
// the query also encodes the apostrophe.
bool is_special_scheme(std::string_view scheme) noexcept {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// file is special yet has no default port, so it gives nullopt just as an unknown scheme does.
std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

namespace {

// Lies outside 0..255, the values at() returns for real bytes, so the end of input is never
// confused with a byte, not even NUL.
constexpr int kEof = -1;

bool is_ascii_alpha(int c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) noexcept { return c >= '0' && c <= '9'; }
char to_lower(int c) noexcept { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Only `a` is folded; `lower` must already be in lower case.
bool iequals_ascii(std::string_view a, std::string_view lower) noexcept {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
  }
  return true;
}

// Called on segments that are already percent-encoded. The path set leaves '%' alone, so "%2e" in
// the input still reads "%2e" here.
bool is_single_dot(std::string_view s) noexcept { return s == "." || iequals_ascii(s, "%2e"); }

bool is_double_dot(std::string_view s) noexcept {
  return s == ".." || iequals_ascii(s, ".%2e") || iequals_ascii(s, "%2e.") || iequals_ascii(s, "%2e%2e");
}

// Accepts the '|' spelling, which the path state rewrites to ':'. The normalized check below
// accepts only the rewritten form.
bool is_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// The letter must stand alone as a segment: "C:" and "C|/x" qualify, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) noexcept {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Leading and trailing C0 controls and spaces are removed, then every tab and newline.
std::string_view preprocess(std::string_view input, std::string& storage) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  // Searches first, so that input without tabs or newlines is returned as a view and nothing is
  // copied.
  bool has_tab_or_newline = false;
  for (char c : input) {
    if (c == '\t' || c == '\n' || c == '\r') {
      has_tab_or_newline = true;
      break;
    }
  }
  if (!has_tab_or_newline) return input;
  storage.clear();
  storage.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') storage.push_back(c);
  }
  // The result is a view of `storage`, which must stay alive and unchanged while the view is in
  // use.
  return storage;
}

}  // namespace

// ---- The basic URL parser -------------------------------------------------------------------

class Parser {
 public:
  // Stores a view and a pointer, so the input text and the base must outlive run(). A null base
  // means there is nothing to resolve against.
  Parser(std::string_view input, const Url* base) : input_(input), base_(base) {}

  std::optional<Url> run();

 private:
  enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };

  // Any index outside the input, -1 included, gives kEof, so states can look ahead without a
  // bounds check. The cast to unsigned char keeps bytes from 0x80 up positive.
  int at(std::ptrdiff_t i) const noexcept {
    return i >= 0 && i < size() ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)]) : kEof;
  }
  std::ptrdiff_t size() const noexcept { return static_cast<std::ptrdiff_t>(input_.size()); }
  // The "remaining" of the Standard: everything after the current code point.
  bool remaining_starts_with(char c) const noexcept { return at(pointer_ + 1) == c; }
  // The pointer must lie in 0..size(): at the end the view is empty, while a larger position makes
  // substr throw.
  std::string_view rest_from_pointer() const noexcept { return input_.substr(static_cast<std::size_t>(pointer_)); }

  // special_ is derived from the scheme and must change together with it, since separators, hosts
  // and queries are read according to it.
  void set_scheme(std::string_view scheme) {
    url_.scheme_.assign(scheme);
    url_.special_ = is_special_scheme(scheme);
  }
  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.host_type_ = base_->host_type_;
    url_.port_ = base_->port_;
  }
  void set_query_from_base() {
    url_.query_ = base_->query_;
    url_.has_query_ = base_->has_query_;
  }
  void clear_query() {
    url_.query_.clear();
    url_.has_query_ = false;
  }
  // Drops a query copied from the base. The flag records that a '?' was present even when nothing
  // follows it. The '?' itself is passed by the increment in run().
  void start_query() {
    url_.query_.clear();
    url_.has_query_ = true;
    state_ = State::query;
  }
  void start_fragment() {
    url_.fragment_.clear();
    url_.has_fragment_ = true;
    state_ = State::fragment;
  }
  // Depends on special_, so the scheme has to be set before this is asked.
  bool is_path_separator(int c) const noexcept { return c == '/' || (url_.special_ && c == '\\'); }
  bool ends_authority(int c) const noexcept { return c == kEof || c == '?' || c == '#' || is_path_separator(c); }

  // The path is kept serialised: each segment is "/" + segment.
  void append_path_segment(std::string_view segment);
  void shorten_path();

  bool set_host(std::string_view text);
  void append_userinfo(std::string_view text);
  // Runs the state machine from the code point at the pointer; some states consume a whole run
  // of code points at once. False on failure.
  bool step(int c);

  std::string_view input_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  // Signed because a state steps back by one to have the same byte read again, which from index 0
  // gives -1.
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  // Set at the first '@' of the authority. After that, another '@' is part of the credentials and
  // an empty host is an error.
  bool at_sign_seen_ = false;
  // While true, a ':' belongs to the bracketed address and does not start the port.
  bool inside_brackets_ = false;
  // Set at the first ':' of the credentials; all later credential text goes to the password,
  // further colons included.
  bool password_token_seen_ = false;
};

void Parser::append_path_segment(std::string_view segment) {
  url_.path_.push_back('/');
  url_.path_.append(segment);
}

// Removes the last segment with its slash: "/a/b" becomes "/a", "/a" becomes empty, and an empty
// path stays empty.
void Parser::shorten_path() {
  std::string& path = url_.path_;
  // A file path that is just a drive letter ("/C:") stays.
  if (url_.scheme_ == "file" && path.size() == 3 && is_normalized_windows_drive_letter(std::string_view(path).substr(1))) {
    return;
  }
  const std::size_t last = path.rfind('/');
  if (last != std::string::npos) path.resize(last);
}

bool Parser::set_host(std::string_view text) {
  auto host = parse_host(text, !url_.special_);
  if (!host) return false;
  url_.host_type_ = host->type;
  url_.host_ = std::move(host->text);
  return true;
}

// "a:b:c" gives the username "a" and the password "b%3Ac". May be called several times for one
// authority, so it appends and relies on password_token_seen_ to know which part it is in.
void Parser::append_userinfo(std::string_view text) {
  if (!password_token_seen_) {
    const std::size_t colon = text.find(':');
    percent_encode_append(url_.username_, text.substr(0, colon), EncodeSet::userinfo);
    if (colon == std::string_view::npos) return;
    password_token_seen_ = true;
    text.remove_prefix(colon + 1);
  }
  percent_encode_append(url_.password_, text, EncodeSet::userinfo);
}

// Each round handles the byte at the pointer and then moves on by one, so a state that wants the
// next state to see the same byte steps back first. The end of input gets a step of its own, with
// kEof. The exit test reads the pointer after the step, so stepping back from the end causes
// another round. The result is moved out, so a parser runs only once.
std::optional<Url> Parser::run() {
  for (;; ++pointer_) {
    if (!step(at(pointer_))) return std::nullopt;
    if (pointer_ >= size()) break;
  }
  return std::move(url_);
}

bool Parser::step(int c) {
  switch (state_) {
    case State::scheme_start:
      if (is_ascii_alpha(c)) {
        state_ = State::scheme;
      } else {
        state_ = State::no_scheme;
        --pointer_;
      }
      return true;

    case State::scheme:
      // The scheme starts at the first code point: the scheme start state only runs there.
      while (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') c = at(++pointer_);
      if (c == ':') {
        // The pointer stands on the ':' and so equals the scheme's length: 4 for "HTTP:", which is
        // then stored as "http".
        url_.scheme_.assign(input_.substr(0, static_cast<std::size_t>(pointer_)));
        for (char& ch : url_.scheme_) ch = to_lower(static_cast<unsigned char>(ch));
        url_.special_ = is_special_scheme(url_.scheme_);
        if (url_.scheme_ == "file") {
          state_ = State::file;
        } else if (url_.special_ && base_ != nullptr && base_->scheme_ == url_.scheme_) {
          state_ = State::special_relative_or_authority;
        } else if (url_.special_) {
          state_ = State::special_authority_slashes;
        } else if (remaining_starts_with('/')) {
          state_ = State::path_or_authority;
          ++pointer_;
        } else {
          url_.path_.clear();
          // No slash follows the colon, as in "mailto:x", so the rest is one plain string and is
          // not split into segments.
          url_.opaque_path_ = true;
          state_ = State::opaque_path;
        }
        return true;
      }
      state_ = State::no_scheme;
      pointer_ = -1;  // start over from the first code point
      return true;

    case State::no_scheme:
      // A relative reference needs a base, and a base with an opaque path has no segments to
      // resolve against, so it accepts nothing but a fragment.
      if (base_ == nullptr || (base_->opaque_path_ && c != '#')) return false;
      if (base_->opaque_path_ && c == '#') {
        set_scheme(base_->scheme_);
        url_.path_ = base_->path_;
        url_.opaque_path_ = true;
        set_query_from_base();
        start_fragment();
      } else if (base_->scheme_ != "file") {
        state_ = State::relative;
        --pointer_;
      } else {
        state_ = State::file;
        --pointer_;
      }
      return true;

    case State::special_relative_or_authority:
      if (c == '/' && remaining_starts_with('/')) {
        state_ = State::special_authority_ignore_slashes;
        ++pointer_;
      } else {
        state_ = State::relative;
        --pointer_;
      }
      return true;

    case State::path_or_authority:
      if (c == '/') {
        state_ = State::authority;
      } else {
        // The slash has been passed already, and the path state writes one before each segment, so
        // only the byte after it is read again.
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::relative:
      // Must come before the separator test below, which accepts a backslash only when special_ is
      // set.
      set_scheme(base_->scheme_);
      if (is_path_separator(c)) {
        state_ = State::relative_slash;
        return true;
      }
      copy_authority_from_base();
      url_.path_ = base_->path_;
      url_.opaque_path_ = false;
      set_query_from_base();
      // Empty input matches none of these branches and gives the base without its fragment. '?'
      // keeps the base's path, and '#' keeps its query as well.
      if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != kEof) {
        clear_query();
        shorten_path();
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::relative_slash:
      if (url_.special_ && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = State::authority;
      } else {
        copy_authority_from_base();
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::special_authority_slashes:
      if (c == '/' && remaining_starts_with('/')) {
        state_ = State::special_authority_ignore_slashes;
        ++pointer_;
      } else {
        state_ = State::special_authority_ignore_slashes;
        --pointer_;
      }
      return true;

    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --pointer_;
      }
      return true;

    case State::authority: {
      // Everything up to the next '@' or the end of the authority is the buffer of the Standard.
      const std::size_t start = static_cast<std::size_t>(pointer_);
      while (c != '@' && !ends_authority(c)) c = at(++pointer_);
      const std::string_view segment = input_.substr(start, static_cast<std::size_t>(pointer_) - start);
      if (c == '@') {
        // A second '@' belongs to the credentials, as "%40".
        if (at_sign_seen_) append_userinfo("%40");
        at_sign_seen_ = true;
        // For "a@b@h" the username grows from "a" to "a%40b". The userinfo set does not contain
        // '%', so the inserted "%40" is not encoded a second time.
        append_userinfo(segment);
      } else {
        if (at_sign_seen_ && segment.empty()) return false;
        pointer_ -= static_cast<std::ptrdiff_t>(segment.size()) + 1;
        state_ = State::host;
      }
      return true;
    }

    case State::host: {
      const std::size_t start = static_cast<std::size_t>(pointer_);
      // In "[::1]:80" the colons inside the brackets are passed over, and the scan stops at the
      // one after ']'.
      while (!(c == ':' && !inside_brackets_) && !ends_authority(c)) {
        if (c == '[') inside_brackets_ = true;
        if (c == ']') inside_brackets_ = false;
        c = at(++pointer_);
      }
      const std::string_view text = input_.substr(start, static_cast<std::size_t>(pointer_) - start);
      if (c == ':') {
        if (text.empty()) return false;
        if (!set_host(text)) return false;
        state_ = State::port;
      } else {
        --pointer_;
        if (url_.special_ && text.empty()) return false;
        if (!set_host(text)) return false;
        state_ = State::path_start;
      }
      return true;
    }

    case State::port: {
      std::uint32_t port = 0;
      bool has_digits = false;
      while (is_ascii_digit(c)) {
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        // Testing after each digit keeps the value at 655359 or less, so port cannot overflow
        // however many digits follow.
        if (port > 65535) return false;
        has_digits = true;
        c = at(++pointer_);
      }
      if (!ends_authority(c)) return false;
      // "h:" with no digits is accepted and leaves the port unset.
      if (has_digits) {
        const auto def = default_port(url_.scheme_);
        if (def && *def == port) {
          url_.port_.reset();
        } else {
          url_.port_ = static_cast<std::uint16_t>(port);
        }
      }
      state_ = State::path_start;
      --pointer_;
      return true;
    }

    case State::file:
      set_scheme("file");
      url_.host_.clear();
      url_.host_type_ = HostType::empty;
      if (c == '/' || c == '\\') {
        state_ = State::file_slash;
      } else if (base_ != nullptr && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        url_.host_type_ = base_->host_type_;
        url_.path_ = base_->path_;
        url_.opaque_path_ = false;
        set_query_from_base();
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c != kEof) {
          clear_query();
          if (!starts_with_windows_drive_letter(rest_from_pointer())) {
            shorten_path();
          } else {
            url_.path_.clear();
          }
          state_ = State::path;
          --pointer_;
        }
      } else {
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::file_slash:
      if (c == '/' || c == '\\') {
        state_ = State::file_host;
      } else {
        if (base_ != nullptr && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.host_type_ = base_->host_type_;
          if (!starts_with_windows_drive_letter(rest_from_pointer())) {
            std::string_view base_first;
            if (!base_->path_.empty()) {
              const std::string_view bp = base_->path_;
              const std::size_t end = bp.find('/', 1);
              base_first = bp.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
            }
            if (!base_->path_.empty() && is_normalized_windows_drive_letter(base_first)) {
              append_path_segment(base_first);
            }
          }
        }
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::file_host: {
      const std::size_t start = static_cast<std::size_t>(pointer_);
      while (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') c = at(++pointer_);
      const std::string_view text = input_.substr(start, static_cast<std::size_t>(pointer_) - start);
      // Leaves the byte that ended the host to the next state.
      --pointer_;
      if (is_windows_drive_letter(text)) {
        // "file://C|/x": the letter is no host; it becomes the first path segment.
        buffer_.assign(text);
        state_ = State::path;
      } else if (text.empty()) {
        url_.host_.clear();
        url_.host_type_ = HostType::empty;
        state_ = State::path_start;
      } else {
        if (!set_host(text)) return false;
        if (url_.host_ == "localhost") {
          url_.host_.clear();
          url_.host_type_ = HostType::empty;
        }
        state_ = State::path_start;
      }
      return true;
    }

    case State::path_start:
      if (url_.special_) {
        state_ = State::path;
        if (c != '/' && c != '\\') --pointer_;
      } else if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != kEof) {
        state_ = State::path;
        if (c != '/') --pointer_;
      }
      return true;

    case State::path: {
      // The segment is percent-encoded straight into the path and inspected there.
      std::string& path = url_.path_;
      // Each step handles one segment. This is the length to cut back to when the segment turns
      // out to be a dot segment.
      const std::size_t segment_start = path.size();
      path.push_back('/');
      path.append(buffer_);  // non-empty only after the drive letter quirk of the file host state
      buffer_.clear();
      const std::size_t start = static_cast<std::size_t>(pointer_);
      while (c != kEof && !is_path_separator(c) && c != '?' && c != '#') c = at(++pointer_);
      percent_encode_append(path, input_.substr(start, static_cast<std::size_t>(pointer_) - start), EncodeSet::path);
      const std::string_view segment(path.data() + segment_start + 1, path.size() - segment_start - 1);
      const bool slash = is_path_separator(c);
      // In "/a/b/../c" the ".." is cut off, shorten_path() then removes "/b", and the next step
      // appends "/c" to give "/a/c".
      if (is_double_dot(segment)) {
        path.resize(segment_start);
        shorten_path();
        // A dot segment at the end leaves a trailing slash: "/a/b/.." becomes "/a/". When a
        // separator follows, the next step writes the slash, so adding one here would double it.
        if (!slash) path.push_back('/');
      } else if (is_single_dot(segment)) {
        path.resize(segment_start);
        if (!slash) path.push_back('/');
      } else if (segment_start == 0 && url_.scheme_ == "file" && is_windows_drive_letter(segment)) {
        // With the slash at 0 and the letter at 1, index 2 is the ':' or '|'. The path set does
        // not encode '|', so it is still a single byte.
        path[segment_start + 2] = ':';
      }
      if (c == '?') start_query();
      if (c == '#') start_fragment();
      return true;
    }

    case State::opaque_path:
      // Inner spaces are kept: "x:a b" stays as written, while "x:a ?q" becomes "x:a%20?q". Spaces
      // at the end of the input were removed by preprocess().
      while (c != kEof && c != '?' && c != '#') {
        const std::size_t start = static_cast<std::size_t>(pointer_);
        while (c != kEof && c != '?' && c != '#' && c != ' ') c = at(++pointer_);
        percent_encode_append(url_.path_, input_.substr(start, static_cast<std::size_t>(pointer_) - start),
                              EncodeSet::c0_control);
        if (c == ' ') {
          // A space right before the query or fragment is encoded, so the path never ends in one.
          const int next = at(pointer_ + 1);
          url_.path_.append(next == '?' || next == '#' ? "%20" : " ");
          c = at(++pointer_);
        }
      }
      if (c == '?') start_query();
      if (c == '#') start_fragment();
      return true;

    case State::query: {
      // UTF-8 encoding is stateless, so the query can be encoded as it is read.
      const EncodeSet set = url_.special_ ? EncodeSet::special_query : EncodeSet::query;
      const std::size_t start = static_cast<std::size_t>(pointer_ < size() ? pointer_ : size());
      std::size_t end = input_.find('#', start);
      if (end == std::string_view::npos) end = input_.size();
      percent_encode_append(url_.query_, input_.substr(start, end - start), set);
      // Stops on the '#', which run() then steps past, or at the end of input, which ends the
      // loop.
      pointer_ = static_cast<std::ptrdiff_t>(end);
      if (at(pointer_) == '#') start_fragment();
      return true;
    }

    case State::fragment:
      // Takes all remaining text at once. A further '#' is ordinary here and stays as it is, since
      // the fragment set does not contain it.
      if (pointer_ < size()) {
        percent_encode_append(url_.fragment_, input_.substr(static_cast<std::size_t>(pointer_)), EncodeSet::fragment);
        pointer_ = size();
      }
      return true;
  }
  return false;
}

std::optional<Url> parse(std::string_view input, const Url* base) {
  // Both strings are declared here so that they outlive run(), because `input` may end up as a
  // view of either. Repair comes first, so the parser walks only well-formed UTF-8.
  std::string valid;
  if (!is_valid_utf8(input)) {
    valid = utf8_replace_invalid(input);
    input = valid;
  }
  std::string stripped;
  input = preprocess(input, stripped);
  return Parser(input, base).run();
}

// ---- Serialisation and accessors -------------------------------------------------------------

std::optional<std::string_view> Url::query() const noexcept {
  if (!has_query_) return std::nullopt;
  return std::string_view(query_);
}

std::optional<std::string_view> Url::fragment() const noexcept {
  if (!has_fragment_) return std::nullopt;
  return std::string_view(fragment_);
}

std::optional<std::string_view> Url::domain() const noexcept {
  // Other host types, such as empty or none, give nullopt.
  if (host_type_ == HostType::domain || host_type_ == HostType::opaque) return std::string_view(host_);
  return std::nullopt;
}

std::string Url::href(bool exclude_fragment) const {
  std::string out;
  // Delimiters and a five-digit port add at most 13 bytes, so 16 spares the string from growing.
  out.reserve(scheme_.size() + username_.size() + password_.size() + host_.size() + path_.size() + query_.size() +
              fragment_.size() + 16);
  out += scheme_;
  out.push_back(':');
  if (host_type_ != HostType::none) {
    out += "//";
    if (includes_credentials()) {
      out += username_;
      if (!password_.empty()) {
        out.push_back(':');
        out += password_;
      }
      out.push_back('@');
    }
    out += host_;
    if (port_) {
      out.push_back(':');
      out += std::to_string(*port_);
    }
  } else if (!opaque_path_ && path_.size() > 1 && path_[0] == '/' && path_[1] == '/') {
    // No host and a first segment that is empty: "/." keeps "//" from reading as an authority.
    out += "/.";
  }
  out += path_;
  if (has_query_) {
    out.push_back('?');
    out += query_;
  }
  if (!exclude_fragment && has_fragment_) {
    out.push_back('#');
    out += fragment_;
  }
  return out;
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::api_host() const {
  if (host_type_ == HostType::none) return {};
  if (!port_) return host_;
  return host_ + ":" + std::to_string(*port_);
}

std::string Url::port_string() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::search() const { return has_query_ && !query_.empty() ? "?" + query_ : std::string(); }

std::string Url::hash() const { return has_fragment_ && !fragment_.empty() ? "#" + fragment_ : std::string(); }

Origin Url::origin() const {
  if (scheme_ == "blob") {
    // No blob URL store here: the origin comes from the URL in the path.
    const auto inner = parse(path_);
    if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https" || inner->scheme_ == "file")) {
      return inner->origin();
    }
    return Origin();
  }
  if (scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss" || scheme_ == "ftp") {
    Origin o;
    o.opaque_ = false;
    o.scheme_ = scheme_;
    o.host_ = host_;
    o.port_ = port_;
    return o;
  }
  // file: and every other scheme get an opaque origin, as browsers give them.
  return Origin();
}

std::string Origin::serialize() const {
  if (opaque_) return "null";
  std::string out = scheme_ + "://" + host_;
  if (port_) {
    out.push_back(':');
    out += std::to_string(*port_);
  }
  return out;
}

// An opaque origin matches nothing, not even itself, although two of them serialize to the same
// "null".
bool same_origin(const Origin& a, const Origin& b) noexcept {
  return !a.opaque_ && !b.opaque_ && a.scheme_ == b.scheme_ && a.host_ == b.host_ && a.port_ == b.port_;
}

// Credentials, path and query play no part. Ports compare correctly because a default port is
// stored as none on both sides.
bool can_be_relative_to(const Url& url, const Url& base) noexcept {
  return !base.has_opaque_path() && url.scheme() == base.scheme() && url.host_type() == base.host_type() &&
         url.host() == base.host() && url.port() == base.port();
}

}  // namespace lomira::url
