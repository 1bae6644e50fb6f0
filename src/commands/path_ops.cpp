/*
 * Cuts "/"-separated text into components and builds paths back up from them. components() returns
 * views into its argument, so a part is usable only while that text lives. normalize_walk and
 * resolve replay the parts in order, adding names and taking one away at "..", while dirname,
 * extname and basename look at the last part alone. push works on the raw text instead.
 */
#include "commands/path_ops.h"

namespace lomira::commands::path_ops {

using Kind = Component::Kind;

std::vector<Component> components(std::string_view path) {
  std::vector<Component> out;
  std::size_t i = 0;
  const bool absolute = is_absolute(path);
  if (absolute) {
    out.push_back({Kind::Root, path.substr(0, 1)});
    i = 1;
  }
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    // i is 0 only if the path opens with this part, as an absolute path starts at 1: "./a" keeps
    // its ".", while "/./a" and "a/./b" lose it.
    if (part == ".") {
      // Only a relative path's very first component stays as ".".
      if (i == 0) out.push_back({Kind::CurDir, part});
    } else if (part == "..") {
      out.push_back({Kind::ParentDir, part});
    } else {
      out.push_back({Kind::Name, part});
    }
    i = end;
  }
  return out;
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

namespace {

bool ends_with_separator(std::string_view text) {
  return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

// The text before the last component of `path` (whose text starts at `offset`),
// without trailing separators; a root stays "/".
std::string parent_text(std::string_view path, std::size_t offset) {
  // The size test below stops at one character, so "/a" gives "/", while "a" at offset 0 gives "".
  std::string_view prefix = path.substr(0, offset);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.remove_suffix(1);
  return std::string(prefix);
}

// Subtracts pointers, so `c` must come from components() on this same text. In "/a//b" the last
// part has offset 4.
std::size_t offset_of(std::string_view path, const Component& c) {
  return static_cast<std::size_t>(c.text.data() - path.data());
}

// Removes the last name of the walk's output `text` (which holds only a root,
// names and separators) unless there is none; a root stays. Linear in the
// length of the removed name, so long runs of ".." stay cheap.
void pop(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '/') --end;
  if (end == 0) return;  // empty, or the root alone
  // From "/a/b" the slash is at 2 and keep drops from 3 to 2, leaving "/a"; from "/a" keep stays
  // at 1, leaving "/".
  std::size_t slash = text.rfind('/', end - 1);
  std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t keep = name_start;
  while (keep > 1 && text[keep - 1] == '/') --keep;
  text.resize(keep);
}

// Decodes one UTF-8 sequence at `i`; its length, or 0 when it is invalid.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t len;
  // These bounds apply to the second byte alone. Narrowing them shuts out overlong forms after E0
  // and F0, and values above U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below, which would run past the end of a cut-off sequence.
  if (i + len > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return len;
}

}  // namespace

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = utf8_sequence(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string lossy_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = utf8_sequence(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte, not a whole sequence, so a cut-off E2 82 yields two U+FFFD.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string normalize_walk(std::string_view path) {
  std::string out;
  // For "/a/../../b" out goes "/", "/a", "/", "/", "/b".
  for (const Component& c : components(path)) {
    switch (c.kind) {
      case Kind::Root: out += '/'; break;
      case Kind::CurDir: break;
      case Kind::ParentDir: pop(out); break;
      case Kind::Name:
        if (!out.empty() && !ends_with_separator(out)) out += '/';
        if (valid_utf8(c.text)) out.append(c.text);
        break;
    }
  }
  return out;
}

std::string normalize(std::string_view path) {
  std::string out = normalize_walk(path);
  // Handled first because back() on an empty string is undefined; "a/.." ends here as "".
  if (out.empty()) {
    if (path == "..") return "..";
    if (path == ".") return ".";
    return out;
  }
  if (ends_with_separator(path) && out.back() != '/') out += '/';
  return out;
}

std::string join(const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& p : paths) {
    // An empty first element would otherwise add a "/" and make the result absolute. A later
    // absolute element replaces nothing here: "a" and "/b" give "a/b".
    if (p.empty()) continue;
    joined += p;
    if (!ends_with_separator(p)) joined += '/';
  }
  std::string out = normalize_walk(joined);
  return out.empty() ? "." : out;
}

std::string resolve(std::string_view cwd, const std::vector<std::string>& paths) {
  // Only the last absolute element and what follows it matter.
  std::vector<std::string_view> parts{cwd};
  for (const auto& p : paths) {
    // With cwd "/x" and the elements "a", "/b", "..", "c", only the last three remain and the
    // result is "/c".
    if (is_absolute(p)) parts.clear();
    parts.push_back(p);
  }
  bool root = false;
  std::vector<std::string_view> names;
  for (auto part : parts) {
    for (const Component& c : components(part)) {
      switch (c.kind) {
        case Kind::Root: root = true; names.clear(); break;
        case Kind::CurDir: break;
        case Kind::ParentDir:
          if (!names.empty()) names.pop_back();
          break;
        case Kind::Name: names.push_back(c.text); break;
      }
    }
  }
  std::string out = root ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '/';
    out.append(names[i]);
  }
  return out;
}

Result<std::string> dirname(std::string_view path) {
  auto parts = components(path);
  // "a" does have a parent, the empty text, so it succeeds; only a path with no parts or just a
  // root fails.
  if (parts.empty() || parts.back().kind == Kind::Root) return Failure{kNoParent};
  return lossy_utf8(parent_text(path, offset_of(path, parts.back())));
}

namespace {
std::optional<std::string_view> file_name(std::string_view path) {
  auto parts = components(path);
  if (parts.empty() || parts.back().kind != Kind::Name) return std::nullopt;
  return parts.back().text;
}
}  // namespace

Result<std::string> extname(std::string_view path) {
  auto name = file_name(path);
  if (!name) return Failure{kNoExtension};
  std::size_t dot = name->rfind('.');
  // Position 0 means a name such as ".rc", which has no extension; "a." succeeds with an empty
  // one.
  if (dot == std::string_view::npos || dot == 0) return Failure{kNoExtension};
  std::string_view ext = name->substr(dot + 1);
  if (!valid_utf8(ext)) return Failure{kNoExtension};
  return std::string(ext);
}

Result<std::string> basename(std::string_view path, std::optional<std::string_view> ext) {
  auto name = file_name(path);
  if (!name) return Failure{kNoBasename};
  std::string base = lossy_utf8(*name);
  // The size test keeps the subtraction from wrapping below zero. `ext` is matched literally, dot
  // included: "a.txt" less "txt" is "a.".
  if (ext && base.size() >= ext->size() && std::string_view(base).substr(base.size() - ext->size()) == *ext)
    base.resize(base.size() - ext->size());
  return base;
}

std::string push(std::string_view base, std::string_view path) {
  if (path.empty()) return std::string(base);
  if (is_absolute(path) || base.empty()) return std::string(path);
  std::string out(base);
  if (out.back() != '/') out += '/';
  out.append(path);
  return out;
}

// "/../a/./b" under "/d" gives "/d/_root_/_up_/a/b".
std::string push_contained(std::string_view base, std::string_view path) {
  std::string out(base);
  auto append = [&](std::string_view name) {
    if (!out.empty() && out.back() != '/') out += '/';
    out.append(name);
  };
  for (const Component& c : components(path)) {
    switch (c.kind) {
      case Kind::Root: append("_root_"); break;
      case Kind::ParentDir: append("_up_"); break;
      case Kind::CurDir: break;
      case Kind::Name: append(c.text); break;
    }
  }
  return out;
}

bool has_parent_component(std::string_view path) {
  // Compares whole parts, so a name like "a..b" does not count.
  for (const Component& c : components(path))
    if (c.kind == Kind::ParentDir) return true;
  return false;
}

}  // namespace lomira::commands::path_ops
