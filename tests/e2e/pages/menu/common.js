// Helpers for the menu test pages.

function report(data) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(data) });
}

// The command's answer as { ok: true, value } or { ok: false, error }.
function call(cmd, payload) {
  return window.__SHELL_INTERNALS__.invoke(cmd, payload).then(
    (value) => ({ ok: true, value }),
    (error) => ({ ok: false, error: error instanceof Error ? String(error) : error })
  );
}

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

// Runs `body` and reports its result, or the error it threw.
function run(body) {
  body().then(
    (result) => result && report(result),
    (error) => report({ pageError: String(error && error.stack ? error.stack : error) })
  );
}
