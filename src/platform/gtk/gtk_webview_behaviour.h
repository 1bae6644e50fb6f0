#pragma once
// How the web view behaves toward the user on Linux: its preferences, new-window
// requests, downloads, the camera and microphone prompt, file drags taken by
// the shell, the back and forward mouse buttons, and the WebDriver automation
// session. Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/extra_buttons.h"
#include "platform/gtk/gtk_platform.h"

namespace lomira::platform::gtk {

// SHELL_WEBVIEW_AUTOMATION is exactly "true": the web context allows WebDriver
// automation and the shell's web view is created for it.
bool automation_requested();

// The preferences every web view of the shell gets: picture-in-picture always
// allowed, Tab moving focus to links too, the camera and microphone available
// to pages (through the prompt below).
void apply_preferences(WebKitSettings* settings);

class WebViewBehaviour {
 public:
  // Connects the handlers to `view`; `observer` (may be null) receives file
  // drags, and while it is set the page's own drag and drop is off.
  WebViewBehaviour(GtkPlatform& platform, WebKitWebView* view, WebViewObserver* observer);
  ~WebViewBehaviour();
  WebViewBehaviour(const WebViewBehaviour&) = delete;
  WebViewBehaviour& operator=(const WebViewBehaviour&) = delete;

  // Signal handlers.
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean on_permission_request(WebKitPermissionRequest* request);
  gboolean on_run_file_chooser(WebKitFileChooserRequest* request);
  void on_download_started(WebKitDownload* download);
  gboolean on_button(GdkEventButton* event);
  gboolean on_drag_motion(GdkDragContext* context, int x, int y, guint time);
  void on_drag_leave(GdkDragContext* context, guint time);
  gboolean on_drag_drop(GdkDragContext* context, int x, int y, guint time);
  void on_drag_data_received(GdkDragContext* context, GtkSelectionData* data, guint time);
  void on_automation_started(WebKitAutomationSession* session);

 private:
  void drag(DragEvent event);
  void flush_leave();
  void emit_leave();

  GtkPlatform& platform_;
  WebKitWebView* view_;
  WebViewObserver* observer_;
  WebKitWebContext* context_;

  // File drags: the data requests in flight (answered in order) and whether the
  // page has been told of the drag yet.
  struct DataRequest {
    enum class Kind { Enter, Drop } kind;
    GdkDragContext* context;  // the drag it belongs to (not owned; compared only)
    Point position;
    bool stale = false;  // the drag left before the paths arrived
  };
  enum class DragPhase { Idle, Entering, Inside };
  DragPhase drag_phase_ = DragPhase::Idle;
  std::deque<DataRequest> data_requests_;
  guint pending_leave_ = 0;

  // Back and forward buttons: which are held, and the click count.
  bool back_held_ = false, forward_held_ = false;
  guint last_press_button_ = 0;
  guint32 last_press_time_ = 0;
  double last_press_x_ = 0, last_press_y_ = 0;
  int click_count_ = 0;
};

}  // namespace lomira::platform::gtk
