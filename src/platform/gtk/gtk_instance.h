#pragma once
// The single instance on the session bus: a GApplication with the
// application's identifier, registered but never run (the shell drives its own
// main loop). The first process owns the name; a later one asks it to
// activate (show its window) and ends.
#include <gio/gio.h>

#include <functional>
#include <string>

#include "platform/platform.h"

namespace lomira::platform::gtk {

class BusInstance {
 public:
  BusInstance() = default;
  ~BusInstance();
  BusInstance(const BusInstance&) = delete;
  BusInstance& operator=(const BusInstance&) = delete;

  // Registers `application_id` on the session bus. First: `activated` runs on
  // the main thread each time a later start asks. HandedOver: the running
  // instance has been asked. Unclaimed: the bus could not be used.
  InstanceRole claim(const std::string& application_id, std::function<void()> activated);

 private:
  GApplication* app_ = nullptr;
  std::function<void()> activated_;
};

}  // namespace lomira::platform::gtk
