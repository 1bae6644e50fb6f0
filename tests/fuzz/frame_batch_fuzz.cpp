// libFuzzer target: reading a batch of page messages as the web process
// extension sends it (another process: any bytes at all may come).
//
// Input: the batch's bytes. Properties: every part read lies inside the input;
// a JSON text read in place has its padding, spaces, inside the input too; only
// the last message has a payload beside the fields.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/gtk_transport/frame_batch.h"

using namespace lomira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of its own, so that ASan sees any read past the end.
  const std::vector<char> bytes(data, data + size);
  const std::string_view input(bytes.data(), bytes.size());
  const auto read = platform::read_frame_batch(input);
  if (!read) return 0;
  auto inside = [&](std::string_view part, std::size_t after) {
    return part.empty() || (part.data() >= input.data() &&
                            part.data() + part.size() + after <= input.data() + input.size());
  };
  if (!inside(read->frame_url, 0)) fuzz::fail("the URL lies outside the batch", "");
  for (std::size_t i = 0; i < read->messages.size(); ++i) {
    const platform::FrameBatchMessage& m = read->messages[i];
    if (!inside(m.text, 0) || !inside(m.payload, m.padded ? platform::kFrameBatchJsonPadding : 0))
      fuzz::fail("a part lies outside the batch", "");
    if (m.padded) {
      const std::string_view padding(m.payload.data() + m.payload.size(), platform::kFrameBatchJsonPadding);
      if (padding.find_first_not_of(' ') != std::string_view::npos) fuzz::fail("padding that is not spaces", "");
    }
    const bool beside = m.padded || m.payload_kind == platform::ScriptMessage::Payload::Bytes;
    if (beside && i + 1 != read->messages.size()) fuzz::fail("a payload beside on a message before the last", "");
  }
  return 0;
}
