#include "base/thread_name.h"

#include <pthread.h>

#include <string>

namespace lomira {

void name_current_thread(std::string_view name) noexcept {
#if defined(__APPLE__)
  // Only the calling thread can be named there.
  pthread_setname_np(std::string(name).c_str());
#else
  pthread_setname_np(pthread_self(), std::string(name.substr(0, 15)).c_str());
#endif
}

}  // namespace lomira
