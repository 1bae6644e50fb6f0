#pragma once
// The running application: the runtime window registry (native windows and
// their web views, main thread only), window creation from a WindowRecord, the
// close request, the end of the last window, quitting and the exit clean-up.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/window_record.h"
#include "platform/platform.h"
#include "app/app_state.h"

namespace lomira::lifecycle {

class Runtime {
 public:
  explicit Runtime(AppState& app);
  ~Runtime();

  // Builds the native window and its web view from `record` and registers both.
  // Throws std::runtime_error with the creation error ("failed to create
  // window", a label error, "Invalid proxy url").
  void create_window(const config::WindowRecord& record);

  // Exit clean-up: the exit event, then the resource tables (application,
  // windows, web views). Runs once.
  void exit_cleanup();

  AppState& app() { return app_; }

 private:
  struct Host;
  class Observer;
  void window_destroyed(const std::string& label);

  AppState& app_;
  std::map<std::string, std::unique_ptr<Host>> hosts_;  // the runtime window registry
  std::vector<std::unique_ptr<Host>> graveyard_;        // destroyed windows

  bool cleaned_up_ = false;
};

}  // namespace lomira::lifecycle
