// Tells the page which window and web view it is in.
(function () {
  Object.defineProperty(window.__SHELL_INTERNALS__, 'metadata', {
    value: {
      currentWindow: { label: __LITERAL_window_label__ },
      currentWebview: { label: __LITERAL_webview_label__ }
    }
  });
})();
