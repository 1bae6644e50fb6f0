// The back and forward buttons' page script, run in node against a small
// stand-in for the page (the end-to-end tests run it in the real engine on
// Linux; the macOS backend sends the same script).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/extra_buttons.h"

namespace {

using lomira::platform::ExtraButtonEvent;
using nlohmann::json;

bool have_node() { return std::system("node --version > /dev/null 2>&1") == 0; }

// Runs `script` after a stand-in page: a window with history, MouseEvent, and
// a document whose every point holds one element, which cancels the events it
// receives when `page_prevents`. Answers what the element received and which
// history calls ran.
json run_in_page(const std::string& script, bool page_prevents) {
  std::string page = R"JS(
const received = [], history = [];
globalThis.window = { screenX: 100, screenY: 50,
  history: { back() { history.push('back'); }, forward() { history.push('forward'); } } };
globalThis.MouseEvent = class {
  constructor(type, init) { this.type = type; Object.assign(this, init); this.defaultPrevented = false; }
  preventDefault() { if (this.cancelable) this.defaultPrevented = true; }
};
const element = { dispatchEvent(e) { received.push(e); if (PREVENTS) e.preventDefault(); return true; } };
globalThis.document = { elementFromPoint() { return element; }, documentElement: element };
)JS";
  page.replace(page.find("PREVENTS"), 8, page_prevents ? "true" : "false");
  page += script;
  // The fields are read one by one: the script defines some as non-enumerable
  // own properties, as a page's MouseEvent has them on its prototype.
  page += R"JS(
const fields = ['type', 'button', 'buttons', 'detail', 'x', 'clientX', 'layerX', 'pageX', 'y', 'clientY', 'layerY',
  'pageY', 'screenX', 'screenY', 'ctrlKey', 'metaKey', 'shiftKey', 'altKey', 'bubbles', 'cancelable', 'composed'];
const seen = received.map((e) => Object.fromEntries(fields.map((k) => [k, e[k]])));
console.log(JSON.stringify({ received: seen, history }));
)JS";
  char path[] = "/tmp/lomira-buttons-XXXXXX.js";
  int fd = mkstemps(path, 3);
  if (fd < 0) return nullptr;
  std::ofstream(path) << page;
  close(fd);
  std::string output;
  FILE* pipe = popen((std::string("node ") + path + " 2>&1").c_str(), "r");
  char buffer[1024];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  if (pipe) pclose(pipe);
  std::remove(path);
  return json::parse(output, nullptr, false);
}

TEST(ExtraButtons, PressDispatchesMousedownOnly) {
  if (!have_node()) GTEST_SKIP() << "node is not installed";
  ExtraButtonEvent e;
  e.press = true;
  e.button = 3;
  e.buttons = 8;
  e.x = 12;
  e.y = 34;
  e.detail = 2;
  e.meta = true;
  json r = run_in_page(lomira::platform::extra_button_script(e), false);
  ASSERT_TRUE(r.is_object()) << r;
  ASSERT_EQ(r["received"].size(), 1u);
  const json& ev = r["received"][0];
  EXPECT_EQ(ev["type"], "mousedown");
  EXPECT_EQ(ev["button"], 3);
  EXPECT_EQ(ev["buttons"], 8);
  EXPECT_EQ(ev["detail"], 2);
  for (const char* k : {"x", "clientX", "layerX", "pageX"}) EXPECT_EQ(ev[k], 12) << k;
  for (const char* k : {"y", "clientY", "layerY", "pageY"}) EXPECT_EQ(ev[k], 34) << k;
  EXPECT_EQ(ev["screenX"], 112);
  EXPECT_EQ(ev["screenY"], 84);
  EXPECT_EQ(ev["metaKey"], true);
  EXPECT_EQ(ev["ctrlKey"], false);
  for (const char* k : {"bubbles", "cancelable", "composed"}) EXPECT_EQ(ev[k], true) << k;
  EXPECT_TRUE(r["history"].empty());
}

TEST(ExtraButtons, ReleaseNavigatesUnlessThePagePreventsIt) {
  if (!have_node()) GTEST_SKIP() << "node is not installed";
  struct Case {
    int button;
    bool prevents;
    json history;
  } cases[] = {
      {3, false, {"back"}},
      {4, false, {"forward"}},
      {3, true, json::array()},
      {4, true, json::array()},
  };
  for (const auto& c : cases) {
    ExtraButtonEvent e;
    e.press = false;
    e.button = c.button;
    json r = run_in_page(lomira::platform::extra_button_script(e), c.prevents);
    ASSERT_TRUE(r.is_object()) << r;
    EXPECT_EQ(r["received"][0]["type"], "mouseup");
    EXPECT_EQ(r["history"], c.history) << c.button << " " << c.prevents;
  }
}

TEST(ExtraButtons, PressedMaskKeepsTheFivePageButtons) {
  using lomira::platform::dom_buttons_from_pressed_mask;
  EXPECT_EQ(dom_buttons_from_pressed_mask(0), 0);
  EXPECT_EQ(dom_buttons_from_pressed_mask(1u << 3), 8);                 // back held
  EXPECT_EQ(dom_buttons_from_pressed_mask((1u << 0) | (1u << 4)), 17);  // left and forward
  EXPECT_EQ(dom_buttons_from_pressed_mask(0xFFFFFFFFul), 31);           // the sixth button on has no place
}

}  // namespace
