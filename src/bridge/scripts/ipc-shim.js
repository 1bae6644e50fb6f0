// The message interface: `window.ipc.postMessage(text)` hands a text to the
// shell's "ipc" message handler. On Linux the web process extension leaves a
// one-shot function under __SHELL_IPC_MESSAGE_HOOK__ on the main frame before
// any script runs; it is taken here and removed, so no page script can reach
// it. That function takes, with each message, the function its answer is
// handed to: an object with the callback and its payload, or a text to log as
// an error. Elsewhere the web view's script message handler is used, and
// answers arrive as scripts.
(function () {
  const apply = Reflect.apply;
  const toText = String;
  const hasOwn = Object.prototype.hasOwnProperty;
  let post = null;
  const hook = Object.getOwnPropertyDescriptor(window, '__SHELL_IPC_MESSAGE_HOOK__');
  if (hook && typeof hook.value === 'function') {
    const send = hook.value;
    delete window.__SHELL_IPC_MESSAGE_HOOK__;
    const answer = (value) => {
      if (apply(hasOwn, value, ['consoleError'])) {
        console.error(value.consoleError);
      } else {
        window.__SHELL_INTERNALS__.runCallback(value.callback, value.payload);
      }
    };
    post = (text) => send(text, answer);
  } else if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc) {
    const handler = window.webkit.messageHandlers.ipc;
    const postToHandler = handler.postMessage;
    post = (text) => apply(postToHandler, handler, [text]);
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
