// Helpers shared by the test pages (a page loads "../common.js").

// Sends `data` to the test (the page server collects it).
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

// Runs `body` and reports its result (a body that reports by itself returns
// nothing), or the error it threw.
function run(body) {
  body().then(
    (result) => result !== undefined && report(result),
    (error) => report({ pageError: String(error && error.stack ? error.stack : error) })
  );
}
