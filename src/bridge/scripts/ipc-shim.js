// The message interface: `window.ipc.postMessage(text)` hands a text to the
// shell's "ipc" message handler. Its answer comes back to this document alone:
// an object with the callback and its payload, or a text to log as an error.
//
// On Linux the web process extension leaves a one-shot function under
// __SHELL_IPC_MESSAGE_HOOK__ on the main frame before any script runs; it is
// taken here and removed, so no page script can reach it. That function takes,
// with each message, the function its answer is handed to.
//
// Elsewhere the web view's script message handler is used. Where it replies
// (macOS), postMessage returns a promise of the answer as a JSON text, and a
// message the shell leaves unanswered is replied to with nothing; where it does
// not, answers arrive as scripts.
(function () {
  const apply = Reflect.apply;
  const toText = String;
  const parse = JSON.parse;
  const NativePromise = Promise;
  const then = Promise.prototype.then;
  const hasOwn = Object.prototype.hasOwnProperty;
  const answer = (value) => {
    if (apply(hasOwn, value, ['consoleError'])) {
      console.error(value.consoleError);
    } else {
      window.__SHELL_INTERNALS__.runCallback(value.callback, value.payload);
    }
  };
  let post = null;
  const hook = Object.getOwnPropertyDescriptor(window, '__SHELL_IPC_MESSAGE_HOOK__');
  if (hook && typeof hook.value === 'function') {
    const send = hook.value;
    delete window.__SHELL_IPC_MESSAGE_HOOK__;
    post = (text) => send(text, answer);
  } else if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc) {
    const handler = window.webkit.messageHandlers.ipc;
    const postToHandler = handler.postMessage;
    const receive = (reply) => {
      if (typeof reply === 'string') answer(apply(parse, undefined, [reply]));
    };
    const ignore = () => {};
    post = (text) => {
      const pending = apply(postToHandler, handler, [text]);
      if (pending instanceof NativePromise) apply(then, pending, [receive, ignore]);
    };
  }

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (message) {
        if (post === null) {
          throw new Error('the shell message handler is not available in this page');
        }
        post(typeof message === 'string' ? message : toText(message));
      }
    })
  });
})();
