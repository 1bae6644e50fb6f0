#pragma once
// Channels: streams of values from a command to a page callback, and the
// ChannelDataQueue that parks large values until the page fetches them.
namespace lomira::bridge {

class ChannelDataQueue {};

}  // namespace lomira::bridge
