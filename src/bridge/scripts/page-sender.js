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
// - on the message interface the key is added to the finished text.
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

  // The payload as the frame message channel carries it beside the text.
  function payloadBeside(payload) {
    const data = encodePayload(payload).data;
    return data === undefined ? '' : data;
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
  // lower case, copied into `record` (made without prototype), except those in
  // `skipped`.
  function copyCallerHeaders(headers, record, skipped) {
    if (headers) {
      apply(headersForEach, new NativeHeaders(headers), [
        (value, name) => {
          if (!(skipped && skipped[name])) {
            record[name] = value;
          }
        }
      ]);
    }
    return record;
  }

  // The request headers: the caller's, if any, with the shell's own set over
  // them, in one record without prototype.
  function requestHeaders(options, contentType, callback, error) {
    const record = copyCallerHeaders(options && options.headers, createObject(null), shellHeaderNames);
    record['Content-Type'] = contentType;
    record['Shell-Callback'] = `${callback}`;
    record['Shell-Error'] = `${error}`;
    record['Shell-Invoke-Key'] = invokeKey;
    return record;
  }

  function sendOverScheme(message) {
    const cmd = message.cmd;
    const callback = message.callback;
    const error = message.error;
    const encoded = encodePayload(message.payload);
    const init = createObject(null);
    init.method = 'POST';
    init.body = encoded.data;
    init.headers = requestHeaders(message.options, encoded.contentType, callback, error);
    // A failed request, or an answer that cannot be read, moves this message
    // and every later one to the message interface.
    const fallBack = (failure) => {
      console.warn(
        'the custom-protocol channel failed, the message interface is used from now on:',
        failure
      );
      customProtocolIpcFailed = true;
      send(message);
    };
    const answered = (response) => {
      const target =
        apply(headersGet, apply(responseHeaders, response, []), ['Shell-Response']) === 'ok' ? callback : error;
      apply(promiseThen, readBody(response), [(value) => internals.runCallback(target, value), fallBack]);
    };
    const url = internals.convertFileSrc(cmd, 'ipc');
    apply(promiseThen, apply(nativeFetch, window, [url, init]), [answered, fallBack]);
  }

  // The message interface. Over the frame message channel the payload goes
  // beside the text, as the scheme sends its body; the script message handler
  // takes a text only, with byte payloads as arrays of numbers.
  function sendOverMessageInterface(message) {
    const options = message.options;
    const cmd = message.cmd;
    const callback = message.callback;
    const error = message.error;
    if (channel !== null && options === undefined && typeof cmd === 'string' && isIdentifier(callback) &&
        isIdentifier(error)) {
      // The common call, written out: the text the general way below makes
      // for it, without a replacer called for each of its members.
      channel('{"cmd":' + stringify(cmd) + ',"callback":' + callback + ',"error":' + error +
              ',"options":{"customProtocolIpcBlocked":' + customProtocolIpcFailed + '}' + keyMember,
              payloadBeside(message.payload));
      return;
    }
    // Made without prototype, so that nothing a page plants on Object.prototype
    // (toJSON, setters) takes part in building the text.
    const sentOptions = options ? assign(createObject(null), options) : createObject(null);
    if (options) {
      sentOptions.headers = options.headers
        ? copyCallerHeaders(options.headers, createObject(null), shellHeaderNames)
        : undefined;
    }
    sentOptions.customProtocolIpcBlocked = customProtocolIpcFailed;
    const envelope = createObject(null);
    envelope.cmd = cmd;
    envelope.callback = callback;
    envelope.error = error;
    envelope.options = sentOptions;
    let beside;
    if (channel !== null) {
      beside = payloadBeside(message.payload);
    } else {
      envelope.payload = isBinary(message.payload)
        ? apply(arrayFrom, NativeArray, [bytesOf(message.payload)])
        : message.payload;
    }
    // The key is added to the finished text, so the replacer (and whatever
    // page code it calls) never meets it.
    const text = stringify(envelope, replacer);
    const sent = apply(stringSlice, text, [0, -1]) + keyMember;
    if (channel !== null) {
      channel(sent, beside);
    } else {
      window.ipc.postMessage(sent);
    }
  }

  function send(message) {
    if ((channel !== null && firstWay === 'message') || customProtocolIpcFailed) {
      sendOverMessageInterface(message);
    } else {
      sendOverScheme(message);
    }
  }

  Object.defineProperty(internals, 'postMessage', { value: send });
})();
