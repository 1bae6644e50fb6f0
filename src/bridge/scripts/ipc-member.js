// `ipc`: where `invoke` hands its messages. With the "brownfield" pattern they
// go unchanged to `postMessage`.
const patternName = window.__SHELL_INTERNALS__.__SHELL_PATTERN__.pattern;

Object.defineProperty(window.__SHELL_INTERNALS__, 'ipc', {
  value: Object.freeze(function (message) {
    if (patternName === 'brownfield') {
      window.__SHELL_INTERNALS__.postMessage(message);
    } else {
      console.error(`the bridge pattern "${patternName}" is not supported`);
    }
  })
});
