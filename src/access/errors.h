#pragma once
// A fault in the compiled-in permission data, found while building the access
// tables at start-up. Start-up treats it as fatal.
#include <stdexcept>
#include <string>

namespace lomira::access {

class AccessDataError : public std::runtime_error {
 public:
  explicit AccessDataError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace lomira::access
