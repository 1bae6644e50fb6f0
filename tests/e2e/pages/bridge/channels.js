// Values streamed by the test shell's test_channel_stream command: each must
// arrive whole, under its index; values that travel inline arrive before the
// end message, parked ones are fetched afterwards.
function expectedText(index, size) {
  let text = '';
  for (let j = 0; j + 2 < size; ++j) text += String.fromCharCode(97 + ((index + j) % 26));
  return text;
}

function bytesMatch(value, index, size) {
  const bytes = value instanceof ArrayBuffer ? new Uint8Array(value) : Array.isArray(value) ? value : null;
  if (!bytes || bytes.length !== size) return false;
  for (let j = 0; j < size; ++j) {
    if (bytes[j] !== (index + j) % 256) return false;
  }
  return true;
}

async function stream(values, thread) {
  const internals = window.__SHELL_INTERNALS__;
  const messages = [];
  const arrival = [];
  let end = null;
  const id = internals.transformCallback((m) => {
    if (m.end) {
      end = m.index;
      arrival.push('end');
    } else {
      messages[m.index] = m.message;
      arrival.push(m.index);
    }
  });
  const answer = await settle(invoke('test_channel_stream', { channel: '__CHANNEL__:' + id, values, thread }));
  const complete = await waitFor(() => end !== null && arrival.length === values.length + 1, 30000);
  return {
    answer,
    complete,
    end,
    values: values.map((v, i) => ({
      kind: v.kind,
      size: v.size,
      whole: v.kind === 'bytes' ? bytesMatch(messages[i], i, v.size) : messages[i] === expectedText(i, v.size),
      form: messages[i] instanceof ArrayBuffer ? 'ArrayBuffer' : Array.isArray(messages[i]) ? 'Array' : typeof messages[i],
      beforeEnd: arrival.indexOf(i) < arrival.indexOf('end')
    }))
  };
}

const sizes = [
  { kind: 'json', size: 8191 },
  { kind: 'json', size: 8192 },
  { kind: 'bytes', size: 1023 },
  { kind: 'bytes', size: 1024 },
  { kind: 'json', size: 2 },
  { kind: 'bytes', size: 0 },
  { kind: 'bytes', size: 3 * 1024 * 1024 },
  { kind: 'json', size: 3 * 1024 * 1024 }
];

run(async () => ({
  main: await stream(sizes, 'main'),
  worker: await stream(sizes, 'worker'),
  // A parked value is handed out once.
  queueEmpty: await settle(invoke('plugin:__SHELL_CHANNEL__|fetch', null, { headers: { 'Shell-Channel-Id': '0' } }))
}));
