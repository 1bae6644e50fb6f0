// Helpers for the pages of the event and web view tests.
window.report = function (data) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(data) }).catch(function () {});
};
window.params = new URLSearchParams(location.search);
// A call of a native command through the injected bridge.
window.invoke = function (cmd, args) {
  return window.__SHELL_INTERNALS__.invoke(cmd, args);
};
// Listens for `event` with `target`; answers the listener identifier.
window.listen = function (event, target, handler) {
  const handlerId = window.__SHELL_INTERNALS__.transformCallback(handler);
  return invoke('plugin:event|listen', { event: event, target: target, handler: handlerId });
};
