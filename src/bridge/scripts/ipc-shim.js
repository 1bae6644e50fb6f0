// The message interface: `window.ipc.postMessage(text)` hands a text to the
// shell's "ipc" message handler. On Linux the web process extension leaves a
// one-shot function under __SHELL_IPC_MESSAGE_HOOK__ on the main frame before
// any script runs; it is taken here and removed, so no page script can reach
// it. That function takes, with each message, the function its answer is
// handed to: an object with the callback and its payload, or a text to log as
// an error. Elsewhere the web view's script message handler is used, and
// answers arrive as scripts. When neither is there (the extension was not
// found), a command message fails at once through its error callback with the
// text below instead of going nowhere.
(function () {
  const apply = Reflect.apply;
  const toText = String;
  const parse = JSON.parse;
  const ownProperty = Object.getOwnPropertyDescriptor;
  const unavailable = 'the shell message handler is not available in this page';
  let post = null;
  const hook = Object.getOwnPropertyDescriptor(window, '__SHELL_IPC_MESSAGE_HOOK__');
  if (hook && typeof hook.value === 'function') {
    const send = hook.value;
    delete window.__SHELL_IPC_MESSAGE_HOOK__;
    const answer = (value) => {
      if ('consoleError' in value) {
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

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (message) {
        post(typeof message === 'string' ? message : toText(message));
      }
    })
  });
})();
