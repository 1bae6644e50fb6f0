/*
 * Writes the script that replays a back or forward button event in the page, and cuts AppKit's
 * button mask down to the page's. Event values enter the script as numbers, booleans or fixed
 * words, so none needs escaping.
 */
#include "platform/extra_buttons.h"

namespace lomira::platform {

std::string extra_button_script(const ExtraButtonEvent& e) {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string x = std::to_string(e.x), y = std::to_string(e.y);
  std::string s;
  s += "(function () {\n";
  s += "  const x = " + x + ", y = " + y + ";\n";
  s += "  const target = document.elementFromPoint(x, y) || document.documentElement;\n";
  s += "  const event = new MouseEvent('" + std::string(e.press ? "mousedown" : "mouseup") + "', {\n";
  s += "    view: window, bubbles: true, cancelable: true, composed: true,\n";
  s += "    button: " + std::to_string(e.button) + ", buttons: " + std::to_string(e.buttons) +
       ", detail: " + std::to_string(e.detail) + ",\n";
  s += "    clientX: x, clientY: y, screenX: window.screenX + x, screenY: window.screenY + y,\n";
  s += std::string("    ctrlKey: ") + flag(e.ctrl) + ", metaKey: " + flag(e.meta) + ", shiftKey: " + flag(e.shift) +
       ", altKey: " + flag(e.alt) + "\n";
  s += "  });\n";
  // MouseEvent's constructor takes no values for these properties, so they are defined on the
  // finished event.
  s += "  for (const name of ['x', 'layerX', 'pageX']) Object.defineProperty(event, name, { value: x });\n";
  s += "  for (const name of ['y', 'layerY', 'pageY']) Object.defineProperty(event, name, { value: y });\n";
  s += "  if (target) target.dispatchEvent(event);\n";
  if (!e.press) {
    // dispatchEvent returns after the page's listeners have run, so defaultPrevented is settled by
    // now.
    s += "  if (!event.defaultPrevented) {\n";
    s += std::string("    window.history.") + (e.button == 3 ? "back" : "forward") + "();\n";
    s += "  }\n";
  }
  s += "})();\n";
  return s;
}

// Keeps bits 0 to 4: 0x28 (buttons 3 and 5) becomes 0x08.
int dom_buttons_from_pressed_mask(unsigned long pressed_mouse_buttons) {
  return static_cast<int>(pressed_mouse_buttons & 0x1F);
}

}  // namespace lomira::platform
