// The load benchmark page, run in the test shell. Three phases, each reported
// to run_load_bench.py (which samples the UI process's memory meanwhile), with
// a pause after each so that the memory can settle:
//   calls:    CALLS invoke()s in waves of WAVE concurrent ones; every promise
//             must settle exactly once (a second answer for a call would reach
//             runCallback after its callbacks are gone: counted from the
//             warning it gives);
//   listen:   PAIRS listen/unlisten pairs, WAVE at a time; afterwards an emit
//             of that name must reach none of them;
//   channel:  VALUES channel values of VALUE_SIZE bytes each, each checked.
const params = new URLSearchParams(location.search);
const CALLS = Number(params.get('calls') || 100000);
const WAVE = Number(params.get('wave') || 1000);
const PAIRS = Number(params.get('pairs') || 10000);
const VALUES = Number(params.get('values') || 1000);
const VALUE_SIZE = Number(params.get('size') || 1024 * 1024);
const PAUSE = Number(params.get('pause') || 5000);

const internals = window.__SHELL_INTERNALS__;
const invoke = (cmd, args) => internals.invoke(cmd, args);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const report = (data) => fetch('/report', { method: 'POST', body: JSON.stringify(data) });

// Answers that found no callback: a call answered twice.
let strayAnswers = 0;
const warn = console.warn;
console.warn = function (...args) {
  if (String(args[0]).includes('no callback with id')) {
    strayAnswers++;
  }
  return warn.apply(console, args);
};

async function phase(name, body) {
  await report({ phase: name, at: 'start' });
  const t0 = performance.now();
  const result = await body();
  result.seconds = (performance.now() - t0) / 1000;
  await report({ phase: name, at: 'end', result });
  await sleep(PAUSE);
  await report({ phase: name, at: 'settled' });
}

async function calls() {
  const settled = new Uint8Array(CALLS);
  let rejected = 0;
  const waveMs = [];
  for (let start = 0; start < CALLS; start += WAVE) {
    const t0 = performance.now();
    const wave = [];
    for (let i = start; i < Math.min(CALLS, start + WAVE); ++i) {
      wave.push(invoke('plugin:app|version').then(
        () => { settled[i]++; },
        () => { settled[i]++; rejected++; }));
    }
    await Promise.all(wave);
    waveMs.push(performance.now() - t0);
  }
  await sleep(1000);  // room for any late second answer
  let once = 0, never = 0, more = 0;
  for (const count of settled) {
    if (count === 1) once++; else if (count === 0) never++; else more++;
  }
  waveMs.sort((a, b) => a - b);
  return {
    calls: CALLS, once, never, more, rejected, strayAnswers,
    waveMedianMs: waveMs[waveMs.length >> 1], waveMaxMs: waveMs[waveMs.length - 1]
  };
}

async function listenPairs() {
  const name = 'load-pairs';
  let heard = 0;
  const handler = internals.transformCallback(() => { heard++; });
  let failed = 0;
  for (let start = 0; start < PAIRS; start += WAVE) {
    const wave = [];
    for (let i = start; i < Math.min(PAIRS, start + WAVE); ++i) {
      wave.push(invoke('plugin:event|listen', { event: name, target: { kind: 'Any' }, handler })
        .then((id) => invoke('plugin:event|unlisten', { event: name, eventId: id }))
        .catch(() => { failed++; }));
    }
    await Promise.all(wave);
  }
  // None of them is left: an emission of the name reaches nobody.
  await invoke('plugin:event|emit', { event: name, payload: 1 });
  const sentinel = new Promise((resolve) => {
    const id = internals.transformCallback(resolve);
    invoke('plugin:event|listen', { event: 'load-sentinel', target: { kind: 'Any' }, handler: id })
      .then(() => invoke('plugin:event|emit', { event: 'load-sentinel' }));
  });
  await sentinel;
  return { pairs: PAIRS, failed, heardAfterUnlisten: heard };
}

function valueIsWhole(value, index) {
  const bytes = value instanceof ArrayBuffer ? new Uint8Array(value) : Array.isArray(value) ? value : null;
  if (!bytes || bytes.length !== VALUE_SIZE) return false;
  // First, last and a stride of bytes in between.
  for (let j = 0; j < VALUE_SIZE; j += 4093) {
    if (bytes[j] !== (index + j) % 256) return false;
  }
  return bytes[VALUE_SIZE - 1] === (index + VALUE_SIZE - 1) % 256;
}

async function channel() {
  let received = 0, whole = 0, ended = false;
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  const id = internals.transformCallback((m) => {
    if (m.end) {
      ended = true;
    } else {
      received++;
      if (valueIsWhole(m.message, m.index)) whole++;
    }
    if (ended && received === VALUES) done();
  });
  const values = Array.from({ length: VALUES }, () => ({ kind: 'bytes', size: VALUE_SIZE }));
  const answer = await invoke('test_channel_stream', { channel: '__CHANNEL__:' + id, values, thread: 'worker' });
  await Promise.race([finished, sleep(600000)]);
  return { values: VALUES, size: VALUE_SIZE, answer, received, whole, ended };
}

(async () => {
  for (let i = 0; i < 1000; ++i) await invoke('plugin:app|version');  // warm up
  await sleep(PAUSE);
  await report({ phase: 'ready', at: 'settled' });
  await phase('calls', calls);
  await phase('listen', listenPairs);
  await phase('channel', channel);
  await report({ done: true });
})().catch((e) => report({ error: String(e && e.stack || e) }));
