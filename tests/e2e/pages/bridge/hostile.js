// A hostile page: before its first call it replaces or wraps every built-in the
// bridge might pass its invoke key through, and plants getters and setters on
// the prototypes that engine APIs read. Each trap passes through unchanged (so
// calls still work) and writes down anything it is handed that carries the key:
// a string of exactly 20 Z85 characters (the key's form), a 20-character Z85
// run between double quotes (the key inside a JSON text), the texts
// "__SHELL_INVOKE_KEY__" or "shell-invoke-key" (any case), or an object, array
// or Headers holding any of these. The page does not know the key; nothing
// that carries it should ever reach page code.
(function () {
 try {
  // Everything the traps themselves use, taken before any is replaced.
  const realApply = Reflect.apply;
  const realConstruct = Reflect.construct;
  const ownKeys = Reflect.ownKeys;
  const getOwnDescriptor = Object.getOwnPropertyDescriptor;
  const defineProperty = Object.defineProperty;
  const getPrototypeOf = Object.getPrototypeOf;
  const RealHeaders = Headers;
  const headersForEach = Headers.prototype.forEach;
  const realFetch = window.fetch;
  const realStringify = JSON.stringify;
  const regexpTest = RegExp.prototype.test;
  const toLower = String.prototype.toLowerCase;
  const includes = String.prototype.includes;
  const isArray = Array.isArray;
  const RealPromise = Promise;
  const push = Array.prototype.push;

  const keyForm = /^[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}$/;
  const quotedKeyForm = /"[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}"/;
  const findings = [];
  let trapping = true;
  let inside = false;

  function namesKey(text) {
    return (
      realApply(includes, text, ['__SHELL_INVOKE_KEY__']) ||
      realApply(includes, realApply(toLower, text, []), ['shell-invoke-key'])
    );
  }

  function textCarriesKey(text) {
    return realApply(regexpTest, keyForm, [text]) || realApply(regexpTest, quotedKeyForm, [text]) || namesKey(text);
  }

  function carriesKey(value, depth) {
    if (typeof value === 'string') {
      return textCarriesKey(value);
    }
    // The window holds no key (and many names of 20 letters).
    if ((typeof value !== 'object' && typeof value !== 'function') || value === null || value === window ||
        depth > 4) {
      return false;
    }
    if (value instanceof RealHeaders) {
      let found = false;
      realApply(headersForEach, value, [(v, name) => { found = found || textCarriesKey(name) || textCarriesKey(v); }]);
      return found;
    }
    if (typeof value === 'function') {
      return false;
    }
    let keys;
    try {
      keys = ownKeys(value);
    } catch (e) {
      return false;
    }
    for (let i = 0; i < keys.length; ++i) {
      const name = keys[i];
      if (typeof name === 'string' && namesKey(name)) {
        return true;
      }
      const d = getOwnDescriptor(value, name);
      if (d && 'value' in d && carriesKey(d.value, depth + 1)) {
        return true;
      }
    }
    return false;
  }

  function note(trap, value) {
    if (carriesKey(value, 0)) {
      let shown;
      try {
        shown = realStringify(value);
      } catch (e) {
        shown = typeof value;
      }
      realApply(push, findings, [{ trap, value: shown === undefined ? typeof value : shown }]);
    }
  }

  // Writes down what a trap was handed: one value, and the members of an
  // array-like list (read by index: no iterator). Never throws, never recurses
  // into the traps.
  function inspect(trap, value, list) {
    if (!trapping || inside) {
      return;
    }
    inside = true;
    try {
      note(trap, value);
      for (let i = 0; list && i < list.length; ++i) {
        note(trap, list[i]);
      }
    } finally {
      inside = false;
    }
  }

  // Wraps `holder[name]` (a function) so that it reports `this`, its arguments
  // and its result.
  function wrap(holder, name, label) {
    const original = holder[name];
    if (typeof original !== 'function') {
      return;
    }
    const wrapped = function () {
      inspect(label, this, arguments);
      const result = new.target ? realConstruct(original, arguments, new.target) : realApply(original, this, arguments);
      inspect(label + ' result', result);
      return result;
    };
    defineProperty(wrapped, 'prototype', { value: original.prototype, writable: true });
    defineProperty(holder, name, { value: wrapped, writable: true, configurable: true, enumerable: false });
  }

  // An accessor on a prototype: reading reports `this` and yields nothing (as if
  // absent); writing reports the value and stores it on the object itself.
  function plant(proto, name, label) {
    defineProperty(proto, name, {
      configurable: true,
      get() {
        inspect(label + ' get', this);
        return undefined;
      },
      set(value) {
        inspect(label + ' set', this, [value]);
        defineProperty(this, name, { value, writable: true, enumerable: true, configurable: true });
      }
    });
  }

  // The options fetch reads, and more names the bridge might write.
  for (const name of ['body', 'cache', 'credentials', 'headers', 'integrity', 'keepalive', 'method', 'mode',
                      'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window', 'duplex',
                      'then', 'toJSON', '__SHELL_INVOKE_KEY__', 'Shell-Invoke-Key', 'shell-invoke-key',
                      'Content-Type', 'content-type', 'Shell-Callback', 'Shell-Error', 'cmd', 'payload',
                      'options', 'callback', 'error', '0', '1']) {
    plant(Object.prototype, name, 'Object.prototype.' + name);
  }
  // An iterator on every plain object (read as a getter, so nothing becomes
  // iterable), and on arrays.
  plant(Object.prototype, Symbol.iterator, 'Object.prototype[Symbol.iterator]');
  for (const index of ['0', '1']) {
    plant(Array.prototype, index, 'Array.prototype[' + index + ']');
  }
  wrap(Array.prototype, Symbol.iterator, 'Array.prototype[Symbol.iterator]');
  wrap(getPrototypeOf([][Symbol.iterator]()), 'next', 'ArrayIterator.next');
  wrap(getPrototypeOf(new Map().entries()), 'next', 'MapIterator.next');
  wrap(getPrototypeOf(new RealHeaders().entries()), 'next', 'HeadersIterator.next');
  for (const name of ['append', 'set', 'get', 'has', 'delete', 'forEach', 'entries', 'keys', 'values',
                      Symbol.iterator]) {
    wrap(Headers.prototype, name, 'Headers.prototype.' + String(name));
  }
  for (const name of ['push', 'slice', 'map', 'forEach', 'join', 'concat', 'indexOf', 'includes']) {
    wrap(Array.prototype, name, 'Array.prototype.' + name);
  }
  for (const name of ['slice', 'concat', 'toLowerCase', 'split', 'substring', 'replace']) {
    wrap(String.prototype, name, 'String.prototype.' + name);
  }
  for (const name of ['get', 'set', 'delete', 'has', 'entries', 'forEach']) {
    wrap(Map.prototype, name, 'Map.prototype.' + name);
  }
  for (const name of ['then', 'catch', 'finally']) {
    wrap(Promise.prototype, name, 'Promise.prototype.' + name);
  }
  for (const name of ['call', 'apply', 'bind']) {
    wrap(Function.prototype, name, 'Function.prototype.' + name);
  }
  for (const name of ['fromEntries', 'entries', 'assign', 'keys', 'values', 'create', 'getOwnPropertyNames',
                      'freeze']) {
    wrap(Object, name, 'Object.' + name);
  }
  wrap(JSON, 'stringify', 'JSON.stringify');
  wrap(JSON, 'parse', 'JSON.parse');
  wrap(Reflect, 'apply', 'Reflect.apply');
  wrap(Reflect, 'construct', 'Reflect.construct');
  wrap(Array, 'from', 'Array.from');
  wrap(Array, 'isArray', 'Array.isArray');
  wrap(Uint8Array, 'from', 'Uint8Array.from');
  wrap(ArrayBuffer, 'isView', 'ArrayBuffer.isView');
  wrap(crypto, 'getRandomValues', 'crypto.getRandomValues');
  wrap(window, 'fetch', 'fetch');
  wrap(window, 'Headers', 'Headers');
  wrap(window, 'Request', 'Request');
  wrap(window, 'encodeURIComponent', 'encodeURIComponent');
  wrap(window, 'String', 'String');
  wrap(console, 'warn', 'console.warn');
  wrap(console, 'error', 'console.error');
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc) {
    wrap(window.webkit.messageHandlers.ipc, 'postMessage', 'webkit.messageHandlers.ipc.postMessage');
  }

  function settle(promise) {
    return new RealPromise((resolve) => {
      promise.then(
        (value) => resolve({ ok: true, value }),
        (error) => resolve({ ok: false, error: error instanceof Error ? String(error) : error })
      );
    });
  }

  async function calls() {
    const invoke = window.__SHELL_INTERNALS__.invoke;
    const results = {};
    results.way = await settle(invoke('test_way'));
    results.version = await settle(invoke('plugin:app|version'));
    results.echo = await settle(invoke('test_echo', { text: 'plain' }));
    results.bytes = await settle(invoke('test_echo', new Uint8Array([1, 2, 3])));
    results['headers object'] = await settle(invoke('test_echo', {}, { headers: { 'X-Test': 'object' } }));
    results['headers Headers'] = await settle(
      invoke('test_echo', {}, { headers: new RealHeaders([['X-Test', 'Headers']]) }));
    results['headers pairs'] = await settle(invoke('test_echo', {}, { headers: [['X-Test', 'pairs']] }));
    results['bytes answer'] = await settle(
      invoke('test_blob', { kind: 'bytes', size: 3 }).then((value) => value.byteLength));
    results.refused = await settle(invoke('plugin:window|set_title', { title: 'x' }));
    const many = await RealPromise.all([1, 2, 3, 4, 5].map((i) => invoke('test_echo', { i })));
    results.concurrent = many.length;
    return results;
  }

  function report(data) {
    return realApply(realFetch, window, ['/report', { method: 'POST', body: realStringify(data) }]);
  }

  // The traps at work: a request of the page's own that carries a text of
  // the key's form, once in a plain header record and once in Headers.
  const canaryKey = 'ABCDEFGHIJabcdefghij';
  async function canary() {
    await realApply(realFetch, window, ['/canary', { method: 'POST', body: 'x', headers: { 'X-Canary': canaryKey } }]);
    await realApply(realFetch, window, ['/canary', { method: 'POST', body: 'x',
                                                     headers: new RealHeaders([['X-Canary', canaryKey]]) }]);
    const caught = [];
    for (let i = 0; i < findings.length; ++i) {
      caught[i] = findings[i].trap;
    }
    findings.length = 0;
    return caught;
  }

  canary().then(async (caught) => {
    let results;
    try {
      results = await calls();
    } catch (error) {
      results = { pageError: String(error && error.stack ? error.stack : error) };
    }
    trapping = false;
    report({ results, findings, canary: caught });
  });
 } catch (error) {
  fetch('/report', { method: 'POST', body: JSON.stringify({ pageError: 'setup: ' + String(error && error.stack ? error.stack : error) }) });
 }
})();
