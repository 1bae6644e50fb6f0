// Equal JSON values of equal kinds all the way down (the library's == takes 1
// and 1u, or 1 and 1.0, as equal), with the members of objects in the same
// order (the order written, for values that keep it). Used where two readers
// must agree exactly.
#pragma once

#include <nlohmann/json.hpp>

namespace lomira::test_support {

template <class Json>
bool same_json(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same_json(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    auto other = b.begin();
    for (auto it = a.begin(); it != a.end(); ++it, ++other)
      if (it.key() != other.key() || !same_json(it.value(), other.value())) return false;
    return true;
  }
  return a.dump() == b.dump();
}

}  // namespace lomira::test_support
