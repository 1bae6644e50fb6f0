// The URL a macOS script message is judged by: the sending document's security
// origin decides, whatever the frame's request names.
#include "platform/sender_url.h"

#include <gtest/gtest.h>

namespace lomira::platform {
namespace {

TEST(SenderUrl, TheRequestCountsOnlyWithinTheDocumentsOrigin) {
  struct Case {
    const char* request;
    FrameOrigin origin;
    std::optional<std::string> sender;
  };
  const Case cases[] = {
      {"https://lomira.ai/chat?x=1#y", {"https", "lomira.ai", 0}, "https://lomira.ai/chat?x=1#y"},
      {"https://lomira.ai:443/", {"https", "lomira.ai", 443}, "https://lomira.ai/"},
      {"http://127.0.0.1:8080/a", {"http", "127.0.0.1", 8080}, "http://127.0.0.1:8080/a"},
      {"shell://localhost/index.html", {"shell", "localhost", 0}, "shell://localhost/index.html"},
      // A frame being navigated: its request is already the next address.
      {"https://lomira.ai/", {"https", "evil.example", 0}, "https://evil.example/"},
      {"http://127.0.0.1:8080/", {"http", "127.0.0.1", 8081}, "http://127.0.0.1:8081/"},
      {"http://127.0.0.1:8080/", {"http", "localhost", 8080}, "http://localhost:8080/"},
      {"https://lomira.ai/", {"http", "lomira.ai", 0}, "http://lomira.ai/"},
      {"", {"https", "lomira.ai", 0}, "https://lomira.ai/"},
      {"not a url", {"https", "lomira.ai", 0}, "https://lomira.ai/"},
      // An opaque origin (a data: or sandboxed document) is no URL of its own.
      {"https://lomira.ai/", {"", "", 0}, std::nullopt},
      {"data:text/html,x", {"data", "", 0}, std::nullopt},
      {"https://lomira.ai/", {"https", "lomira.ai", -1}, std::nullopt},
      {"https://lomira.ai/", {"https", "lomira.ai", 65536}, std::nullopt},
      {"https://lomira.ai/", {"https", "lomira.ai/x", 0}, std::nullopt},
      {"https://lomira.ai/", {"https", "a@lomira.ai", 0}, std::nullopt},
      {"http://[::1]:8080/x", {"http", "::1", 8080}, "http://[::1]:8080/x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_sender_url(c.request, c.origin), c.sender) << c.request << " " << c.origin.host;
  }
}

}  // namespace
}  // namespace lomira::platform
