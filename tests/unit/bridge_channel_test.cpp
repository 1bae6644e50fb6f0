// Channels: references, inline and parked delivery at the size limits, the
// data queue and its fetch command, counters and the end message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bridge/channel.h"
#include "support/bridge_fakes.h"

namespace lomira::bridge {
namespace {

using nlohmann::json;
using test_support::BridgeShell;

// Checks channel parsing and script text by direct calls, then delivery through a BridgeShell
// whose web view keeps the scripts it evaluated. A send on the main thread is evaluated at once,
// while one from another thread waits until run_pending drains the platform queue, so the threaded
// tests drain before they compare scripts. Copies of a Channel share one state: values and the end
// message draw from the same index counter, and a close on one copy ends them all. Values too
// large to inline are parked in a ChannelDataQueue under an id and collected once through the
// fetch command.
TEST(BridgeChannel, References) {
  EXPECT_EQ(parse_channel_reference("__CHANNEL__:0"), 0u);
  EXPECT_EQ(parse_channel_reference("__CHANNEL__:+42"), 42u);
  // 2^32 - 1 is the largest id; the next number, in the list below, must be refused rather than
  // wrap to 0.
  EXPECT_EQ(parse_channel_reference("__CHANNEL__:4294967295"), 4294967295u);
  // The prefix is matched with its case, and what follows must be digits to the end, with at most
  // one leading plus.
  for (auto bad : {"__CHANNEL__:", "__CHANNEL__:+", "__CHANNEL__:-5", "__CHANNEL__:4294967296", "__CHANNEL__: 1",
                   "__channel__:1", "CHANNEL:1", "", "__CHANNEL__:1a"})
    EXPECT_EQ(parse_channel_reference(bad), std::nullopt) << bad;

  EXPECT_EQ(invalid_channel_text("__CHANNEL__:-5"),
            "invalid channel value `__CHANNEL__:-5`, expected a string in the `__CHANNEL__:ID` format");
  // The result is a variant: the id on success, otherwise the error text. A value that is no
  // string fails on its type, a string that is no reference on its format.
  EXPECT_EQ(std::get<std::uint32_t>(decode_channel_value("__CHANNEL__:9")), 9u);
  EXPECT_EQ(std::get<std::string>(decode_channel_value(json(5))), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(std::get<std::string>(decode_channel_value("x")), invalid_channel_text("x"));
}

TEST(BridgeChannel, ArgumentErrors) {
  BridgeShell shell;
  Invocation inv;
  inv.command = "listen";
  inv.app = &shell.app;
  // Gives the error text for one body, or a marker no error can equal when nothing is thrown. Only
  // the body changes between calls; command and app stay as set above.
  auto error_for = [&](json body) -> std::string {
    inv.body = std::move(body);
    try {
      channel_argument(inv, "handler");
    } catch (const CommandError& e) {
      return e.value.get<std::string>();
    }
    return "<accepted>";
  };
  EXPECT_EQ(error_for({{"handler", 5}}), "invalid args `handler` for command `listen`: invalid type: integer `5`, "
                                         "expected a string");
  // A string in the wrong format is reported bare, without the "invalid args" prefix that type
  // errors and missing keys get.
  EXPECT_EQ(error_for({{"handler", "__CHANNEL__:"}}), invalid_channel_text("__CHANNEL__:"));
  EXPECT_EQ(error_for(json::object()), "invalid args `handler` for command `listen`: command listen missing "
                                       "required key handler");
  EXPECT_EQ(error_for({{"handler", "__CHANNEL__:3"}}), "<accepted>");
}

TEST(BridgeChannel, InlineBelowTheLimitsParkedFromThem) {
  ChannelDataQueue queue;
  // The text is exactly n bytes with its two quotes counted, so n must be at least 2: the unsigned
  // n - 2 would wrap below that.
  auto json_of_size = [](std::size_t n) { return "\"" + std::string(n - 2, 'a') + "\""; };

  // 8191 bytes is the longest JSON text still written into the script; 8192, further down, is
  // parked.
  std::string small = channel_message_script(7, 0, {ChannelValue::Kind::Json, json_of_size(8191)}, queue);
  EXPECT_EQ(small, "window.__SHELL_INTERNALS__.runCallback(7, { message: " + json_of_size(8191) + ", index: 0 })");
  EXPECT_EQ(queue.size(), 0u);

  // The length 3 is given because the data starts with a NUL, which would otherwise end the string
  // at once. The byte 0xff must print as 255, not as a negative number.
  std::string bytes = channel_message_script(7, 1, {ChannelValue::Kind::Bytes, std::string("\x00\x01\xff", 3)}, queue);
  EXPECT_EQ(bytes, "window.__SHELL_INTERNALS__.runCallback(7, { message: new Uint8Array([0,1,255]).buffer, index: 1 })");
  // Bytes have a lower limit than JSON: 1023 are inlined, 1024 are parked.
  std::string bytes_1023 = channel_message_script(7, 2, {ChannelValue::Kind::Bytes, std::string(1023, 'b')}, queue);
  EXPECT_NE(bytes_1023.find("new Uint8Array("), std::string::npos);
  EXPECT_EQ(queue.size(), 0u);

  // A parked value leaves only its queue id in the script. The message index 3 is still written
  // there, so the page can place the value although the fetch finishes later.
  std::string big = channel_message_script(7, 3, {ChannelValue::Kind::Json, json_of_size(8192)}, queue);
  EXPECT_EQ(big,
            "window.__SHELL_INTERNALS__.invoke('plugin:__SHELL_CHANNEL__|fetch', null, { headers: { "
            "'Shell-Channel-Id': '0' } }).then((response) => window.__SHELL_INTERNALS__.runCallback(7, { message: "
            "response, index: 3 })).catch(console.error)");
  std::string big_bytes = channel_message_script(7, 4, {ChannelValue::Kind::Bytes, std::string(1024, 'b')}, queue);
  EXPECT_NE(big_bytes.find("'Shell-Channel-Id': '1'"), std::string::npos);
  EXPECT_EQ(queue.size(), 2u);

  auto first = queue.take(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, ChannelValue::Kind::Json);
  EXPECT_EQ(first->data.size(), 8192u);
  EXPECT_FALSE(queue.take(0));  // once only
  EXPECT_EQ(queue.take(1)->kind, ChannelValue::Kind::Bytes);

  EXPECT_EQ(channel_end_script(7, 5), "window.__SHELL_INTERNALS__.runCallback(7, { end: true, index: 5 })");
}

TEST(BridgeChannel, QueueIdsAreUniqueAcrossThreads) {
  ChannelDataQueue queue;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) queue.store({ChannelValue::Kind::Json, "1"});
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(queue.size(), 4000u);
  // Ids run from 0 without gaps, so 4000 stores use exactly 0 to 3999. An id handed out twice
  // would leave another one missing, and its take would fail.
  for (std::uint32_t id = 0; id < 4000; ++id) ASSERT_TRUE(queue.take(id)) << id;
  EXPECT_EQ(queue.size(), 0u);
}

TEST(BridgeChannel, SendsCountAndEndOnceWhenTheLastCopyGoes) {
  BridgeShell shell;
  auto& view = shell.add_webview();
  {
    // Both copies go at the end of this block, and the last one sends the end message, so the
    // scripts are read only after it.
    Channel channel(shell.app, "main", 11);
    Channel copy = channel;
    channel.send(json{{"n", 1}});
    copy.send_bytes("ab");
    // The length of the text counts, not that of the value: 9000 spaces and a digit make 9001
    // bytes, which is past the JSON limit and gets parked.
    channel.send_json(std::string(9000, ' ') + "1");
  }
  auto scripts = view.evaluated();
  ASSERT_EQ(scripts.size(), 4u);
  EXPECT_EQ(scripts[0], R"(window.__SHELL_INTERNALS__.runCallback(11, { message: {"n":1}, index: 0 }))");
  EXPECT_EQ(scripts[1], "window.__SHELL_INTERNALS__.runCallback(11, { message: new Uint8Array([97,98]).buffer, "
                        "index: 1 })");
  EXPECT_NE(scripts[2].find("index: 2 })).catch(console.error)"), std::string::npos);
  // The end message takes the next index, 3 after the values 0 to 2.
  EXPECT_EQ(scripts[3], "window.__SHELL_INTERNALS__.runCallback(11, { end: true, index: 3 })");

  // An explicit close ends the channel; later sends and the last copy's
  // release send nothing more.
  Channel channel(shell.app, "main", 12);
  channel.close();
  channel.send(1);
  channel.close();
  // Four scripts from the first channel and one end message from the first close.
  EXPECT_EQ(view.evaluated().size(), 5u);
}

// A channel belongs to the document it was made for: once that document ends,
// nothing more of it reaches the web view (no value, no end message), whether
// sent later or queued before the end and drained after it. A channel made
// for the next document is heard, and other web views are not touched.
TEST(BridgeChannel, ChannelsEndSilentlyWithTheirDocument) {
  BridgeShell shell;
  auto& view = shell.add_webview();
  Channel kept(shell.app, "main", 21);
  kept.send(1);
  ASSERT_EQ(view.evaluated().size(), 1u);

  // The join guarantees that the value is already queued when the document ends on the next line.
  std::thread([&] { kept.send(2); }).join();  // queued now, drained after the document ended
  shell.app.end_document("main");
  shell.platform.run_pending();
  kept.send(3);
  kept.close();
  {
    Channel dropped = kept;  // the last copy goes: still nothing
    // Releases this copy by assigning an empty channel, which leaves `dropped` as the last one
    // until the block ends.
    kept = Channel();
  }
  EXPECT_EQ(view.evaluated().size(), 1u);

  Channel next(shell.app, "main", 22);
  next.send(4);
  // Ending the document of another label must leave this channel open, so the close below still
  // sends its end message.
  shell.app.end_document("other");
  next.close();
  auto scripts = view.evaluated();
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[1], "window.__SHELL_INTERNALS__.runCallback(22, { message: 4, index: 0 })");
  EXPECT_EQ(scripts[2], "window.__SHELL_INTERNALS__.runCallback(22, { end: true, index: 1 })");
}

TEST(BridgeChannel, SendsFromWorkersReachThePageInOrder) {
  BridgeShell shell;
  auto& view = shell.add_webview();
  std::thread worker([&] {
    Channel channel(shell.app, "main", 3);
    for (int i = 0; i < 200; ++i) channel.send(i);
  });
  worker.join();
  EXPECT_TRUE(view.evaluated().empty());  // nothing runs off the main thread
  shell.platform.run_pending();
  auto scripts = view.evaluated();
  // 200 values and the end message, which is queued too because the channel is destroyed on the
  // worker.
  ASSERT_EQ(scripts.size(), 201u);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(scripts[i], "window.__SHELL_INTERNALS__.runCallback(3, { message: " + std::to_string(i) +
                              ", index: " + std::to_string(i) + " })");
}

// The message index and the end index of a channel script, or -1.
struct Delivered {
  long index = -1;
  bool end = false;
  // The value as it stands in the script, with the quotes of a JSON string; empty for an end
  // message.
  std::string message;
};
Delivered delivered(const std::string& script) {
  Delivered d;
  d.end = script.find("{ end: true, index: ") != std::string::npos;
  // Searched from the back, since the index closes the script and the value before it could
  // contain the same text.
  auto at = script.rfind("index: ");
  if (at != std::string::npos) d.index = std::stol(script.substr(at + 7));
  auto m = script.find("{ message: ");
  // 11 is the length of "{ message: ". In "{ message: 7, index: 3 }" this yields "7"; a value that
  // itself held ", index: " would be cut there.
  if (m != std::string::npos) d.message = script.substr(m + 11, script.find(", index: ") - m - 11);
  return d;
}

TEST(BridgeChannel, ValuesQueuedByWorkersReachThePageBeforeACloseOnTheMainThread) {
  BridgeShell shell;
  auto& view = shell.add_webview();
  Channel channel(shell.app, "main", 4);
  // The thread's own copy is released when it finishes, but the copy outside is still alive, so no
  // end message is sent yet.
  std::thread([channel]() mutable {
    for (int i = 0; i < 50; ++i) channel.send(i);
  }).join();
  // The values wait for the main thread; closing there must not overtake them.
  channel.close();
  channel.send(99);  // after the close: dropped
  shell.platform.run_pending();
  auto scripts = view.evaluated();
  // 50 values and the end message; the 99 must not appear.
  ASSERT_EQ(scripts.size(), 51u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(delivered(scripts[i]).index, i);
    EXPECT_EQ(delivered(scripts[i]).message, std::to_string(i));
  }
  EXPECT_EQ(scripts[50], "window.__SHELL_INTERNALS__.runCallback(4, { end: true, index: 50 })");
}

TEST(BridgeChannel, SendsRacingACloseOnOtherThreadsArriveInOrderAndNeverAfterTheEnd) {
  // The close starts after 0 to 950 microseconds depending on the round, so it falls at different
  // points among the sends.
  for (int round = 0; round < 20; ++round) {
    BridgeShell shell;
    auto& view = shell.add_webview();
    constexpr int kSenders = 4;
    constexpr int kEach = 200;
    // Each sender records how many of its sends returned before the close began.
    std::atomic<bool> closing{false};
    std::atomic<int> returned_before_close[kSenders] = {};
    {
      Channel channel(shell.app, "main", 8);
      std::vector<std::thread> senders;
      for (int t = 0; t < kSenders; ++t)
        senders.emplace_back([&, t, channel]() mutable {
          for (int i = 0; i < kEach; ++i) {
            channel.send_json("\"" + std::to_string(t) + ":" + std::to_string(i) + "\"");
            // The flag is read after the send has returned, so a stored count covers only sends
            // that finished before the close. Missing a few keeps the count a valid lower bound.
            if (!closing.load()) returned_before_close[t].store(i + 1);
          }
        });
      std::thread closer([&, channel]() mutable {
        std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
        // Must be set before the close: the other way round, sends dropped by the close could be
        // counted as finished before it.
        closing.store(true);
        channel.close();
      });
      // The main thread keeps running what the other threads post meanwhile.
      while (shell.platform.queued() || !closing.load()) shell.platform.run_pending();
      for (auto& s : senders) s.join();
      closer.join();
    }
    shell.platform.run_pending();

    auto scripts = view.evaluated();
    ASSERT_FALSE(scripts.empty());
    const Delivered last = delivered(scripts.back());
    ASSERT_TRUE(last.end) << scripts.back();
    // The end index equals the number of values: 300 values make 301 scripts, and the last has
    // index 300.
    EXPECT_EQ(last.index, static_cast<long>(scripts.size() - 1));
    int next_of[kSenders] = {};
    for (std::size_t i = 0; i + 1 < scripts.size(); ++i) {
      const Delivered d = delivered(scripts[i]);
      ASSERT_FALSE(d.end) << "end message before the last script";
      EXPECT_EQ(d.index, static_cast<long>(i));  // indexes in delivery order
      // Each sender's values in the order it sent them.
      const int t = std::stoi(d.message.substr(1));
      // For the message "2:17" with its quotes, the line above skips the quote and reads sender 2,
      // and this one reads 17 after the colon.
      const int n = std::stoi(d.message.substr(d.message.find(':') + 1));
      // Each value must be exactly the sender's next one, so a close may cut off the tail of a
      // sender but never leave a gap.
      EXPECT_EQ(n, next_of[t]++) << d.message;
    }
    // Sends that returned before the close have to arrive; those racing with it may or may not.
    for (int t = 0; t < kSenders; ++t) EXPECT_GE(next_of[t], returned_before_close[t].load()) << "sender " << t;
  }
}

TEST(BridgeChannel, FetchCommand) {
  BridgeShell shell;
  shell.add_webview();
  // Stored directly, so short values will do: the size limits apply when a script is made, not in
  // the queue.
  const std::uint32_t json_id = shell.app.channel_queue().store({ChannelValue::Kind::Json, R"({"big":true})"});
  const std::uint32_t bytes_id = shell.app.channel_queue().store({ChannelValue::Kind::Bytes, "\x01\x02"});

  auto fetch = [&](std::optional<std::string> id, std::string page = "https://evil.example") {
    auto r = BridgeShell::request("plugin:__SHELL_CHANNEL__|fetch", page, nullptr);
    // Without an id the header is left out altogether, which the cases below keep apart from an
    // empty one. The lower-case name must be found as well as the spelling the channel script
    // uses.
    if (id) r.headers.emplace_back("shell-channel-id", *id);
    return shell.dispatch(std::move(r));
  };
  // Exempt from the access decision: a remote page may fetch.
  auto got = fetch(std::to_string(json_id));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, CommandAnswer::Kind::Json);
  EXPECT_EQ(got->data, R"({"big":true})");
  got = fetch("+" + std::to_string(bytes_id));
  EXPECT_EQ(got->kind, CommandAnswer::Kind::Bytes);
  EXPECT_EQ(got->data, "\x01\x02");

  // The first fetch removed the value. The error is itself JSON, hence the quotes inside the data.
  EXPECT_EQ(fetch(std::to_string(json_id))->data, R"("data not found")");
  for (std::optional<std::string> bad : {std::optional<std::string>(), std::optional<std::string>("abc"),
                                         std::optional<std::string>("-1"), std::optional<std::string>("")})
    EXPECT_EQ(fetch(bad)->data, R"("missing channel id header")");
}

}  // namespace
}  // namespace lomira::bridge
