// Commands over whichever way the page's calls take (protocol-csp.html: its
// policy blocks the "ipc" scheme, so where the scheme comes first the bridge
// falls back to the message interface).
const warnings = [];
const originalWarn = console.warn;
console.warn = function (...args) {
  warnings.push(args.map(String).join(' '));
  return originalWarn.apply(this, args);
};

run(async () => {
  const results = {};
  const call = async (name, cmd, payload, options) => {
    results[name] = await settle(invoke(cmd, payload, options));
  };

  await call('way', 'test_way');
  for (const command of ['version', 'name', 'shell_version', 'identifier', 'bundle_type']) {
    await call(command, 'plugin:app|' + command);
  }
  for (const cmd of ['plugin:window|set_title', 'plugin:tray|new', 'version', 'plugin:app|register_listener',
                     'plugin:app|remove_listener', 'plugin:app|version|extra', 'plugin:app', 'plugin:',
                     'plugin:app|Version', 'plugin:log|log', 'plugin:app|app_hide']) {
    await call('refused ' + cmd, cmd);
  }
  // A command that is not a text is taken as its text, on every way.
  await call('command 123', 123);
  await call('command undefined', undefined);
  await call('command object', { toString() { return 'plugin:app|version'; } });

  // Payloads.
  await call('echo none', 'test_echo');
  await call('echo ArrayBuffer', 'test_echo', new Uint8Array([1, 2, 255]).buffer);
  await call('echo Uint8Array', 'test_echo', new Uint8Array([3, 4]));
  await call('echo Uint16Array', 'test_echo', new Uint16Array([0x0201]));
  await call('echo DataView', 'test_echo', new DataView(new Uint8Array([9, 8, 7]).buffer, 1));
  await call('echo Array', 'test_echo', [5, 6, 7]);
  await call('echo fields', 'test_echo', {
    map: new Map([['a', 1], ['b', [2]]]),
    bytes: new Uint8Array([1, 2]),
    buffer: new Uint8Array([7]).buffer,
    custom: { __SHELL_TO_IPC_KEY__: () => ({ converted: true }) },
    text: '\u00fcn\u00efc\u00f8d\u00e9 \u2028 \' " \\'
  });
  await call('echo header', 'test_echo', {}, { headers: { 'X-Test': 'hello' } });
  await call('echo Headers', 'test_echo', {}, { headers: new Headers([['X-Test', 'from Headers']]) });
  await call('echo header content type', 'test_echo', {}, { headers: { 'Content-Type': 'text/plain' } });
  await call('lone surrogate', 'test_echo', { text: '\ud800' });

  // Large values, both ways.
  const size = 5 * 1024 * 1024;
  const describe = (value, check) => ({
    form: value instanceof ArrayBuffer ? 'ArrayBuffer' : Array.isArray(value) ? 'Array' : typeof value,
    size: value instanceof ArrayBuffer ? value.byteLength : value.length,
    whole: check(value)
  });
  const bytesWhole = (value) => {
    const bytes = new Uint8Array(value);
    for (let j = 0; j < bytes.length; ++j) {
      if (bytes[j] !== j % 256) return false;
    }
    return true;
  };
  const textWhole = (value) => {
    for (let j = 0; j < value.length; ++j) {
      if (value.charCodeAt(j) !== 97 + (j % 26)) return false;
    }
    return true;
  };
  for (const [name, kind, bytes, check] of [['small bytes answer', 'bytes', 3, bytesWhole],
                                            ['large bytes answer', 'bytes', size, bytesWhole],
                                            ['large JSON answer', 'json', size, textWhole]]) {
    results[name] = await settle(invoke('test_blob', { kind, size: bytes }).then((value) => describe(value, check)));
  }
  const payload = new Uint8Array(size);
  let sum = 0;
  for (let j = 0; j < size; ++j) {
    payload[j] = (j * 7) % 256;
    sum = (sum + payload[j]) >>> 0;
  }
  results['large bytes payload sum'] = sum;
  await call('large bytes payload', 'test_measure', payload);
  await call('large JSON payload', 'test_measure', 'x'.repeat(size));
  // Long texts of characters outside the basic plane (two UTF-16 units each),
  // one shifted by a unit, so that in one of them a pair falls across every
  // place where a long JSON text can be cut into slices.
  for (const shift of ['', '\u00e9']) {
    const text = shift + '\ud83d\ude00'.repeat(300000);
    results['long text outside the basic plane' + (shift ? ', shifted' : '')] =
      await settle(invoke('test_echo', { text }).then((answer) => answer.json.text === text));
  }

  // The channel fetch command.
  await call('fetch without header', 'plugin:__SHELL_CHANNEL__|fetch', null);
  await call('fetch non-numeric', 'plugin:__SHELL_CHANNEL__|fetch', null, { headers: { 'Shell-Channel-Id': 'x1' } });
  await call('fetch unknown', 'plugin:__SHELL_CHANNEL__|fetch', null, { headers: { 'Shell-Channel-Id': '4000000000' } });

  // Channel arguments.
  for (const value of ['__CHANNEL__:', '__CHANNEL__:-5', '__CHANNEL__:4294967296', 'channel', 5]) {
    await call('channel ' + JSON.stringify(value), 'test_channel_stream', { channel: value, values: [] });
  }

  // Many calls at once all come back, each to its own promise.
  const many = await Promise.all(
    Array.from({ length: 40 }, (_, i) => invoke('test_echo', { i }).then((answer) => answer.json.i === i))
  );
  results.concurrent = many.every(Boolean) && many.length === 40;

  // Calls of one task with every kind of payload (small and large JSON, bytes,
  // none), made in turn: each answer belongs to its own call.
  const large = 'y'.repeat(200 * 1024);
  const mixed = [
    invoke('test_echo', { n: 1 }).then((a) => a.json.n === 1),
    invoke('test_measure', new Uint8Array([1, 2, 3])).then((a) => a.size === 3 && a.sum === 6),
    invoke('test_echo', { n: 2, text: 'a\u0000b' }).then((a) => a.json.n === 2 && a.json.text === 'a\u0000b'),
    invoke('test_measure', large).then((a) => a.size === large.length),
    invoke('test_echo').then((a) => a.json === null || typeof a.json === 'object'),
    invoke('test_measure', new Uint8Array(70000)).then((a) => a.size === 70000),
    invoke('plugin:app|nothing').then(() => false, (e) => typeof e === 'string'),
    invoke('test_echo', { n: 3 }).then((a) => a.json.n === 3)
  ];
  results['one task, every payload'] = await Promise.all(mixed);

  results.warnings = warnings;
  return results;
});
