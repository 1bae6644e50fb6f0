// The bridge benchmark page. In the test shell it calls the bridge, over
// whichever way the shell's calls take there (bench-message.html blocks the
// "ipc" scheme by its content-security policy). In the floor program it
// measures the engine's bare round trips, a script message handler answered by
// its reply, the "ipc" scheme and (small calls only) user messages answered by
// their reply, alternating round by round.
//
// Each round: `calls` small calls one after another and `calls` at once
// (microseconds per call), then for each size a value answered to the page and
// a payload sent by it, as bytes and as JSON text (MiB per second).
const params = new URLSearchParams(location.search);
const calls = Number(params.get('calls') || 500);
const rounds = Number(params.get('rounds') || 5);
const sizes = (params.get('sizes') || `${1024 * 1024},${16 * 1024 * 1024}`).split(',').map(Number);
const inShell = typeof window.__SHELL_INTERNALS__ === 'object';

// Where the page is, posted every 10 s, so that a launch that stops reporting
// says which way, round and step it stopped in (and, one after another, how
// many calls were answered).
const progress = { way: '', round: -1, step: 'start', answered: 0 };
setInterval(() => fetch('/report', { method: 'POST', body: JSON.stringify({ progress }) }), 10000);
function at(step) {
  progress.step = step;
  progress.answered = 0;
}

function letters(size) {
  return 'abcdefghijklmnopqrstuvwxyz'.repeat(Math.ceil(size / 26)).slice(0, size);
}

// What a value of `size` bytes looks like when it arrives, to check it came
// whole: an ArrayBuffer of that length, or a string of that many letters (less
// the two quotes of its JSON text in the shell and the scheme).
function sizeOf(value) {
  return value instanceof ArrayBuffer ? value.byteLength : typeof value === 'string' ? value.length : -1;
}

const shellWay = {
  small: () => window.__SHELL_INTERNALS__.invoke('plugin:app|version'),
  answer: (kind, size) => window.__SHELL_INTERNALS__.invoke('test_blob', { kind, size }),
  answerSize: (kind, size) => (kind === 'json' ? size - 2 : size),
  send: (payload) => window.__SHELL_INTERNALS__.invoke('test_measure', payload).then((r) => r.size)
};

// The engine's script message values carry no ArrayBuffer either way: the
// reply floor has no byte figures, and for bytes the scheme is the best floor.
const replyFloor = {
  bytes: false,
  small: () => window.webkit.messageHandlers.ipc.postMessage('plugin:app|version'),
  answer: (kind, size) => window.webkit.messageHandlers.ipc.postMessage({ blob: kind, size }),
  answerSize: (kind, size) => size,
  send: (payload) => window.webkit.messageHandlers.ipc.postMessage(payload)
};

const schemeHeaders = { 'Content-Type': 'application/json', 'Shell-Callback': '1', 'Shell-Error': '2',
                        'Shell-Invoke-Key': 'x' };
const schemeFloor = {
  small: () => fetch('ipc://localhost/plugin%3Aapp%7Cversion', { method: 'POST', body: '{}', headers: schemeHeaders })
    .then((response) => response.json()),
  answer: (kind, size) => fetch(`ipc://localhost/blob?kind=${kind}&size=${size}`)
    .then((response) => (kind === 'json' ? response.json() : response.arrayBuffer())),
  answerSize: (kind, size) => (kind === 'json' ? size - 2 : size),
  send: (payload) => fetch('ipc://localhost/plugin%3Aapp%7Cversion', {
    method: 'POST',
    body: typeof payload === 'string' ? JSON.stringify(payload) : payload,
    headers: schemeHeaders
  }).then((response) => response.json())
};

// The floor program's user messages, the transport of the shell's frame
// message channel: small calls only.
const userMessageFloor = {
  smallOnly: true,
  small: () => new Promise((resolve) => window.__FLOOR_USER_MESSAGE__('plugin:app|version', resolve))
};

const ways = inShell
  ? { shell: shellWay }
  : { 'floor reply': replyFloor, 'floor scheme': schemeFloor,
      ...(typeof window.__FLOOR_USER_MESSAGE__ === 'function' ? { 'floor user msg': userMessageFloor } : {}) };

function payloadOf(kind, size) {
  if (kind === 'json') {
    return letters(size);
  }
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; ++i) bytes[i] = i & 255;
  return bytes.buffer;
}

async function throughput(promise, size, expected) {
  const t0 = performance.now();
  const got = await promise();
  const seconds = (performance.now() - t0) / 1000;
  return expected(got) ? size / (1024 * 1024) / seconds : -1;
}

async function round(way, results) {
  at('sequential');
  let t0 = performance.now();
  for (let i = 0; i < calls; ++i) {
    await way.small();
    progress.answered = i + 1;
  }
  results.sequential.push(((performance.now() - t0) * 1000) / calls);

  at('concurrent');
  t0 = performance.now();
  await Promise.all(Array.from({ length: calls }, way.small));
  results.concurrent.push(((performance.now() - t0) * 1000) / calls);

  for (const size of sizes) {
    const mib = `${size / (1024 * 1024)} MiB`;
    for (const kind of ['bytes', 'json']) {
      const answered = `${kind} answer ${mib}`;
      const sent = `${kind} payload ${mib}`;
      if (way.smallOnly || (kind === 'bytes' && way.bytes === false)) {
        (results.large[answered] = results.large[answered] || []).push(null);
        (results.large[sent] = results.large[sent] || []).push(null);
        continue;
      }
      at(answered);
      (results.large[answered] = results.large[answered] || []).push(
        await throughput(() => way.answer(kind, size), size, (v) => sizeOf(v) === way.answerSize(kind, size)));
      const payload = payloadOf(kind, size);
      at(sent);
      (results.large[sent] = results.large[sent] || []).push(
        await throughput(() => way.send(payload), size, (n) => Number(n) >= size));
    }
  }
}

async function measure() {
  const results = {};
  for (const [name, way] of Object.entries(ways)) {
    progress.way = name;
    at('warm-up');
    for (let i = 0; i < 50; ++i) await way.small();  // warm up (and settle on the way)
    if (!way.smallOnly) await way.answer('json', 1024 * 1024);
    results[name] = { sequential: [], concurrent: [], large: {} };
  }
  for (let r = 0; r < rounds; ++r) {
    for (const [name, way] of Object.entries(ways)) {
      progress.way = name;
      progress.round = r;
      await round(way, results[name]);
    }
  }
  return { ways: results };
}

measure().then(
  (result) => fetch('/report', { method: 'POST', body: JSON.stringify(result) }),
  (error) => fetch('/report', { method: 'POST', body: JSON.stringify({ error: String(error) }) })
);
