// Reporting for the page library's test pages (ES modules).
import { ShellError } from '/dist/index.js';

export function report(data) {
  return fetch('/report', { method: 'POST', body: JSON.stringify(data) });
}

// Each case's outcome: { ok: value } or { error: text, shellError, command }.
export async function outcome(run) {
  try {
    const value = await run();
    return { ok: value === undefined ? null : value };
  } catch (error) {
    return {
      error: error && error.message !== undefined ? error.message : String(error),
      shellError: error instanceof ShellError,
      kind: error && error.kind,
      command: error && error.command,
    };
  }
}

// Runs every case of the table in order and reports { cases: { name: outcome } }.
export async function runCases(table) {
  const cases = {};
  for (const [name, run] of Object.entries(table)) cases[name] = await outcome(run);
  return cases;
}

// Runs the page's body; a failure of the page itself is reported as pageError.
export function run(body) {
  body().then(
    (result) => result !== undefined && report(result),
    (error) => report({ pageError: String(error && error.stack ? error.stack : error) })
  );
}
