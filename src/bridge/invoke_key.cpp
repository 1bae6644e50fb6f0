#include "bridge/invoke_key.h"

#include <cstdio>

namespace lomira::bridge {

bool invoke_key_matches(std::string_view launch_key, std::string_view given) noexcept {
  // Every byte of the launch key is visited whatever the other text holds; the
  // differences are gathered into one value that is tested once at the end.
  volatile unsigned char difference = launch_key.size() == given.size() ? 0 : 1;
  for (std::size_t i = 0; i < launch_key.size(); ++i) {
    unsigned char other = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    difference = difference | (static_cast<unsigned char>(launch_key[i]) ^ other);
  }
  return difference == 0;
}

void report_invoke_key_mismatch() {
  std::fputs("command request dropped: its invoke key does not match this launch's key\n", stderr);
  std::fflush(stderr);
}

}  // namespace lomira::bridge
