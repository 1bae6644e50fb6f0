// Equal JSON values of equal kinds all the way down (the library's == takes 1
// and 1u, or 1 and 1.0, as equal). Used where two readers must agree exactly.
#pragma once

#include <nlohmann/json.hpp>

namespace lomira::test_support {

inline bool same_json(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same_json(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !same_json(it.value(), b[it.key()])) return false;
    return true;
  }
  return a.dump() == b.dump();
}

}  // namespace lomira::test_support
