#pragma once
// The mouse's back and forward buttons over the web view. The engines leave
// them to the application: on a press or release of either, the backend runs
// the script below in the page, which dispatches a synthetic MouseEvent at the
// pointer and, on release, goes back or forward in the page's history unless
// the page prevented the event's default.
//
// Pure functions (thread-safe).
#include <string>

namespace lomira::platform {

struct ExtraButtonEvent {
  bool press = true;
  int button = 3;            // 3 back, 4 forward
  int buttons = 0;           // the mask of pressed buttons, as pages know it
  long x = 0, y = 0;         // in the web view, whole points
  int detail = 1;            // click count
  bool ctrl = false, meta = false, shift = false, alt = false;
};

std::string extra_button_script(const ExtraButtonEvent& e);

// The page's `buttons` mask from AppKit's mask of pressed mouse buttons: both
// give bit n to button number n (left 0, right 1, middle 2, back 3, forward
// 4); buttons beyond the fifth have no place in the page's mask.
int dom_buttons_from_pressed_mask(unsigned long pressed_mouse_buttons);

}  // namespace lomira::platform
