// The message interface: `window.ipc.postMessage(text)` hands a text to the
// shell's "ipc" message handler.
//
// On Linux the web process extension leaves two one-shot functions on the main
// frame before any script runs, __SHELL_IPC_MESSAGE_HOOK__ and
// __SHELL_IPC_ANSWER_HOOK__: the frame message channel. They are taken here and
// removed, so no page script can reach them. The second is handed, once, the
// function every answer is given to: the answer's kind (0 a value, 1 bytes as
// an ArrayBuffer, 2 a text for console.error), the callback it is for, and the
// value. Messages go to the first in batches: every message of one task is
// sent, in order, when the task ends (a microtask), and a message with a large
// or byte payload ends its batch at once. The hook takes the batch's fields
// (for each message its text and where its payload is, NUL-separated) and the
// last message's large payload. The bridge's own
// sending script takes the channel, `channel(text, payload)` with the payload
// sent beside the text (a JSON text, bytes, or undefined when the text holds
// it), from a one-shot property __SHELL_IPC_CHANNEL__ that it removes before
// any page script runs.
//
// Elsewhere the web view's script message handler is used. Where it replies
// (macOS), postMessage returns a promise of the answer as a JSON text (an
// object with the callback and its payload, or a text to log as an error), and
// a message the shell leaves unanswered is replied to with nothing; where it
// does not, answers arrive as scripts. When neither is there (the extension
// was not found and no handler is registered), a command message fails at once
// through its error callback with the text below instead of going nowhere.
(function () {
  const apply = Reflect.apply;
  const toText = String;
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;
  const parse = JSON.parse;
  const NativePromise = Promise;
  const then = Promise.prototype.then;
  const hasOwn = Object.prototype.hasOwnProperty;
  const ownProperty = Object.getOwnPropertyDescriptor;
  const unavailable = 'the shell message handler is not available in this page';
  let post;
  const messageHookName = __TEMPLATE_message_hook__;
  const answerHookName = __TEMPLATE_answer_hook__;
  const hook = Object.getOwnPropertyDescriptor(window, messageHookName);
  const answerHook = Object.getOwnPropertyDescriptor(window, answerHookName);
  delete window[messageHookName];
  delete window[answerHookName];
  if (hook && typeof hook.value === 'function' && answerHook && typeof answerHook.value === 'function') {
    const send = hook.value;
    const queueTask = queueMicrotask;
    const stringIndexOf = String.prototype.indexOf;
    const stringSlice = String.prototype.slice;
    // JSON payloads from this size on go beside the batch's fields, uncopied;
    // a batch whose fields reach the second size goes at once.
    const largePayload = 65536;
    const largeBatch = 1048576;
    // A longer JSON text goes in slices of this many units, which the hook
    // converts one at a time while each is in the processor's cache.
    const slice = 262144;
    const charCodeAt = String.prototype.charCodeAt;
    const answer = (kind, target, value) => {
      if (kind === 2) {
        console.error(value);
      } else {
        window.__SHELL_INTERNALS__.runCallback(target, value);
      }
    };
    answerHook.value(answer);
    let fields = '';
    let pending = false;
    // The hook's arguments: the fields, then the payload beside them, a long
    // JSON text as its slices (none ends between the two halves of a
    // surrogate pair). The list's elements are defined, not set (an array
    // literal defines its elements too): nothing a page put on a prototype is
    // asked.
    const sendArguments = (batch, last) => {
      if (typeof last !== 'string' || last.length <= slice) {
        return [batch, last];
      }
      const list = [];
      const add = (value) => {
        defineProperty(list, list.length, { __proto__: null, value, writable: true, enumerable: true, configurable: true });
      };
      add(batch);
      for (let at = 0; at < last.length;) {
        let end = at + slice;
        if (end < last.length) {
          const unit = apply(charCodeAt, last, [end - 1]);
          if (unit >= 0xd800 && unit <= 0xdbff) end--;
        }
        add(apply(stringSlice, last, [at, end]));
        at = end;
      }
      return list;
    };
    const flush = (last) => {
      const batch = fields;
      fields = '';
      pending = false;
      apply(send, undefined, sendArguments(batch, last));
    };
    const flushLater = () => {
      if (pending) flush(undefined);
    };
    // `text` holds no NUL: the JSON texts of the bridge escape it, and the
    // texts of window.ipc.postMessage are cut at it.
    const channel = (text, payload) => {
      const separator = pending ? '\0' : '';
      if (payload === undefined) {
        fields += separator + text + '\0i';
      } else if (typeof payload === 'string' && payload.length < largePayload) {
        fields += separator + text + '\0j' + payload;
      } else {
        fields += separator + text + (typeof payload === 'string' ? '\0J' : '\0b');
        pending = true;
        flush(payload);
        return;
      }
      if (!pending) {
        pending = true;
        queueTask(flushLater);
      } else if (fields.length >= largeBatch) {
        flush(undefined);
      }
    };
    post = (text) => {
      const end = apply(stringIndexOf, text, ['\0']);
      channel(end < 0 ? text : apply(stringSlice, text, [0, end]), undefined);
    };
    defineProperty(window, '__SHELL_IPC_CHANNEL__', { value: channel, configurable: true });
  } else if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc) {
    const handler = window.webkit.messageHandlers.ipc;
    const postToHandler = handler.postMessage;
    const receive = (reply) => {
      if (typeof reply !== 'string') return;
      const value = apply(parse, undefined, [reply]);
      if (apply(hasOwn, value, ['consoleError'])) {
        console.error(value.consoleError);
      } else {
        window.__SHELL_INTERNALS__.runCallback(value.callback, value.payload);
      }
    };
    const ignore = () => {};
    post = (text) => {
      const pending = apply(postToHandler, handler, [text]);
      if (pending instanceof NativePromise) apply(then, pending, [receive, ignore]);
    };
  } else {
    post = (text) => {
      let message = null;
      try {
        message = parse(text);
      } catch (_) {
        message = null;
      }
      // Own properties only: nothing the page planted on a prototype is read.
      const error = message !== null && typeof message === 'object' ? ownProperty(message, 'error') : undefined;
      if (!error || typeof error.value !== 'number') {
        throw new Error(unavailable);
      }
      window.__SHELL_INTERNALS__.runCallback(error.value, unavailable);
    };
  }

  defineProperty(window, 'ipc', {
    value: freeze({
      postMessage: function (message) {
        post(typeof message === 'string' ? message : toText(message));
      }
    })
  });
})();
