// The bridge benchmark page. In the test shell it calls the bridge; in the
// floor program the bare transports. bench.html uses the "ipc" scheme;
// bench-message.html blocks it by its content-security policy, so the shell
// falls back to the message handler (the floor page calls it directly).
const params = new URLSearchParams(location.search);
const calls = Number(params.get('calls') || 1000);
const rounds = Number(params.get('rounds') || 5);
const blobSize = Number(params.get('blob') || 16 * 1024 * 1024);
const transport = document.querySelector('meta[http-equiv="Content-Security-Policy"]') ? 'message' : 'scheme';
const inShell = typeof window.__SHELL_INTERNALS__ === 'object';

const floorPending = new Map();
let floorNext = 0;
window.__floorAnswer = (message) => {
  const resolve = floorPending.get(message.id);
  floorPending.delete(message.id);
  resolve(message.payload);
};

function floorCall() {
  if (transport === 'message') {
    return new Promise((resolve) => {
      const id = floorNext++;
      floorPending.set(id, resolve);
      window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({ id, cmd: 'plugin:app|version', payload: {} }));
    });
  }
  return fetch('ipc://localhost/plugin%3Aapp%7Cversion', {
    method: 'POST',
    body: '{}',
    headers: { 'Content-Type': 'application/json', 'Shell-Callback': '1', 'Shell-Error': '2', 'Shell-Invoke-Key': 'x' }
  }).then((response) => response.json());
}

function call() {
  return inShell ? window.__SHELL_INTERNALS__.invoke('plugin:app|version') : floorCall();
}

// One large value: a channel message in the shell, a scheme fetch in the floor.
function transferBlob() {
  if (!inShell) {
    return fetch(`ipc://localhost/blob?size=${blobSize}`).then((r) => r.arrayBuffer()).then((b) => b.byteLength);
  }
  return new Promise((resolve, reject) => {
    const internals = window.__SHELL_INTERNALS__;
    const id = internals.transformCallback((m) => {
      if (!m.end) {
        internals.unregisterCallback(id);
        resolve(m.message.byteLength === undefined ? m.message.length : m.message.byteLength);
      }
    });
    internals.invoke('test_channel_stream', { channel: '__CHANNEL__:' + id, values: [{ kind: 'bytes', size: blobSize }] })
      .catch(reject);
  });
}

async function measure() {
  for (let i = 0; i < 50; ++i) await call();  // warm up (and settle on the transport)
  const sequential = [];
  const concurrent = [];
  const blobs = [];
  for (let r = 0; r < rounds; ++r) {
    let t0 = performance.now();
    for (let i = 0; i < calls; ++i) await call();
    sequential.push(((performance.now() - t0) * 1000) / calls);

    t0 = performance.now();
    await Promise.all(Array.from({ length: calls }, call));
    concurrent.push(((performance.now() - t0) * 1000) / calls);

    if (transport === 'scheme') {
      t0 = performance.now();
      const size = await transferBlob();
      const seconds = (performance.now() - t0) / 1000;
      blobs.push(size === blobSize ? size / (1024 * 1024) / seconds : -1);
    }
  }
  return { program: inShell ? 'shell' : 'floor', transport, sequential, concurrent, blobs };
}

measure().then(
  (result) => fetch('/report', { method: 'POST', body: JSON.stringify(result) }),
  (error) => fetch('/report', { method: 'POST', body: JSON.stringify({ error: String(error) }) })
);
