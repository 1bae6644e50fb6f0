// The callback registry and `invoke`. Answers, event handlers and channel
// messages all reach the page through `runCallback`. The built-ins used here are
// taken before any page script runs, so a page that replaces them later does
// not stand between a call and its answer.
const internals = window.__SHELL_INTERNALS__;
const osName = __TEMPLATE_os_name__;
const callbacks = new Map();

const apply = Reflect.apply;
const NativePromise = Promise;
const mapGet = Map.prototype.get;
const mapSet = Map.prototype.set;
const mapDelete = Map.prototype.delete;
const hasOwn = Object.prototype.hasOwnProperty;
const encodeComponent = encodeURIComponent;
const nativeSetTimeout = setTimeout;
const nativeCrypto = window.crypto;
const getRandomValues = nativeCrypto.getRandomValues;

// Identifiers are 32-bit values from the cryptographic random source, drawn
// 256 at a time.
const randomWords = new Uint32Array(256);
let randomLeft = 0;

function randomIdentifier() {
  if (randomLeft === 0) {
    apply(getRandomValues, nativeCrypto, [randomWords]);
    randomLeft = randomWords.length;
  }
  randomLeft -= 1;
  return randomWords[randomLeft];
}

function transformCallback(callback, once = false) {
  const identifier = randomIdentifier();
  apply(mapSet, callbacks, [identifier, (data) => {
    if (once) {
      unregisterCallback(identifier);
    }
    return callback && callback(data);
  }]);
  return identifier;
}

function unregisterCallback(identifier) {
  apply(mapDelete, callbacks, [identifier]);
}

function runCallback(identifier, data) {
  const callback = apply(mapGet, callbacks, [identifier]);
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
  const path = encodeComponent(filePath);
  return osName === 'windows' || osName === 'android'
    ? `http://${protocol}.localhost/${path}`
    : `${protocol}://localhost/${path}`;
}

// Calls made before `ipc` exists wait for it; it is checked every 50 ms.
const pendingCalls = [];
let waitingForIpc = false;

function ipcReady() {
  return apply(hasOwn, internals, ['ipc']);
}

function whenIpcReady(action) {
  if (ipcReady()) {
    action();
    return;
  }
  pendingCalls[pendingCalls.length] = action;
  if (waitingForIpc) {
    return;
  }
  waitingForIpc = true;
  const check = () => {
    if (ipcReady()) {
      for (let i = 0; i < pendingCalls.length; ++i) {
        pendingCalls[i]();
      }
    } else {
      nativeSetTimeout(check, 50);
    }
  };
  check();
}

function invoke(cmd, payload = {}, options) {
  return new NativePromise((resolve, reject) => {
    const callback = transformCallback((response) => {
      resolve(response);
      unregisterCallback(error);
    }, true);
    const error = transformCallback((failure) => {
      reject(failure);
      unregisterCallback(callback);
    }, true);
    const message = { cmd, callback, error, payload, options };
    if (ipcReady()) {
      internals.ipc(message);
    } else {
      whenIpcReady(() => internals.ipc(message));
    }
  });
}

Object.defineProperties(internals, {
  convertFileSrc: { value: convertFileSrc },
  transformCallback: { value: transformCallback },
  unregisterCallback: { value: unregisterCallback },
  runCallback: { value: runCallback },
  callbacks: { value: callbacks },
  invoke: { value: invoke }
});
