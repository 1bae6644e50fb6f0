#pragma once
// MenuEventChannels: item id to the page channel that hears its activations.
namespace lomira::commands {

class MenuEventChannels {};

}  // namespace lomira::commands
