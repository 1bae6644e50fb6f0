// What the page wrote comes back with its keys in the order written: emitted
// payloads (emit, emit_to) to the page's own listener, and the test shell's
// echo. The texts the page gets are reported as JSON.stringify makes them.
(async () => {
  const written = { z: 1, a: { y: 2, b: 3 }, m: [{ q: 1, c: 2 }] };
  // Large enough for the fast JSON reader (4 KiB and more), keys out of order.
  const large = { z: 1, pad: 'p'.repeat(6000), a: { y: 2, b: 3 }, m: [{ q: 1, c: 2 }], b: 0 };
  const heard = [];
  const handler = window.__SHELL_INTERNALS__.transformCallback((e) => heard.push(JSON.stringify(e.payload)));
  await invoke('plugin:event|listen', { event: 'order', target: { kind: 'Any' }, handler });
  const target = { kind: 'WebviewWindow', label: 'main' };
  for (const payload of [written, large]) {
    await invoke('plugin:event|emit', { event: 'order', payload });
    await invoke('plugin:event|emit_to', { target, event: 'order', payload });
  }
  await waitFor(() => heard.length >= 4);
  const echoed = [];
  for (const payload of [written, large]) {
    echoed.push(JSON.stringify((await invoke('test_echo', payload)).json));
  }
  report({ way: await invoke('test_way'), written: [JSON.stringify(written), JSON.stringify(large)], heard, echoed });
})().catch((e) => report({ pageError: String(e && e.stack || e) }));
