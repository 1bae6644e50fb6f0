// Helpers for the menu test pages, beside the shared ones in ../common.js.

// The answer of a menu command; throws its error.
async function menu(command, payload) {
  const r = await call('plugin:menu|' + command, payload);
  if (!r.ok) throw new Error(command + ': ' + JSON.stringify(r.error));
  return r.value;
}

// A page channel whose messages ({ message, index } or { end, index }) are
// reported with `name` and passed to `onMessage`.
function channel(name, onMessage) {
  const id = window.__SHELL_INTERNALS__.transformCallback((m) => {
    report(Object.assign({ channel: name }, m));
    if (onMessage) onMessage(m);
  });
  return '__CHANNEL__:' + id;
}
