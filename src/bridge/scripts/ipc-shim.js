// The message interface: `window.ipc.postMessage(text)` hands a text to the
// shell's "ipc" message handler.
//
// On Linux the web process extension leaves a one-shot function under
// __SHELL_IPC_MESSAGE_HOOK__ on the main frame before any script runs: the
// frame message channel. It is taken here and removed, so no page script can
// reach it. It takes, with each message, a payload sent beside the text (a JSON
// text or bytes, or undefined when the text holds the payload) and the function
// its answer is handed to: the answer's kind (0 a value, 1 bytes as an
// ArrayBuffer, 2 a text for console.error), the callback it is for, and the
// value. The bridge's own sending script takes the channel, with its payload
// argument, from a one-shot property __SHELL_IPC_CHANNEL__ that it removes
// before any page script runs.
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
  const hook = Object.getOwnPropertyDescriptor(window, '__SHELL_IPC_MESSAGE_HOOK__');
  if (hook && typeof hook.value === 'function') {
    const send = hook.value;
    delete window.__SHELL_IPC_MESSAGE_HOOK__;
    const answer = (kind, target, value) => {
      if (kind === 2) {
        console.error(value);
      } else {
        window.__SHELL_INTERNALS__.runCallback(target, value);
      }
    };
    const channel = (text, payload) => send(text, payload, answer);
    post = (text) => channel(text, undefined);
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
