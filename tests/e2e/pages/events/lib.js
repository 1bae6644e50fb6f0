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
// Markers for the test: the page asks /marker for the next one (an answer the
// test gives when it wants one), emits it as the event `marker` through the
// shell and reports it from its listener. A report made before the marker's,
// down the same path, reaches the test before it.
window.relayMarkers = async function () {
  await listen('marker', { kind: 'Any' }, function (e) { report({ marker: e.payload }); });
  let seen = 0;
  (function next() {
    fetch('/marker?after=' + seen).then(function (r) { return r.text(); }).then(function (text) {
      const n = Number(text);
      if (n <= seen) return;
      seen = n;
      return invoke('plugin:event|emit', { event: 'marker', payload: n });
    }).then(next, function () { setTimeout(next, 100); });
  })();
};
