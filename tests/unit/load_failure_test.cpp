// The failure page and the recovery from failed loads: what the user is told,
// how often it tries again, and that the page can never reach the bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "access/decision.h"
#include "access/origin.h"
#include "config/compiled_config.h"
#include "access/authority.h"
#include "shell/load_failure.h"
#include "shell/load_recovery.h"

namespace lomira::shell {
namespace {

using platform::LoadErrorCause;

// The classifier weighs two inputs: the cause a backend reported and whether the machine has a
// network. Without one, NameNotResolved, NetworkUnreachable, TimedOut and Other all become
// Offline, since the user's own connection then explains them. ConnectionRefused and Tls keep
// their kind either way. ConnectionReset and ServerError are listed with a network only, so this
// table leaves their offline result open.
TEST(LoadFailure, CausesAreToldAsWhatTheUserCanUnderstand) {
  struct Case {
    LoadErrorCause cause;
    bool network;
    FailureKind kind;
  };
  const Case cases[] = {
      {LoadErrorCause::NameNotResolved, true, FailureKind::HostNotFound},
      {LoadErrorCause::NameNotResolved, false, FailureKind::Offline},
      {LoadErrorCause::NetworkUnreachable, false, FailureKind::Offline},
      {LoadErrorCause::NetworkUnreachable, true, FailureKind::Unreachable},
      {LoadErrorCause::ConnectionRefused, true, FailureKind::ConnectionRefused},
      {LoadErrorCause::ConnectionRefused, false, FailureKind::ConnectionRefused},  // a local server: no network needed
      {LoadErrorCause::ConnectionReset, true, FailureKind::ConnectionLost},
      {LoadErrorCause::TimedOut, true, FailureKind::TimedOut},
      {LoadErrorCause::TimedOut, false, FailureKind::Offline},
      {LoadErrorCause::Tls, true, FailureKind::Insecure},
      {LoadErrorCause::Tls, false, FailureKind::Insecure},
      {LoadErrorCause::ServerError, true, FailureKind::ServerError},
      {LoadErrorCause::Other, true, FailureKind::Other},
      {LoadErrorCause::Other, false, FailureKind::Offline},
  };
  // The cause is printed as its number, followed directly by the network flag, which is enough to
  // find the failing row.
  for (const Case& c : cases) EXPECT_EQ(classify_failure(c.cause, c.network), c.kind) << int(c.cause) << c.network;
}

// The argument counts tries from zero and the delay is 2 seconds doubled that many times, at most
// 60. Try 4 gives 32; try 5 would give 64 and is cut to 60.
TEST(LoadFailure, BackoffDoublesFromTwoSecondsToAMinute) {
  const int expected[] = {2, 4, 8, 16, 32, 60, 60, 60};
  for (unsigned i = 0; i < std::size(expected); ++i) EXPECT_EQ(retry_delay(i).count(), expected[i]) << i;
  // Huge counts must stay at the cap. Shifting by 1000 would be undefined, and adding one to the
  // largest unsigned value wraps to 0, so the limit has to apply before such arithmetic.
  EXPECT_EQ(retry_delay(1000).count(), 60);
  EXPECT_EQ(retry_delay(~0u).count(), 60);
}

// The page is one string checked by exact substrings, so a change of wording, attribute order or
// quoting in the template has to be made here too.
TEST(LoadFailure, PageSaysWhatHappenedShowsTheAddressAndOffersTryAgain) {
  FailurePage page{FailureKind::ConnectionRefused, "http://127.0.0.1:8123/start?x=1", 0, std::chrono::seconds(4)};
  const std::string html = failure_page_html(page);
  EXPECT_NE(html.find("<h1>The server is not answering</h1>"), std::string::npos);
  // The sentence names only host and port, without scheme, path or query; the full address appears
  // separately in the code element.
  EXPECT_NE(html.find("127.0.0.1:8123 refused the connection."), std::string::npos);
  EXPECT_NE(html.find("<code>http://127.0.0.1:8123/start?x=1</code>"), std::string::npos);
  EXPECT_NE(html.find("<button type=\"submit\" autofocus>Try again</button>"), std::string::npos);
  // The button submits a form to an address of the shell, which is how a page without script can
  // still ask for a new try.
  EXPECT_NE(html.find("action=\"shell://failure/retry\""), std::string::npos);
  EXPECT_NE(html.find("Trying again by itself in 4 seconds."), std::string::npos);
  // Nothing runs and nothing loads: no script at all, and a policy that
  // allows only the page's own styles and its "Try again".
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // default-src does not cover form submissions, so form-action has to be listed by itself to
  // limit where the button may lead.
  EXPECT_NE(html.find("default-src 'none'; style-src 'unsafe-inline'; form-action shell://failure;"),
            std::string::npos);
  // The pattern matches lower-case names in braces, and style rules with a colon or space inside
  // do not match it. It works here because this address has no braces; the escaping test below
  // uses one that legitimately keeps {next}.
  EXPECT_EQ(std::regex_search(html, std::regex("\\{[a-z_]+\\}")), false);  // every placeholder filled
}

TEST(LoadFailure, AnInsecureConnectionIsToldAsSuchAndNeverOffersToGoOn) {
  const std::string html = failure_page_html({FailureKind::Insecure, "https://lomira.ai/", 0, std::chrono::seconds(60)});
  EXPECT_NE(html.find("This connection is not secure"), std::string::npos);
  EXPECT_NE(html.find("certificate was not accepted"), std::string::npos);
  // A delay of 60 seconds is worded as one minute, in the singular, not as a number of seconds.
  EXPECT_NE(html.find("in 1 minute."), std::string::npos);
  // Only the part from the main element on is searched, because the policy in the head contains
  // 'unsafe-inline', which would match "nsafe". Without a main element, substr throws and the test
  // fails.
  const std::string shown = html.substr(html.find("<main>"));
  // The words lack their first letter so that they match with a capital or a small one, as in
  // "Continue" and "continue". The last entry rules out a link of any kind.
  for (const char* offer : {"ontinue", "roceed", "anyway", "xception", "nsafe", "<a "})
    EXPECT_EQ(shown.find(offer), std::string::npos) << offer;
  // Equal numbers of opening and closing angle brackets are a rough check that no tag was left
  // unfinished.
  EXPECT_EQ(std::count(html.begin(), html.end(), '<' ) - std::count(html.begin(), html.end(), '>'), 0);
}

// The third field of the page carries the HTTP status; the other kinds in these tests leave it at
// 0.
TEST(LoadFailure, ServerErrorsNameTheStatus) {
  const std::string html = failure_page_html({FailureKind::ServerError, "https://lomira.ai/", 503, std::chrono::seconds(2)});
  EXPECT_NE(html.find("The service is having trouble"), std::string::npos);
  EXPECT_NE(html.find("HTTP 503"), std::string::npos);
}

// The address holds markup, both kinds of quotes, an ampersand and a text shaped like a
// placeholder. Filling must not run again over inserted text, or {next} inside the address would
// be replaced as well.
TEST(LoadFailure, AddressesAreEscapedAndNeverReadAsPlaceholders) {
  const std::string html = failure_page_html(
      {FailureKind::Other, "https://x.test/<script>alert(1)</script>?a=\"b\"&c='{next}'", 0, std::chrono::seconds(2)});
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  // Each special character is escaped exactly once. Escaping the ampersand after the others would
  // turn &lt; into &amp;lt;, which this exact text rules out.
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;?a=&quot;b&quot;&amp;c=&#39;{next}&#39;"),
            std::string::npos);
  EXPECT_EQ(html.find("<title>{"), std::string::npos);
  // A page with a name that is not a URL still says something.
  EXPECT_NE(failure_page_html({FailureKind::Other, "not a url", 0, {}}).find("from the service."), std::string::npos);
}

// The check goes through two layers: the address is first classified as an origin, then that
// origin is handed to the access decision, which must refuse it.
TEST(LoadFailure, TheFailurePageIsNeverTheApplicationsOwnOrigin) {
  // Whatever the start address (the service's, a test server's, or the
  // built-in origin), the failure page's address is classified remote, and a
  // command the service's pages may call is refused from it.
  for (const char* start : {"https://lomira.ai/", "http://127.0.0.1:8080/", "shell://localhost/"}) {
    // Configuration and authority are built anew for each start address, because the base the
    // origins are compared with comes from it.
    config::AppContext context = config::build_app_context(start);
    const url::Url base = config::app_base_url(context.config);
    // The spellings cover the page itself, its retry address and the bare host without a slash.
    // With the built-in start address the scheme is the same and only the host differs, so sharing
    // the scheme must not be enough to count as local.
    for (const char* page : {platform::kFailurePageAddress, "shell://failure/retry", "shell://failure"}) {
      const access::OriginClass origin = access::classify_origin(page, base, {});
      EXPECT_FALSE(origin.is_local()) << start << " " << page;
      access::AccessDecision decision =
          access::decide_access(*context.authority, "plugin:app|version", "main", "main", origin);
      EXPECT_FALSE(decision.admitted) << start << " " << page;
      EXPECT_EQ(decision.refusal, "Command plugin:app|version not allowed by ACL");
    }
    // The service's own page, for contrast, may.
    if (std::string(start).rfind("shell:", 0) != 0) {
      // This shows that the refusals above come from the origin, since the same command, with the
      // same other arguments, is admitted here. The built-in start address is left out by its
      // prefix.
      EXPECT_TRUE(access::decide_access(*context.authority, "plugin:app|version", "main", "main",
                                        access::classify_origin(start, base, {}))
                      .admitted);
    }
  }
}

// ---- the recovery ----------------------------------------------------------------

class FakeHost : public LoadRecovery::Host {
 public:
  // Both lists grow together, so the page and the address at one index belong to the same call.
  void show_failure_page(const std::string& html, const std::string& url) override {
    pages.push_back(html);
    page_urls.push_back(url);
  }
  // A load is only noted. The test has to report its outcome itself, through page_committed or
  // load_failed.
  void load(const std::string& url) override { loads.push_back(url); }
  // Time does not pass here: the delay is stored and the test calls timer_fired by hand. That call
  // does not clear the stored delay, so an empty timer afterwards means the recovery itself called
  // stop_timer.
  void start_timer(std::chrono::milliseconds delay) override { timer = delay; }
  void stop_timer() override { timer.reset(); }
  // Changing the flag tells the recovery nothing; a test that simulates a change must also call
  // network_changed.
  bool network_available() const override { return network; }

  std::vector<std::string> pages, page_urls, loads;
  // Empty means that no timer is running. A new start replaces the earlier delay, so only the
  // latest one can be seen.
  std::optional<std::chrono::milliseconds> timer;
  bool network = true;
};

platform::LoadFailure refused(const std::string& url) { return {url, LoadErrorCause::ConnectionRefused, 0, ""}; }

TEST(LoadRecovery, TriesAgainWithGrowingDelaysUntilThePageArrives) {
  FakeHost host;
  LoadRecovery recovery(host);
  recovery.load_failed(refused("https://lomira.ai/"));
  ASSERT_EQ(host.pages.size(), 1u);
  EXPECT_EQ(host.page_urls[0], "https://lomira.ai/");
  std::vector<long> delays;
  // Each round plays one full cycle: the waiting timer is recorded, fires, causes a load, and that
  // load fails again, which must start the next timer.
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(host.timer);
    delays.push_back(std::chrono::duration_cast<std::chrono::seconds>(*host.timer).count());
    recovery.timer_fired();
    EXPECT_FALSE(host.timer);  // nothing more until this try ends
    ASSERT_EQ(host.loads.back(), "https://lomira.ai/");
    recovery.load_failed(refused("https://lomira.ai/"));
  }
  EXPECT_EQ(delays, (std::vector<long>{2, 4, 8, 16, 32, 60, 60}));
  // This page belongs to the eighth failure, the first one plus seven in the loop, whose delay is
  // at the cap.
  EXPECT_NE(host.pages.back().find("in 1 minute"), std::string::npos);

  // A committed page ends the failing state and returns the schedule to its first step, as the 2
  // seconds below show after delays of 60.
  recovery.page_committed("https://lomira.ai/");
  EXPECT_FALSE(recovery.failing());
  EXPECT_FALSE(host.timer);
  // A later failure starts the schedule over.
  recovery.load_failed(refused("https://lomira.ai/chat/1"));
  EXPECT_EQ(host.timer, std::chrono::seconds(2));
  recovery.timer_fired();
  EXPECT_EQ(host.loads.back(), "https://lomira.ai/chat/1");
}

TEST(LoadRecovery, TheNetworkComingBackTriesAtOnceAndStartsTheScheduleOver) {
  FakeHost host;
  host.network = false;
  LoadRecovery recovery(host);
  recovery.load_failed({"https://lomira.ai/", LoadErrorCause::NameNotResolved, 0, ""});
  // The same cause is worded differently further down, once the network is there; the recovery
  // asks the host for this when it handles the failure.
  EXPECT_NE(host.pages[0].find("You are offline"), std::string::npos);
  recovery.timer_fired();
  recovery.load_failed({"https://lomira.ai/", LoadErrorCause::NameNotResolved, 0, ""});
  EXPECT_EQ(host.timer, std::chrono::seconds(4));
  recovery.network_changed(false);  // still down: nothing
  // The one load comes from timer_fired above, so the report of a network still down added none.
  EXPECT_EQ(host.loads.size(), 1u);
  // The flag is set before the notice so that the next failure is classified with a network and
  // blames the server name.
  host.network = true;
  recovery.network_changed(true);
  EXPECT_EQ(host.loads.size(), 2u);
  // The 4-second timer has to be dropped with the immediate try, or it would cause a second load
  // later.
  EXPECT_FALSE(host.timer);
  recovery.load_failed({"https://lomira.ai/", LoadErrorCause::NameNotResolved, 0, ""});
  // Without the reset this third failure would wait 8 seconds, after 2 and 4.
  EXPECT_EQ(host.timer, std::chrono::seconds(2));
  EXPECT_NE(host.pages.back().find("Cannot find the server"), std::string::npos);
}

// All three triggers, the button, the network and the timer, must do nothing while no address has
// failed, as there is nothing to load.
TEST(LoadRecovery, TryAgainLoadsAtOnceAndIsIgnoredWhenNothingFailed) {
  FakeHost host;
  LoadRecovery recovery(host);
  recovery.retry_requested();
  recovery.network_changed(true);
  recovery.timer_fired();
  EXPECT_TRUE(host.loads.empty());
  recovery.load_failed(refused("https://lomira.ai/"));
  recovery.retry_requested();
  EXPECT_EQ(host.loads, (std::vector<std::string>{"https://lomira.ai/"}));
  recovery.load_failed(refused("https://lomira.ai/"));
  EXPECT_EQ(host.timer, std::chrono::seconds(2));  // a click is not a step of the schedule
}


// ---- the web content process ending ------------------------------------------------------

namespace process_end {

using Clock = ProcessEndLimit::Clock;
using std::chrono::seconds;
using Action = LoadRecovery::ProcessEndAction;

// The gap is measured from the previous end, whatever was done about it, and less than 30 seconds
// refuses the reload. The end at 135 is 35 seconds after the last reload but only 25 after the end
// at 110, so it is refused.
TEST(ProcessEndLimit, ReloadsUnlessThePreviousEndWasLessThanThirtySecondsBefore) {
  // Seconds since start of each end, and whether it reloads by itself.
  const std::pair<int, bool> ends[] = {
      {100, true},   // the first
      {110, false},  // 10 s later: the page
      {135, false},  // 25 s after the one before, even though it showed the page
      {165, true},   // exactly 30 s later: counts as a fresh end
      {400, true},   // long after
      {429, false},  // 29 s
  };
  // One limit object serves all rows, since it remembers the previous end; the rows depend on
  // their order.
  ProcessEndLimit limit;
  const Clock::time_point start{};
  for (const auto& [at, reload] : ends) EXPECT_EQ(limit.reload_after_end(start + seconds(at)), reload) << at;
}

TEST(LoadRecovery, AnEndedProcessReloadsOnceThenShowsTheStoppedPageWhoseReloadLoadsTheAddress) {
  FakeHost host;
  LoadRecovery recovery(host);
  // Times are passed in, so nothing sleeps. The first end falls on the clock's zero point, so a
  // zero time must not be taken to mean a previous end.
  const Clock::time_point t0{};
  const std::string url = "https://lomira.ai/chat/7";
  recovery.page_committed(url);
  EXPECT_EQ(recovery.process_ended(url, t0), Action::Reloaded);
  EXPECT_EQ(host.loads, (std::vector<std::string>{url}));
  EXPECT_TRUE(host.pages.empty());
  recovery.page_committed(url);

  // Twelve seconds after the first end is under the limit, and the page having committed in
  // between does not reset it.
  EXPECT_EQ(recovery.process_ended(url, t0 + seconds(12)), Action::ShownStopped);
  ASSERT_EQ(host.pages.size(), 1u);
  EXPECT_EQ(host.page_urls[0], url);
  const std::string& html = host.pages[0];
  EXPECT_NE(html.find("<h1>The page stopped unexpectedly</h1>"), std::string::npos);
  EXPECT_NE(html.find("<code>https://lomira.ai/chat/7</code>"), std::string::npos);
  // The stopped page shares the form with the failure page but labels its button differently and
  // promises no automatic try.
  EXPECT_NE(html.find("<button type=\"submit\" autofocus>Reload</button>"), std::string::npos);
  EXPECT_EQ(html.find("Try again"), std::string::npos);
  EXPECT_EQ(html.find("Trying again"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_FALSE(host.timer);  // no automatic try
  // Even if a timer or network event arrives while the stopped page is up, it must not load; only
  // the button does. A failed load differs here, as it is retried on both events.
  recovery.timer_fired();
  recovery.network_changed(true);
  EXPECT_EQ(host.loads.size(), 1u);

  // The stopped page's own process ending shows it again; "Reload" loads the address.
  EXPECT_EQ(recovery.process_ended("shell://failure/", t0 + seconds(14)), Action::Reshown);
  EXPECT_EQ(host.pages.size(), 2u);
  // The button of either page arrives through this one call, and it loads the remembered address,
  // not the shell's own page that was showing.
  recovery.retry_requested();
  EXPECT_EQ(host.loads, (std::vector<std::string>{url, url}));
  recovery.page_committed(url);
  EXPECT_FALSE(recovery.failing());
  // It ends again at once: the page again, not a reload loop.
  EXPECT_EQ(recovery.process_ended(url, t0 + seconds(20)), Action::ShownStopped);
  // This end comes 8 seconds after the one at 12, or 6 after the page's own at 14, so it is under
  // the limit whichever of them counts.
  EXPECT_EQ(host.loads.size(), 2u);
}

TEST(LoadRecovery, AnEndedProcessUnderTheFailurePageShowsItAgainAndItsTriesGoOn) {
  FakeHost host;
  LoadRecovery recovery(host);
  const Clock::time_point t0{};
  // Passing the time of the failure fixes when the next try is due, 2 seconds after it, and the
  // reshown pages count down to that moment.
  recovery.load_failed(refused("https://lomira.ai/"), t0);
  ASSERT_NE(host.pages[0].find("Trying again by itself in 2 seconds."), std::string::npos);
  // Shown again with the time left to the try that is on its way, and
  // otherwise the same page.
  auto with_next = [&](const std::string& text) {
    std::string page = host.pages[0];
    // 36 is the length of the searched sentence with its full stop, so the two have to change
    // together.
    return page.replace(page.find("Trying again by itself in 2 seconds."), 36, text);
  };
  // The time left is rounded up to whole seconds: after 800 ms, 1200 ms remain and read as 2
  // seconds; after 1200 ms, 800 ms remain and read as 1 second. At 3 seconds the try is overdue
  // and the page says so.
  EXPECT_EQ(recovery.process_ended("shell://failure/", t0 + std::chrono::milliseconds(800)), Action::Reshown);
  EXPECT_EQ(recovery.process_ended("shell://failure/", t0 + std::chrono::milliseconds(1200)), Action::Reshown);
  EXPECT_EQ(recovery.process_ended("shell://failure/", t0 + seconds(3)), Action::Reshown);
  ASSERT_EQ(host.pages.size(), 4u);
  EXPECT_EQ(host.pages[1], with_next("Trying again by itself in 2 seconds."));
  EXPECT_EQ(host.pages[2], with_next("Trying again by itself in 1 second."));
  EXPECT_EQ(host.pages[3], with_next("Trying again now."));
  EXPECT_EQ(host.page_urls[3], "https://lomira.ai/");
  EXPECT_TRUE(host.loads.empty());
  // A timer started again with the time left would show here as a different delay.
  EXPECT_EQ(host.timer, std::chrono::seconds(2));  // the running timer is kept
  recovery.timer_fired();
  EXPECT_EQ(host.loads, (std::vector<std::string>{"https://lomira.ai/"}));
}

}  // namespace process_end

}  // namespace
}  // namespace lomira::shell
