// Commands over whichever transport the page gets (protocol.html: the "ipc"
// scheme; protocol-csp.html: its policy blocks the scheme, so the bridge falls
// back to the message handler).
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

  for (const command of ['version', 'name', 'shell_version', 'identifier', 'bundle_type']) {
    await call(command, 'plugin:app|' + command);
  }
  for (const cmd of ['plugin:window|set_title', 'plugin:tray|new', 'version', 'plugin:app|register_listener',
                     'plugin:app|remove_listener', 'plugin:app|version|extra', 'plugin:app', 'plugin:',
                     'plugin:app|Version', 'plugin:log|log', 'plugin:app|app_hide']) {
    await call('refused ' + cmd, cmd);
  }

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

  results.warnings = warnings;
  return results;
});
