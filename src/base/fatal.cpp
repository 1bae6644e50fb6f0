/*
 * Writes one line naming the calling thread to standard error, then exits.
 */
#include "base/fatal.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lomira {

void fatal(std::string_view message) noexcept {
  char name[64] = "<unnamed>";
  pthread_getname_np(pthread_self(), name, sizeof name);
  std::string line = "fatal error on thread '" + std::string(name) + "': " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // Runs no atexit handlers or static destructors, which other threads could still depend on.
  std::_Exit(kFatalExitStatus);
}

}  // namespace lomira
