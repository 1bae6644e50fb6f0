#pragma once
// What the window shows when a page cannot be loaded: the kind of failure in
// plain words, the failure page itself and the schedule of automatic retries.
// Pure functions; thread-safe.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lomira::shell {

enum class FailureKind {
  Offline,             // the desktop reports no network
  HostNotFound,        // the server's name could not be resolved
  ConnectionRefused,   // the server refused or is not listening
  ConnectionLost,      // the connection broke off
  TimedOut,            // the server did not answer in time
  Unreachable,         // no route to the server
  ServerError,         // the server answered the page with a 5xx status
  Insecure,            // the server's certificate was not accepted
  Other,
  Stopped,             // the page's web content process kept ending: no automatic try
};

// The kind the user is told of. A name that cannot be resolved or a network
// that cannot be reached while the desktop reports no network is "Offline".
FailureKind classify_failure(platform::LoadErrorCause cause, bool network_available);

// The failure page's fixed texts for one kind.
struct FailureTexts {
  std::string_view heading;      // "You are offline"
  std::string_view explanation;  // what happened, in plain words; "{host}" stands for the server's host
};
FailureTexts failure_texts(FailureKind kind);

struct FailurePage {
  FailureKind kind = FailureKind::Other;
  std::string url;               // the address that failed
  int http_status = 0;           // ServerError: the status received
  std::chrono::seconds next_try{0};  // when the next automatic try comes
};

// The failure page's HTML: a self-contained document with no script, a policy
// that lets it load nothing and submit only to its own "Try again" address,
// the texts of its kind, the address, and a focused "Try again" button
// ("Reload", and no automatic try, for a page that stopped).
std::string failure_page_html(const FailurePage& page);

// The delay before automatic try `attempt` (0 for the first after a failure):
// 2 s, 4 s, 8 s, ... doubling, never more than 60 s.
std::chrono::seconds retry_delay(unsigned attempt);

// `text` with &, <, >, " and ' written as character references.
std::string escape_html(std::string_view text);

}  // namespace lomira::shell
