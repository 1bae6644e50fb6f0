#pragma once
// What choosing a menu item does, the same on every backend: the About item
// shows the About panel with the item's details, another predefined item runs
// its native action, and a page-made item is reported by its id, a check item
// flipping first.
//
// Main thread only (it changes the node).
#include <functional>
#include <string>

#include "menu/menu_model.h"
#include "platform/platform.h"

namespace lomira::platform {

struct ItemActivation {
  enum class Kind { ShowAbout, Predefined, Report };
  Kind kind = Kind::Report;
  AboutInfo about;                      // ShowAbout
  menu::PredefinedKind predefined{};    // Predefined
  std::string id;                       // Report
};

// Flips a check item, then says what happens next.
ItemActivation item_activation(menu::Node& node);

// Chooses `node` on `platform`: its About panel, a predefined item's native
// action (Platform::perform_predefined) or `report` with a page-made item's id.
void choose_item(Platform& platform, menu::Node& node, const std::function<void(const std::string&)>& report);

}  // namespace lomira::platform
