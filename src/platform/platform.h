#pragma once
// The platform layer: native windows, web views, menus, screens and the event
// loop. The portable core talks to these interfaces only; each backend
// (platform/gtk for Linux, platform/macos for macOS) implements them.
//
// Threading: unless a method says "thread-safe", it must be called on the main
// thread, which runs the event loop and owns every native object. Other threads
// use Platform::post() to run work there; the main thread never waits for them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/image.h"
#include "config/window_record.h"
#include "menu/menu_model.h"
#include "platform/platform_data.h"
#include "platform/types.h"

namespace lomira::platform {

using Headers = std::vector<std::pair<std::string, std::string>>;

// ---- custom URL schemes ----------------------------------------------------

struct SchemeRequest {
  std::string webview_label;
  std::string method;
  std::string url;
  Headers headers;    // as sent, names in their original case
  std::string body;   // the whole body, bytes
};

struct SchemeResponse {
  int status = 200;
  Headers headers;    // Content-Type included here, so pages can read it
  std::string body;
};

// Answers a scheme request once. Thread-safe: the backend finishes the request
// on the main thread. Dropping it unanswered ends the request with no response
// data (the page sees a network error only when the view goes away).
using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(SchemeRequest request, SchemeResponder respond)>;

// ---- script messages ---------------------------------------------------------

// One answer to a script message, for the answer function the sending document
// gave with it: a JSON value or bytes for the page callback `target`, or a text
// for the page's console.error.
struct MessageReply {
  enum class Kind : std::uint8_t { Json = 0, Bytes = 1, ConsoleError = 2 };
  Kind kind = Kind::Json;
  std::uint32_t target = 0;
  std::string data;  // the JSON text, the bytes, or the console text
};

struct ScriptMessage {
  std::string webview_label;
  std::string body;
  // The URL of the frame that sent the message at the time it sent it; nullopt
  // when the backend cannot establish it (such messages must not be admitted).
  std::optional<std::string> frame_url;
  // Answers this message, provided the sending document is still its frame's
  // current one. Callable from any thread; only the first call counts. Empty
  // when the backend cannot answer this way: the answer then runs as a script
  // in the web view's page.
  std::function<void(MessageReply reply)> reply;
  // Where the command's payload is: inside the message text (its `payload`
  // member), or beside it, as the scheme carries a request body: a JSON text or
  // bytes.
  // A backend may leave kPayloadSpareBytes of spare capacity past a large JSON
  // payload: the JSON reader then reads it in place.
  enum class Payload { InText, Json, Bytes };
  Payload payload_kind = Payload::InText;
  std::string payload;
  // A JSON payload may instead stay in the backend's own buffer, which
  // `payload_keeper` keeps alive: `json_in_place` is its text, with at least
  // kPayloadSpareBytes readable past its end. A payload of megabytes is then
  // read where it arrived, with no copy.
  std::string_view json_in_place;
  std::shared_ptr<const void> payload_keeper;
};
inline constexpr std::size_t kPayloadSpareBytes = 64;
using ScriptMessageHandler = std::function<void(ScriptMessage)>;

// ---- windows ------------------------------------------------------------------

// Native window events, delivered on the main thread.
class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  // The user or the system asks to close the window. Return true to let it
  // close (the backend then destroys it), false to keep it open.
  virtual bool close_requested() = 0;
  virtual void destroyed() = 0;
  virtual void resized(Size inner) {}
  virtual void moved(Point outer) {}
  virtual void focus_changed(bool focused) {}
  virtual void scale_changed(double scale_factor, Size inner) {}
  virtual void theme_changed(Theme theme) {}
};

class WebView;

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  virtual std::string title() const = 0;
  virtual Theme theme() const = 0;
  virtual double scale_factor() const = 0;
  virtual Size inner_size() const = 0;
  virtual Size outer_size() const = 0;
  virtual Point inner_position() const = 0;
  virtual Point outer_position() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_resizable() const = 0;
  virtual bool is_maximizable() const = 0;
  virtual bool is_minimizable() const = 0;
  virtual bool is_closable() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_enabled() const = 0;
  virtual bool is_always_on_top() const = 0;
  virtual std::optional<MonitorInfo> current_monitor() const = 0;

  virtual void set_maximized(bool maximized) = 0;
  virtual void set_minimized(bool minimized) = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  // Asks to close, as the close button does (the observer decides).
  virtual void request_close() = 0;
  // Destroys the window and its web views without asking.
  virtual void destroy() = 0;

  // The menu bar shown in this window (on Linux the menu bar sits in the window
  // above the web view); nullptr removes it.
  virtual void set_menu_bar(menu::NodePtr menu) = 0;
  // Shows `menu` as a context menu at `position` (content-area coordinates, top-
  // left origin, points) or at the pointer, and calls `closed` once it is gone.
  virtual void popup_menu(menu::NodePtr menu, std::optional<Point> position, std::function<void()> closed) = 0;
};

// ---- web views ----------------------------------------------------------------

struct UserScript {
  std::string source;
  bool main_frame_only = true;
};

// Drag of files (or anything else) over a web view, while the shell takes drags.
struct DragEvent {
  enum class Kind { Enter, Over, Drop, Leave };
  Kind kind = Kind::Enter;
  std::vector<std::string> paths;  // absolute file paths (Enter, Drop)
  Point position;                  // content area, top-left origin, points
};

// Web view events, delivered on the main thread.
class WebViewObserver {
 public:
  virtual ~WebViewObserver() = default;
  // The main frame committed a new document (a navigation, a reload, going
  // back or forward, an error page); nothing of the earlier document's page
  // world is left. Backends keep no back-forward cache, so a document never
  // comes back from one. Not called for navigations within the same document
  // (fragments, history state) nor for navigations that end before committing
  // (a cancelled load, a download).
  virtual void document_committed() {}
  // File drags, while WebViewOptions::take_file_drags is on.
  virtual void drag(const DragEvent& event) {}
  // The view's web content process ended (it crashed, ran out of memory, or
  // was ended): its document is gone, while the view may still show the last
  // frame it painted. `reason` is the engine's, in words ("crashed").
  virtual void web_process_ended(const std::string& reason) {}
  // The engine found the web content process not answering (false), or
  // answering again (true). Only where the engine tells.
  virtual void web_process_responsive(bool responsive) {}
};

// Why a top-level load failed, as far as the shell tells causes apart.
enum class LoadErrorCause {
  NameNotResolved,    // the host name could not be resolved
  ConnectionRefused,  // nothing listens at the address
  ConnectionReset,    // the connection broke off
  TimedOut,
  NetworkUnreachable, // no route to the network or the host
  Tls,                // the server's certificate was not accepted
  ServerError,        // the top document was answered with a 5xx status
  Other,              // another network failure
};

struct LoadFailure {
  std::string url;          // the address that failed
  LoadErrorCause cause = LoadErrorCause::Other;
  int http_status = 0;      // ServerError: the status received
  std::string detail;       // the engine's own text, for nobody but logs
};

// Top-level loads of a web view, delivered on the main thread. Loads the
// user or the page cancelled, and failures that are not about reaching the
// server (a response the view cannot show, a scheme it does not know), do not
// come here: the view handles those itself.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // The top-level load of `failure.url` failed; the observer answers by
  // showing a failure page (WebView::show_failure_page), typically at once.
  virtual void load_failed(const LoadFailure& failure) = 0;
  // A page other than the failure page became the view's document.
  virtual void page_committed(const std::string& url) = 0;
  // The failure page's "Try again" was chosen.
  virtual void retry_requested() = 0;
};

struct WebViewOptions {
  std::string label;
  std::string url;                       // the start address
  std::string page_origin;               // for the built-in scheme's Access-Control-Allow-Origin
  std::vector<UserScript> scripts;       // run at document start, in order
  std::vector<std::pair<std::string, SchemeHandler>> schemes;  // "shell", "ipc"
  ScriptMessageHandler ipc_handler;      // the "ipc" script message handler
  const config::WindowRecord* record = nullptr;  // web view settings
  WebViewObserver* observer = nullptr;
  LoadObserver* load_observer = nullptr;  // top-level load failures, if set
  // Drags over the view go to the observer, and the page's own drag and drop
  // is off; when false the view handles drags itself.
  bool take_file_drags = false;
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual const std::string& label() const = 0;
  // Runs `script` in the main frame's page world. Failures are ignored.
  virtual void evaluate_script(const std::string& script) = 0;
  // Runs `script` like evaluate_script, then calls `done` on the main thread
  // with nothing when it ran, or with the failure text when it did not (it
  // threw, or the page went away first).
  using ScriptDone = std::function<void(std::optional<std::string> error)>;
  virtual void evaluate_script_then(const std::string& script, ScriptDone done) {
    evaluate_script(script);
    if (done) done(std::nullopt);
  }
  // Frame relative to the containing view: top-left origin, points.
  virtual Rect bounds() const = 0;
  virtual std::string current_url() const = 0;
  virtual void load_url(const std::string& url) = 0;
  // Shows `html` in place of the page at `failing_url`, which failed to load.
  // The document is the shell's own: its address is kFailurePageAddress,
  // it gets none of the injected scripts and it cannot reach the bridge.
  // Reloading the view loads `failing_url` again.
  virtual void show_failure_page(const std::string& html, const std::string& failing_url) {}
  // Ends the view's web content process (web_process_ended follows, with the
  // reason that the shell ended it).
  virtual void end_web_process() {}
  // Asks the user whether to wait for a page that does not answer or to
  // reload it; `answer` runs on the main thread with true for reload, at most
  // once. dismiss_unresponsive_question() takes the question away unanswered.
  virtual void ask_about_unresponsive_page(std::function<void(bool reload)> answer) {}
  virtual void dismiss_unresponsive_question() {}
};

// The address of the failure page's document: another host than the built-in
// origin's (shell://localhost), so the access decision never counts it as the
// application's own. Its "Try again" form sends to kFailureRetryAddress, which
// the view intercepts; a backend may catch the sending before it navigates.
inline constexpr const char* kFailurePageAddress = "shell://failure/";
inline constexpr const char* kFailureRetryAddress = "shell://failure/retry";

// ---- the application ------------------------------------------------------------

// What the backend needs before it opens the display.
// What the test shell asks of a backend, so that its tests reach paths the
// product never takes; the product leaves every hook unset.
struct TestHooks {
  // Fake camera and microphone in the web views, for the tests of the media prompt.
  bool mock_capture_devices = false;
  // Page calls take the "ipc" scheme first, as on macOS, instead of the
  // platform's own first way, so that the tests reach every way.
  bool bridge_scheme_first = false;
  // Each time the failure page has loaded, `script` (the body of an async
  // function) runs in it and the JSON of its result is appended as a line to
  // `output_file`.
  struct FailurePageProbe {
    std::string script;
    std::string output_file;
  };
  std::optional<FailurePageProbe> failure_page_probe;
};

struct PlatformSetup {
  std::string app_name;                         // the application's name ("lomira-ai")
  std::string data_dir;                         // the browsing-data store: cookies, storage
  std::string cache_dir;                        // the store's caches
  std::string application_id;                   // the name the instance owns on the session bus
  bool use_session_bus = false;                 // a session bus can be reached
  std::optional<std::string> display_backend;   // restrict the toolkit to this backend ("x11")
  std::vector<std::string_view> window_icons;   // PNG images of the window icon, one per size
  TestHooks test_hooks;                         // the test shell's; none in the product
};

// Who runs the application, as the session bus decided it.
enum class InstanceRole {
  First,       // this process: it owns the application's name on the bus
  HandedOver,  // another process: it has been asked to show its window
  Unclaimed,   // no bus decided (none there): the caller uses the instance lock
};

struct AboutInfo {
  std::optional<std::string> name, version, short_version, copyright, credits, comments, website,
      website_label, license;
  std::vector<std::string> authors;
  std::optional<config::Image> icon;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Set when the platform is created, before the display is opened.
  virtual InstanceRole instance_role() const { return InstanceRole::Unclaimed; }
  // Opens the display. Throws std::runtime_error when it cannot.
  virtual void open_display() {}

  // The running platform's conventions (OS name, menu tables, directories).
  virtual const PlatformData& data() const = 0;

  // Thread-safe. Queues `task` to run on the main thread. Returns false when the
  // loop is gone or stopping; the task is then dropped without running.
  virtual bool post(std::function<void()> task) = 0;
  // Thread-safe.
  virtual bool on_main_thread() const = 0;
  // The application's name as the system shows it (window lists, the About
  // panel, the application menu). Called once, before run().
  virtual void set_application_name(const std::string& name) = 0;
  // Thread-safe. Runs `task` at once when called on the main thread, else posts
  // it; false when it had to be posted and could not be.
  bool run_on_main(std::function<void()> task) {
    if (!on_main_thread()) return post(std::move(task));
    task();
    return true;
  }

  // Runs the event loop on the calling (main) thread. `ready` runs once, before
  // any other event. Returns the status given to exit_loop().
  virtual int run(std::function<void()> ready) = 0;
  // Stops the loop; run() returns `status` after the current event.
  virtual void exit_loop(int status) = 0;
  // Called on the main thread when the user quits the application (Quit item
  // or its shortcut) or the system asks the process to end (SIGTERM, SIGINT):
  // the handler runs the exit clean-up and ends the process with status 0.
  virtual void set_quit_handler(std::function<void()> handler) = 0;

  virtual std::unique_ptr<Window> create_window(const config::WindowRecord& record, WindowObserver* observer) = 0;
  // Creates the web view filling `window`'s content area.
  virtual std::unique_ptr<WebView> create_webview(Window& window, WebViewOptions options) = 0;

  // The application's menu bar; shown in every window on Linux.
  virtual void set_app_menu(menu::NodePtr menu) = 0;
  // The submenu that serves as the application's Help menu (macOS adds its
  // help search to it); only recorded where the desktop has no such menu.
  virtual void set_help_menu(menu::NodePtr submenu) = 0;
  // Activation of a page-made item (plain, check, icon) anywhere: the backend
  // flips a check item first, then calls this with the item's id.
  virtual void set_menu_activation_handler(std::function<void(const std::string& id)> handler) = 0;
  virtual void show_about(const AboutInfo& info) = 0;
  // Runs a predefined item's native action on the focused window.
  virtual void perform_predefined(menu::PredefinedKind kind) = 0;

  // One-shot timers on the main thread. start_timer returns an id for
  // cancel_timer; cancelling a timer that ran or is unknown does nothing.
  using TimerId = std::uint64_t;
  virtual TimerId start_timer(std::chrono::milliseconds delay, std::function<void()> task) { return 0; }
  virtual void cancel_timer(TimerId id) {}

  // Whether the desktop reports a usable network. Each handler added runs on
  // the main thread whenever that changes, for the rest of the process.
  virtual bool network_available() const { return true; }
  virtual void add_network_handler(std::function<void(bool available)> handler) {}

  virtual std::vector<MonitorInfo> monitors() const = 0;
  virtual std::optional<MonitorInfo> primary_monitor() const = 0;
  // The pointer in the global display space: points, top-left origin.
  virtual Point cursor_position() const = 0;
};

// The backend of the running platform (GTK on Linux). Defined by the backend.
// Claims the application's name on the session bus (when setup says there is
// one) but does not open the display yet: a second start hands over and ends
// without ever needing one.
std::unique_ptr<Platform> create_platform(const PlatformSetup& setup);

}  // namespace lomira::platform
