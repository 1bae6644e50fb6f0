// The display and pointer rules of both desktops, turned into MonitorRecords.
#include <limits>

#include <gtest/gtest.h>

#include "platform/monitors.h"
#include "commands/pixel_types.h"

namespace {

using namespace lomira;
using monitors::MacDisplay;
using monitors::MacScreen;
using nlohmann::json;

std::string record(const platform::MonitorInfo& m) { return commands::monitor_record(m).dump(); }

TEST(MacMonitors, NameBoundsAndWorkAreaFollowTheDisplayServices) {
  // Main display, 1440x900 points at scale 2: menu bar 25 points on top, dock 70
  // on the bottom (Cocoa's frames measure from the bottom-left).
  MacDisplay main{7, {{0, 0}, {1440, 900}}, MacScreen{{{0, 0}, {1440, 900}}, {{0, 70}, {1440, 805}}, 2.0}};
  // A display above and to the left, dock on its left side (80 points).
  MacDisplay side{4294967295u, {{-1920, -1080}, {1920, 1080}},
                  MacScreen{{{-1920, 900}, {1920, 1080}}, {{-1840, 900}, {1840, 1055}}, 1.0}};
  // A display the OS gives no screen object for.
  MacDisplay bare{0, {{1440, 0}, {1024, 768}}, std::nullopt};

  auto list = monitors::mac_monitors({main, side, bare});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(record(list[0]),
            R"({"name":"Monitor #7","size":{"width":2880,"height":1800},"position":{"x":0,"y":0},)"
            R"("workArea":{"position":{"x":0,"y":0},"size":{"width":2880,"height":1610}},"scaleFactor":2.0})");
  EXPECT_EQ(record(list[1]),
            R"({"name":"Monitor #4294967295","size":{"width":1920,"height":1080},"position":{"x":-1920,"y":-1080},)"
            R"("workArea":{"position":{"x":-1840,"y":-1080},"size":{"width":1840,"height":1055}},"scaleFactor":1.0})");
  EXPECT_EQ(record(list[2]),
            R"({"name":"Monitor #0","size":{"width":1024,"height":768},"position":{"x":1440,"y":0},)"
            R"("workArea":{"position":{"x":1440,"y":0},"size":{"width":1024,"height":768}},"scaleFactor":1.0})");

  // The point test uses the display list's order and points as given.
  EXPECT_EQ(monitors::monitor_at(list, {-1, -1})->name, "Monitor #4294967295");
  EXPECT_EQ(monitors::monitor_at(list, {1440, 767})->name, "Monitor #0");
  EXPECT_FALSE(monitors::monitor_at(list, {2880, 100}));
  EXPECT_FALSE(monitors::monitor_at({}, {0, 0}));
}

TEST(MacMonitors, FractionalScaleRoundsEachValue) {
  MacDisplay d{1, {{-0.5, 10.25}, {1366.6, 768.2}}, MacScreen{{{0, 0}, {1366.6, 768.2}}, {{0.3, 0}, {1366.3, 740}}, 1.5}};
  json r = json::parse(record(monitors::mac_monitor(d)));
  EXPECT_EQ(r["size"], json({{"width", 2050}, {"height", 1152}}));       // 2049.9, 1152.3
  EXPECT_EQ(r["position"], json({{"x", -1}, {"y", 15}}));               // -0.75, 15.375
  EXPECT_EQ(r["workArea"]["position"], json({{"x", 0}, {"y", 15}}));    // (-0.5 + 0.3) x 1.5 = -0.3
  EXPECT_EQ(r["workArea"]["size"], json({{"width", 2049}, {"height", 1110}}));
}

TEST(MacMonitors, CursorAndViewFramesTurnToTheTopLeftOrigin) {
  // Mouse at the bottom-left corner of a 900-point-high main display at scale 2.
  platform::Point p = monitors::mac_cursor_top_left({100.5, 0}, 900);
  EXPECT_EQ(commands::cursor_position(p, 2.0).dump(), R"({"x":201.0,"y":1800.0})");
  // Above the main display (on a display placed over it) y is negative.
  EXPECT_EQ(monitors::mac_cursor_top_left({-5, 1000}, 900).y, -100);

  // A web view under a 24-point bar in an 800-point-high content view.
  platform::Rect frame = monitors::mac_view_frame_top_left({{0, 0}, {1280, 776}}, 800);
  EXPECT_EQ(frame.position.y, 24);
  EXPECT_EQ(frame.size.height, 776);
}

TEST(GdkMonitors, NamedAfterTheModel) {
  monitors::GdkMonitorValues v{"DP-1", {{1920, 0}, {1280, 800}}, {{1920, 0}, {1280, 770}}, 2};
  EXPECT_EQ(record(monitors::gdk_monitor(v)),
            R"({"name":"DP-1","size":{"width":2560,"height":1600},"position":{"x":3840,"y":0},)"
            R"("workArea":{"position":{"x":3840,"y":0},"size":{"width":2560,"height":1540}},"scaleFactor":2.0})");
  v.model = "";
  EXPECT_FALSE(monitors::gdk_monitor(v).name);
  v.model.reset();
  v.scale_factor = 0;
  EXPECT_EQ(monitors::gdk_monitor(v).scale_factor, 1.0);
}

TEST(PixelTypes, RoundingAndClamping) {
  EXPECT_EQ(commands::physical_coordinate(-0.25, 2), -1);  // -0.5 away from zero
  EXPECT_EQ(commands::physical_coordinate(0.25, 2), 1);
  EXPECT_EQ(commands::physical_coordinate(3e9, 1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(commands::physical_coordinate(-3e9, 1), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(commands::physical_length(-4, 1), 0u);
  EXPECT_EQ(commands::physical_length(5e9, 1), std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(commands::physical_length(100, std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(commands::pixel_rect({{1, 2}, {3, 4}}, 1).dump(),
            R"({"position":{"x":1,"y":2},"size":{"width":3,"height":4}})");
}

}  // namespace
