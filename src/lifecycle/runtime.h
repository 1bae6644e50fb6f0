#pragma once
// The running application: the windows it owns (each native window with its
// observer and web view, main thread only), window creation from a
// WindowRecord, the close request, the end of the last window and the exit
// clean-up. It owns the native objects and ends the loop with the last window;
// AppState's registry, which it fills, is where commands and events look
// windows and web views up by label, from any thread.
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

  // Exit clean-up: the resource tables (application, windows, web views).
  // Runs once.
  void exit_cleanup();

  AppState& app() { return app_; }

 private:
  struct Host;
  class Observer;
  void window_destroyed(const std::string& label);

  AppState& app_;
  std::map<std::string, std::unique_ptr<Host>> owned_windows_;  // open windows, by label
  std::vector<std::unique_ptr<Host>> destroyed_windows_;         // kept until the process ends

  bool cleaned_up_ = false;
};

}  // namespace lomira::lifecycle
