// Which failed loads become the shell's failure page, as every backend decides.
#include "platform/load_errors.h"

#include <gtest/gtest.h>

namespace lomira::platform::load_errors {
namespace {

TEST(LoadErrors, OnlyWebAddressesAndServerFailuresCount) {
  EXPECT_TRUE(is_web_address("https://lomira.ai/"));
  EXPECT_TRUE(is_web_address("http://127.0.0.1:8080/x"));
  for (const char* other : {"shell://localhost/", "shell://failure/", "ipc://localhost/", "data:text/html,x",
                            "file:///etc/passwd", "about:blank", "", "https:"})
    EXPECT_FALSE(is_web_address(other)) << other;
  for (int status : {500, 502, 503, 599}) EXPECT_TRUE(is_server_error(status)) << status;
  for (int status : {200, 404, 499, 600, 0}) EXPECT_FALSE(is_server_error(status)) << status;
}

TEST(LoadErrors, UrlLoadingCodesNameTheCause) {
  struct Case {
    long code;
    std::optional<LoadErrorCause> cause;
  };
  const Case cases[] = {
      {-999, std::nullopt},  // cancelled
      {-1002, std::nullopt}, // unsupported scheme
      {-1100, std::nullopt}, // a missing local file
      {-1003, LoadErrorCause::NameNotResolved},
      {-1006, LoadErrorCause::NameNotResolved},
      {-1004, LoadErrorCause::ConnectionRefused},
      {-1005, LoadErrorCause::ConnectionReset},
      {-1001, LoadErrorCause::TimedOut},
      {-1009, LoadErrorCause::NetworkUnreachable},
      {-1202, LoadErrorCause::Tls},
      {-1206, LoadErrorCause::Tls},
      {-1011, LoadErrorCause::Other},  // a bad server answer
      {-1007, LoadErrorCause::Other},  // too many redirects
      {-42, LoadErrorCause::Other},    // a code added later
  };
  for (const Case& c : cases) EXPECT_EQ(url_loading_error_cause(c.code), c.cause) << c.code;
}

}  // namespace
}  // namespace lomira::platform::load_errors
