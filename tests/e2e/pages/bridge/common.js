// Helpers for the bridge test pages.

// Sends `data` to the test (the page server collects it).
function report(data) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(data) });
}

// Settles `promise` into { ok: true, value } or { ok: false, error }.
function settle(promise) {
  return promise.then(
    (value) => ({ ok: true, value }),
    (error) => ({ ok: false, error: error instanceof Error ? String(error) : error })
  );
}

function invoke(cmd, payload, options) {
  return window.__SHELL_INTERNALS__.invoke(cmd, payload, options);
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function waitFor(condition, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (!condition()) {
    if (Date.now() > deadline) {
      return false;
    }
    await sleep(10);
  }
  return true;
}

// Runs `body` and reports its result, or the error it threw.
function run(body) {
  body().then(
    (result) => report(result),
    (error) => report({ pageError: String(error && error.stack ? error.stack : error) })
  );
}
