// AppKit's upward-measuring screen space against the shell's top-left space.
#include <gtest/gtest.h>

#include "platform/macos_rules/screen_space.h"

namespace {

using namespace lomira::platform;
using namespace lomira::platform::screen_space;

// The primary display is 900 points high in every case below.
constexpr double kPrimary = 900;

TEST(ScreenSpace, WindowFramesAndTheirTopLeftCorner) {
  struct Case {
    Rect upward;     // as AppKit gives the frame
    Point top_left;  // what the shell reports
  } cases[] = {
      {{{80, 50}, {1280, 800}}, {80, 50}},          // centred-ish on the primary display
      {{{0, 0}, {1440, 900}}, {0, 0}},              // the whole primary display
      {{{10, 900}, {300, 200}}, {10, -200}},        // on a display stacked above the primary one
      {{{-1920, -1080}, {1920, 1080}}, {-1920, 900}},  // on a display below and to the left
  };
  for (const auto& c : cases) {
    Point got = top_left_corner(c.upward, kPrimary);
    EXPECT_EQ(got.x, c.top_left.x);
    EXPECT_EQ(got.y, c.top_left.y);
    // ...and back: the origin AppKit needs to put that corner there.
    Point origin = upward_origin_for_top_left(c.top_left, c.upward.size, kPrimary);
    EXPECT_EQ(origin.x, c.upward.position.x);
    EXPECT_EQ(origin.y, c.upward.position.y);
  }
}

TEST(ScreenSpace, FlipsAreTheirOwnInverse) {
  Rect r{{-12.5, 33.25}, {640.5, 480.75}};
  Rect twice = flip_rect(flip_rect(r, kPrimary), kPrimary);
  EXPECT_DOUBLE_EQ(twice.position.x, r.position.x);
  EXPECT_DOUBLE_EQ(twice.position.y, r.position.y);
  EXPECT_DOUBLE_EQ(twice.size.width, r.size.width);
  EXPECT_DOUBLE_EQ(twice.size.height, r.size.height);
  Point p = flip_point({5, 0}, kPrimary);  // the primary display's bottom edge
  EXPECT_EQ(p.y, 900);
  EXPECT_EQ(flip_point(p, kPrimary).y, 0);
}

TEST(ScreenSpace, CentringInAWorkArea) {
  // A 1280x828 frame in the visible frame of a 1440x900 display with a
  // 25-point menu bar and a 70-point dock: AppKit's space, measured upwards.
  Point origin = centred_origin({{0, 70}, {1440, 805}}, {1280, 828});
  EXPECT_EQ(origin.x, 80);
  EXPECT_EQ(origin.y, 58.5);
  // Larger than the area: centred all the same (AppKit keeps the title bar on
  // screen itself).
  origin = centred_origin({{100, 0}, {200, 100}}, {400, 300});
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, -100);
}

TEST(ScreenSpace, ViewPointsMeasuredFromTheTop) {
  // A drag at 10 points above the bottom of an unflipped 776-point-high view.
  Point unflipped = view_point_from_top({30, 10}, 776, false);
  EXPECT_EQ(unflipped.x, 30);
  EXPECT_EQ(unflipped.y, 766);
  // A flipped view already measures from its top.
  Point flipped = view_point_from_top({30, 10}, 776, true);
  EXPECT_EQ(flipped.y, 10);
  // Outside the view (a drag that left it) the flip still holds.
  EXPECT_EQ(view_point_from_top({0, -4}, 776, false).y, 780);
}

}  // namespace
