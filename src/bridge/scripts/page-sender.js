// `postMessage`: sends a command message to the shell. Which way a message
// takes is the platform's choice, filled in below:
// - "message": over the frame message channel whenever the platform has set it
//   up for this document (the text, with the payload beside it as the scheme
//   would send its body: bytes as bytes, anything else as a JSON text);
// - otherwise (and always with "scheme") a POST on the "ipc" scheme; if that
//   fails once (a content-security policy that forbids the scheme, say), the
//   message and every later one of this document go through the message
//   interface instead: only that flag decides between these two.
//
// The invoke key stays inside this function scope. Page code must never be
// handed it, so:
// - every built-in used here is taken now, before any page script runs, and
//   called through the captured `Reflect.apply`: a page that replaces or wraps
//   fetch, Headers, JSON, Promise.prototype.then and the like later is never
//   called by this script;
// - every object that carries the key into an engine API (the fetch options,
//   the header record) has no prototype, so no getter, setter or iterator a
//   page plants on Object.prototype is consulted while the engine reads it;
// - no header object or pair array holding the key is ever made (the engine
//   iterates those with page-replaceable iterators): the headers go to fetch as
//   one prototype-less record;
// - on the message interface the key is added to the finished text;
// - every value the page supplies is read into plain data (readMessage) before
//   anything that uses the key runs, and the script is strict, so no getter,
//   toString, valueOf or Proxy trap of the page can reach one of its functions
//   through Function.prototype.caller.
(function () {
  const invokeKey = __TEMPLATE_invoke_key__;
  const firstWay = __TEMPLATE_first_bridge_way__;
  let customProtocolIpcFailed = false;

  // The frame message channel, handed over by the message interface's script
  // when the platform set one up for this document, and taken away from the
  // window before any page script runs.
  const handedOver = Object.getOwnPropertyDescriptor(window, '__SHELL_IPC_CHANNEL__');
  const channel = handedOver && typeof handedOver.value === 'function' ? handedOver.value : null;
  if (handedOver) {
    delete window.__SHELL_IPC_CHANNEL__;
  }

  const apply = Reflect.apply;
  const createObject = Object.create;
  const assign = Object.assign;
  const getPrototypeOf = Object.getPrototypeOf;
  const getter = (prototype, name) => Object.getOwnPropertyDescriptor(prototype, name).get;
  const stringify = JSON.stringify;
  const NativeArray = Array;
  const arrayFrom = Array.from;
  const isArray = Array.isArray;
  const NativeUint8Array = Uint8Array;
  const uint8ArrayFrom = Uint8Array.from;
  const isView = ArrayBuffer.isView;
  const arrayBufferByteLength = getter(ArrayBuffer.prototype, 'byteLength');
  const typedArrayPrototype = getPrototypeOf(Uint8Array.prototype);
  const typedArrayTag = getter(typedArrayPrototype, Symbol.toStringTag);
  const typedArrayView = [
    getter(typedArrayPrototype, 'buffer'),
    getter(typedArrayPrototype, 'byteOffset'),
    getter(typedArrayPrototype, 'byteLength')
  ];
  const dataViewView = [
    getter(DataView.prototype, 'buffer'),
    getter(DataView.prototype, 'byteOffset'),
    getter(DataView.prototype, 'byteLength')
  ];
  const objectToString = Object.prototype.toString;
  const mapSize = getter(Map.prototype, 'size');
  const mapForEach = Map.prototype.forEach;
  const stringSlice = String.prototype.slice;
  const stringIndexOf = String.prototype.indexOf;
  const promiseThen = Promise.prototype.then;
  const nativeFetch = window.fetch;
  const NativeHeaders = window.Headers;
  const headersForEach = NativeHeaders.prototype.forEach;
  const headersGet = NativeHeaders.prototype.get;
  const responseHeaders = getter(Response.prototype, 'headers');
  const responseJson = Response.prototype.json;
  const responseText = Response.prototype.text;
  const responseArrayBuffer = Response.prototype.arrayBuffer;
  const internals = window.__SHELL_INTERNALS__;
  // The last member of every message-interface text.
  const keyMember = ',"__SHELL_INVOKE_KEY__":' + stringify(invokeKey) + '}';
  // The shell's own request headers, set over any of the caller's.
  const shellHeaderNames = {
    __proto__: null,
    'content-type': true,
    'shell-callback': true,
    'shell-error': true,
    'shell-invoke-key': true
  };

  // Brand checks: true only for the engine's own objects of that kind. The
  // object's tag is looked at first, so that ordinary objects cost no thrown
  // exception.
  function hasBrand(read, value) {
    try {
      apply(read, value, []);
      return true;
    } catch (e) {
      return false;
    }
  }

  function isKind(value, tag, read) {
    return apply(objectToString, value, []) === tag && hasBrand(read, value);
  }

  function isArrayBuffer(value) {
    return typeof value === 'object' && value !== null && isKind(value, '[object ArrayBuffer]', arrayBufferByteLength);
  }

  function isBinary(value) {
    return isArrayBuffer(value) || isView(value) || isArray(value);
  }

  function bytesOf(value) {
    if (isArrayBuffer(value)) {
      return new NativeUint8Array(value);
    }
    if (isView(value)) {
      const view = apply(typedArrayTag, value, []) !== undefined ? typedArrayView : dataViewView;
      return new NativeUint8Array(apply(view[0], value, []), apply(view[1], value, []), apply(view[2], value, []));
    }
    return apply(uint8ArrayFrom, NativeUint8Array, [value]);
  }

  function replacer(_key, value) {
    if (typeof value !== 'object' || value === null) {
      return value;
    }
    if (isKind(value, '[object Map]', mapSize)) {
      const entries = createObject(null);
      apply(mapForEach, value, [(entry, name) => { entries[name] = entry; }]);
      return entries;
    }
    if (isView(value) && apply(typedArrayTag, value, []) === 'Uint8Array') {
      return apply(arrayFrom, NativeArray, [value]);
    }
    if (isArrayBuffer(value)) {
      return apply(arrayFrom, NativeArray, [new NativeUint8Array(value)]);
    }
    if ('__SHELL_TO_IPC_KEY__' in value) {
      return value.__SHELL_TO_IPC_KEY__();
    }
    return value;
  }

  // A callback identifier as `invoke` makes them: written the same by JSON and
  // by string concatenation.
  function isIdentifier(value) {
    return typeof value === 'number' && value === value >>> 0;
  }

  // Binary values (ArrayBuffer, typed arrays, DataView, Array) go as their
  // bytes; anything else as JSON.
  function encodePayload(payload) {
    if (isBinary(payload)) {
      return { contentType: 'application/octet-stream', data: bytesOf(payload) };
    }
    return { contentType: 'application/json', data: stringify(payload, replacer) };
  }

  // The answer's body, read as its content type says.
  function readBody(response) {
    const headers = apply(responseHeaders, response, []);
    const contentType = apply(headersGet, headers, ['Content-Type']) || '';
    const comma = apply(stringIndexOf, contentType, [',']);
    switch (comma < 0 ? contentType : apply(stringSlice, contentType, [0, comma])) {
      case 'application/json':
        return apply(responseJson, response, []);
      case 'text/plain':
        return apply(responseText, response, []);
      default:
        return apply(responseArrayBuffer, response, []);
    }
  }

  // The caller's headers (anything the Headers constructor takes), names in
  // lower case, copied into a record without prototype, except the shell's own.
  function copyCallerHeaders(headers) {
    const record = createObject(null);
    apply(headersForEach, new NativeHeaders(headers), [
      (value, name) => {
        if (!shellHeaderNames[name]) {
          record[name] = value;
        }
      }
    ]);
    return record;
  }

  // A message as plain data: every value the page supplied (the message's
  // members, the options, the payload: getters, toString, valueOf, toJSON and
  // Proxy traps included) is read here, once, into strings, numbers and
  // objects of this script's own, before anything that uses the key runs.
  // What the scheme needs and what the message interface needs are both made
  // now, as a failed scheme request moves a message to the message interface.
  function readMessage(message) {
    const cmd = message.cmd;
    const callback = message.callback;
    const error = message.error;
    const payload = message.payload;
    const options = message.options;
    // A command that is not a text goes as its text on every way, as the
    // scheme's address makes it (a message with another kind of command would
    // only be refused with a console error, and its promise never settled).
    const command = typeof cmd === 'string' ? cmd : `${cmd}`;
    const plain = createObject(null);
    const common = typeof cmd === 'string' && isIdentifier(callback) && isIdentifier(error);
    plain.common = common && options === undefined;
    plain.callback = callback;
    plain.error = error;
    // The JSON texts of the message interface's members (undefined: left out).
    plain.cmdJson = stringify(command);
    plain.callbackJson = common ? '' + callback : stringify(callback, replacer);
    plain.errorJson = common ? '' + error : stringify(error, replacer);
    const encoded = encodePayload(payload);
    plain.contentType = encoded.contentType;
    plain.data = encoded.data;
    plain.binary = encoded.contentType === 'application/octet-stream';
    // The payload inside the text, where the message interface has no channel:
    // bytes as an array of numbers.
    plain.payloadJson = channel === null && plain.binary
      ? stringify(apply(arrayFrom, NativeArray, [encoded.data]))
      : encoded.data;
    const callerHeaders = options ? options.headers : undefined;
    plain.headers = callerHeaders ? copyCallerHeaders(callerHeaders) : null;
    // The options' JSON text (null without options), to which the flag
    // customProtocolIpcBlocked is added when the message is sent.
    plain.optionsJson = null;
    if (options) {
      const sentOptions = assign(createObject(null), options);
      sentOptions.headers = plain.headers === null ? undefined : plain.headers;
      delete sentOptions.customProtocolIpcBlocked;
      plain.optionsJson = stringify(sentOptions, replacer);
    }
    if (firstWay !== 'message' || channel === null) {
      plain.url = internals.convertFileSrc(command, 'ipc');
      plain.callbackHeader = common ? '' + callback : `${callback}`;
      plain.errorHeader = common ? '' + error : `${error}`;
    }
    return plain;
  }

  // The request headers: the caller's, if any, with the shell's own set over
  // them, in one record without prototype.
  function requestHeaders(plain) {
    const record = plain.headers === null ? createObject(null) : assign(createObject(null), plain.headers);
    record['Content-Type'] = plain.contentType;
    record['Shell-Callback'] = plain.callbackHeader;
    record['Shell-Error'] = plain.errorHeader;
    record['Shell-Invoke-Key'] = invokeKey;
    return record;
  }

  function sendOverScheme(plain) {
    const init = createObject(null);
    init.method = 'POST';
    init.body = plain.data;
    init.headers = requestHeaders(plain);
    // A failed request, or an answer that cannot be read, moves this message
    // and every later one to the message interface.
    const fallBack = (failure) => {
      console.warn('the custom-protocol channel failed, the message interface is used from now on:', failure);
      customProtocolIpcFailed = true;
      sendPlain(plain);
    };
    const answered = (response) => {
      const target = apply(headersGet, apply(responseHeaders, response, []), ['Shell-Response']) === 'ok'
        ? plain.callback
        : plain.error;
      apply(promiseThen, readBody(response), [(value) => internals.runCallback(target, value), fallBack]);
    };
    apply(promiseThen, apply(nativeFetch, window, [plain.url, init]), [answered, fallBack]);
  }

  // The message interface. Over the frame message channel the payload goes
  // beside the text, as the scheme sends its body; the script message handler
  // takes a text only, with byte payloads as arrays of numbers. The text is
  // the message's members in order, each left out when its JSON is undefined,
  // with the key added last.
  function sendOverMessageInterface(plain) {
    const flag = '"customProtocolIpcBlocked":' + customProtocolIpcFailed + '}';
    if (channel !== null && plain.common) {
      // The common call, written out.
      channel('{"cmd":' + plain.cmdJson + ',"callback":' + plain.callbackJson + ',"error":' + plain.errorJson +
              ',"options":{' + flag + keyMember, plain.data === undefined ? '' : plain.data);
      return;
    }
    // The flag goes last into the options' object (a toJSON of the options
    // may have made them something else: they then go as that).
    let optionsJson = plain.optionsJson;
    if (optionsJson === null || optionsJson === '{}') {
      optionsJson = '{' + flag;
    } else if (typeof optionsJson === 'string' && apply(stringSlice, optionsJson, [0, 1]) === '{') {
      optionsJson = apply(stringSlice, optionsJson, [0, -1]) + ',' + flag;
    }
    let text = '{';
    const member = (name, json) => {
      if (json !== undefined) {
        text += (text === '{' ? '"' : ',"') + name + '":' + json;
      }
    };
    member('cmd', plain.cmdJson);
    member('callback', plain.callbackJson);
    member('error', plain.errorJson);
    member('options', optionsJson);
    if (channel === null) {
      member('payload', plain.payloadJson);
    }
    const sent = text === '{' ? '{' + apply(stringSlice, keyMember, [1]) : text + keyMember;
    if (channel !== null) {
      channel(sent, plain.data === undefined ? '' : plain.data);
    } else {
      window.ipc.postMessage(sent);
    }
  }

  function sendPlain(plain) {
    if ((channel !== null && firstWay === 'message') || customProtocolIpcFailed) {
      sendOverMessageInterface(plain);
    } else {
      sendOverScheme(plain);
    }
  }

  function send(message) {
    sendPlain(readMessage(message));
  }

  Object.defineProperty(internals, 'postMessage', { value: send });
})();
