// The callback registry and `invoke`. Answers, event handlers and channel
// messages all reach the page through `runCallback`.
const internals = window.__SHELL_INTERNALS__;
const osName = __TEMPLATE_os_name__;
const callbacks = new Map();

const randomWord = new Uint32Array(1);

function randomIdentifier() {
  window.crypto.getRandomValues(randomWord);
  return randomWord[0];
}

function transformCallback(callback, once = false) {
  const identifier = randomIdentifier();
  callbacks.set(identifier, (data) => {
    if (once) {
      unregisterCallback(identifier);
    }
    return callback && callback(data);
  });
  return identifier;
}

function unregisterCallback(identifier) {
  callbacks.delete(identifier);
}

function runCallback(identifier, data) {
  const callback = callbacks.get(identifier);
  if (callback) {
    callback(data);
  } else {
    console.warn(
      `[shell] no callback with id ${identifier}: this can happen when the page was reloaded ` +
        'while the native side was still working on an asynchronous operation'
    );
  }
}

function convertFileSrc(filePath, protocol = 'asset') {
  const path = encodeURIComponent(filePath);
  return osName === 'windows' || osName === 'android'
    ? `http://${protocol}.localhost/${path}`
    : `${protocol}://localhost/${path}`;
}

// Calls made before `ipc` exists wait for it; it is checked every 50 ms.
const pendingCalls = [];
let waitingForIpc = false;

function whenIpcReady(action) {
  if (Object.prototype.hasOwnProperty.call(internals, 'ipc')) {
    action();
    return;
  }
  pendingCalls.push(action);
  if (waitingForIpc) {
    return;
  }
  waitingForIpc = true;
  const check = () => {
    if (Object.prototype.hasOwnProperty.call(internals, 'ipc')) {
      for (const pending of pendingCalls) {
        pending();
      }
    } else {
      setTimeout(check, 50);
    }
  };
  check();
}

function invoke(cmd, payload = {}, options) {
  return new Promise((resolve, reject) => {
    const callback = transformCallback((response) => {
      resolve(response);
      unregisterCallback(error);
    }, true);
    const error = transformCallback((failure) => {
      reject(failure);
      unregisterCallback(callback);
    }, true);
    const message = { cmd, callback, error, payload, options };
    if (Object.prototype.hasOwnProperty.call(internals, 'ipc')) {
      internals.ipc(message);
    } else {
      whenIpcReady(() => internals.ipc(message));
    }
  });
}

for (const [name, value] of [
  ['convertFileSrc', convertFileSrc],
  ['transformCallback', transformCallback],
  ['unregisterCallback', unregisterCallback],
  ['runCallback', runCallback],
  ['callbacks', callbacks],
  ['invoke', invoke]
]) {
  Object.defineProperty(internals, name, { value });
}
