/*
 * Plain data describing the application package, with its version held already parsed.
 */
#pragma once
#include <string>

#include "base/semver.h"

namespace lomira::config {

struct PackageRecord {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace lomira::config
