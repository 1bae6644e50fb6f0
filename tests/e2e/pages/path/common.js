// Helpers for the path, image and resources test pages.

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

// Runs `body` and reports its result, or the error it threw.
function run(body) {
  body().then(
    (result) => report(result),
    (error) => report({ pageError: String(error && error.stack ? error.stack : error) })
  );
}
