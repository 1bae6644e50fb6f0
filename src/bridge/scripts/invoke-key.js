// `postMessage`: sends a command message to the shell. The first way is a POST
// on the "ipc" scheme; if that fails once (a content-security policy that
// forbids the scheme, say), the message and every later one of this document
// go through `window.ipc.postMessage` instead: only that flag decides the way.
// The invoke key stays inside this function scope.
(function () {
  const invokeKey = __TEMPLATE_invoke_key__;
  let customProtocolIpcFailed = false;

  // What touches the key is taken now, before any page script runs, so that a
  // page replacing fetch, Headers or JSON.stringify later never sees it.
  const apply = Reflect.apply;
  const nativeFetch = window.fetch;
  const NativeHeaders = window.Headers;
  const setHeader = NativeHeaders.prototype.set;
  const stringify = JSON.stringify;
  // The last member of every message-interface text.
  const keyMember = ',"__SHELL_INVOKE_KEY__":' + stringify(invokeKey) + '}';

  function isBinary(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value) || Array.isArray(value);
  }

  function bytesOf(value) {
    if (value instanceof ArrayBuffer) {
      return new Uint8Array(value);
    }
    if (ArrayBuffer.isView(value)) {
      return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    }
    return Uint8Array.from(value);
  }

  function replacer(_key, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value.entries());
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (typeof value === 'object' && value !== null && '__SHELL_TO_IPC_KEY__' in value) {
      return value.__SHELL_TO_IPC_KEY__();
    }
    return value;
  }

  // Binary values (ArrayBuffer, typed arrays, DataView, Array) go as their
  // bytes; anything else as JSON.
  function encodePayload(payload) {
    if (isBinary(payload)) {
      return { contentType: 'application/octet-stream', data: bytesOf(payload) };
    }
    return { contentType: 'application/json', data: JSON.stringify(payload, replacer) };
  }

  // The answer's body, read as its content type says.
  function readBody(response) {
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0];
    switch (contentType) {
      case 'application/json':
        return response.json();
      case 'text/plain':
        return response.text();
      default:
        return response.arrayBuffer();
    }
  }

  // The request headers: the caller's, if any, with the shell's own set over
  // them; without caller headers a plain record does (its own data properties
  // are all fetch reads, so no page code is involved).
  function requestHeaders(options, contentType, callback, error) {
    if (!(options && options.headers)) {
      return {
        'Content-Type': contentType,
        'Shell-Callback': `${callback}`,
        'Shell-Error': `${error}`,
        'Shell-Invoke-Key': invokeKey
      };
    }
    const headers = new NativeHeaders(options.headers);
    apply(setHeader, headers, ['Content-Type', contentType]);
    apply(setHeader, headers, ['Shell-Callback', callback]);
    apply(setHeader, headers, ['Shell-Error', error]);
    apply(setHeader, headers, ['Shell-Invoke-Key', invokeKey]);
    return headers;
  }

  function sendOverScheme(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = encodePayload(payload);
    const headers = requestHeaders(options, contentType, callback, error);
    const url = window.__SHELL_INTERNALS__.convertFileSrc(cmd, 'ipc');
    // A failed request, or an answer that cannot be read, moves this message
    // and every later one to the message interface.
    const fallBack = (failure) => {
      console.warn('the custom-protocol channel failed, the message interface is used from now on:', failure);
      customProtocolIpcFailed = true;
      send(message);
    };
    apply(nativeFetch, window, [url, { method: 'POST', body: data, headers }]).then((response) => {
      const target = response.headers.get('Shell-Response') === 'ok' ? callback : error;
      readBody(response).then((value) => {
        window.__SHELL_INTERNALS__.runCallback(target, value);
      }, fallBack);
    }, fallBack);
  }

  function headersObject(headers) {
    if (!headers) {
      return undefined;
    }
    return Object.fromEntries(new Headers(headers).entries());
  }

  function sendOverMessageHandler(message) {
    const { cmd, callback, error, options } = message;
    const payload = isBinary(message.payload) ? Array.from(bytesOf(message.payload)) : message.payload;
    const sentOptions = options
      ? { ...options, headers: headersObject(options.headers), customProtocolIpcBlocked: customProtocolIpcFailed }
      : { customProtocolIpcBlocked: customProtocolIpcFailed };
    // The key is added to the finished text, so the replacer (and whatever
    // page code it calls) never meets it.
    const text = stringify({ cmd, callback, error, options: sentOptions, payload }, replacer);
    window.ipc.postMessage(text.slice(0, -1) + keyMember);
  }

  function send(message) {
    if (customProtocolIpcFailed) {
      sendOverMessageHandler(message);
    } else {
      sendOverScheme(message);
    }
  }

  Object.defineProperty(window.__SHELL_INTERNALS__, 'postMessage', { value: send });
})();
