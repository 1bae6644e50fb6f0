// The message interface: `window.ipc.postMessage(text)` hands a text to the
// shell's "ipc" message handler. On Linux the web process extension leaves a
// one-shot function under __SHELL_IPC_MESSAGE_HOOK__ on the main frame before
// any script runs; it is taken here and removed, so no page script can reach
// it. Elsewhere the web view's script message handler is used.
(function () {
  const apply = Reflect.apply;
  const toText = String;
  let post = null;
  const hook = Object.getOwnPropertyDescriptor(window, '__SHELL_IPC_MESSAGE_HOOK__');
  if (hook && typeof hook.value === 'function') {
    post = hook.value;
    delete window.__SHELL_IPC_MESSAGE_HOOK__;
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
