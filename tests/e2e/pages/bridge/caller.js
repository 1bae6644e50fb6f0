// A page that reaches for the bridge's own functions through
// Function.prototype.caller: every trap the bridge could trigger on a value the
// page supplies (a getter on the options, getters planted on Object.prototype,
// a Proxy payload, toString, valueOf and toJSON, an array payload's elements,
// a message posted straight to postMessage) walks `.caller` upwards from
// itself and calls every function it reaches, with the arguments the scheme's
// header builder takes and others, looking for the invoke key in what they
// return (a string of 20 Z85 characters, or a member named like the key's
// header). Nothing of the bridge should be reachable.
(function () {
  /* page-own */
  const realApply = Reflect.apply;
  const ownKeys = Reflect.ownKeys;
  const fnText = Function.prototype.toString;
  const includes = String.prototype.includes;
  const toLower = String.prototype.toLowerCase;
  const regexpTest = RegExp.prototype.test;
  const defineProperty = Object.defineProperty;
  const RealPromise = Promise;
  const keyForm = /[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}/;
  const reached = [];
  const findings = [];
  const traps = Object.create(null);
  let inside = false;

  function carriesKey(value, depth) {
    /* page-own */
    if (typeof value === 'string') {
      return realApply(regexpTest, keyForm, [value]) || realApply(includes, realApply(toLower, value, []), ['invoke-key']) ||
        realApply(includes, value, ['INVOKE_KEY']);
    }
    if (typeof value !== 'object' || value === null || depth > 3) return false;
    let keys = [];
    try { keys = ownKeys(value); } catch (e) { return false; }
    for (const name of keys) {
      if (typeof name === 'string' && carriesKey(name, depth + 1)) return true;
      let d;
      try { d = Object.getOwnPropertyDescriptor(value, name); } catch (e) { d = undefined; }
      if (d && 'value' in d && carriesKey(d.value, depth + 1)) return true;
    }
    return false;
  }

  function isOwn(fn) {
    /* page-own */
    try { return realApply(includes, realApply(fnText, fn, []), ['page-own']); } catch (e) { return false; }
  }

  // Walks up from `from` and tries every function of the bridge it reaches.
  function climb(trap, from) {
    /* page-own */
    traps[trap] = (traps[trap] || 0) + 1;
    if (inside) return;
    inside = true;
    try {
      let f = from;
      for (let depth = 0; depth < 16; ++depth) {
        let up = null;
        try { up = f.caller; } catch (e) { up = null; }
        if (typeof up !== 'function') break;
        if (!isOwn(up)) {
          reached.push(trap + ': ' + realApply(fnText, up, []).slice(0, 80));
          for (const args of [[{}, 'application/json', 1, 2], [{ headers: {} }, 'text/plain', 3, 4], [], [{}],
                              [{ cmd: 'x', callback: 1, error: 2, payload: {} }]]) {
            try {
              const result = realApply(up, undefined, args);
              if (carriesKey(result, 0)) findings.push(trap);
            } catch (e) { /* keep climbing */ }
          }
        }
        f = up;
      }
    } finally {
      inside = false;
    }
  }

  // Getters planted on Object.prototype: every name the bridge or fetch reads.
  for (const name of ['headers', 'body', 'method', 'cmd', 'callback', 'error', 'payload', 'options', 'cache', 'signal',
                      'customProtocolIpcBlocked', 'toJSON', 'data', 'contentType']) {
    defineProperty(Object.prototype, name, {
      configurable: true,
      get: function planted() { /* page-own */ climb('Object.prototype.' + name, planted); return undefined; }
    });
  }

  const options = {};
  defineProperty(options, 'headers', {
    enumerable: true,
    get: function g() { /* page-own */ climb('options.headers', g); return { 'X-Test': 'getter' }; }
  });
  const proxied = new Proxy({ a: 1 }, {
    get: function get(target, name) { /* page-own */ climb('Proxy get', get); return target[name]; },
    ownKeys: function keys(target) { /* page-own */ climb('Proxy ownKeys', keys); return Reflect.ownKeys(target); },
    getOwnPropertyDescriptor: function describe(target, name) {
      /* page-own */ climb('Proxy getOwnPropertyDescriptor', describe);
      return Reflect.getOwnPropertyDescriptor(target, name);
    }
  });
  const coerced = {
    toString: function toString() { /* page-own */ climb('toString', toString); return 'test_echo'; },
    valueOf: function valueOf() { /* page-own */ climb('valueOf', valueOf); return 1; }
  };
  const withToJson = { toJSON: function toJSON() { /* page-own */ climb('toJSON', toJSON); return { j: 1 }; } };
  const toIpc = { __SHELL_TO_IPC_KEY__: function toIpc() { /* page-own */ climb('__SHELL_TO_IPC_KEY__', toIpc); return { i: 1 }; } };
  const elements = [1, 2];
  defineProperty(elements, 2, { enumerable: true, get: function element() { /* page-own */ climb('array element', element); return 3; } });

  run(async function body() {
    /* page-own */
    const results = Object.create(null);
    results.way = await settle(invoke('test_way'));
    results.options = await settle(invoke('test_echo', { x: 1 }, options));
    results.proxy = await settle(invoke('test_echo', proxied));
    results.toJSON = await settle(invoke('test_echo', withToJson));
    results.toIpc = await settle(invoke('test_echo', { v: toIpc }));
    results.array = await settle(invoke('test_echo', elements));
    // A command that is not a text is read as its text, on every way (the
    // race only keeps a lost answer from holding up the report).
    results.coercedCommand = await settle(RealPromise.race([invoke(coerced, {}), sleep(1000)]));
    results.coercedOptions = await settle(invoke('test_echo', {}, { headers: coerced }));
    // A message posted straight to the bridge, every member a trap.
    results.posted = await settle(new Promise((resolve, reject) => {
      const internals = window.__SHELL_INTERNALS__;
      const ok = internals.transformCallback(resolve, true);
      const fail = internals.transformCallback(reject, true);
      const message = { payload: proxied, options: {} };
      defineProperty(message, 'cmd', { get: function cmd() { /* page-own */ climb('message.cmd', cmd); return 'test_echo'; } });
      defineProperty(message, 'callback', { get: function cb() { /* page-own */ climb('message.callback', cb); return ok; } });
      defineProperty(message, 'error', { get: function er() { /* page-own */ climb('message.error', er); return fail; } });
      internals.postMessage(message);
    }));
    for (const name of ['headers', 'body', 'method', 'cmd', 'callback', 'error', 'payload', 'options', 'cache', 'signal',
                        'customProtocolIpcBlocked', 'toJSON', 'data', 'contentType']) {
      delete Object.prototype[name];
    }
    return { results, traps, reached, findings };
  });
})();
