// Marks the page as running in the shell and creates the bridge object.
(function () {
  Object.defineProperty(window, 'isShell', { value: true });
  if (!('__SHELL_INTERNALS__' in window)) {
    const internals = {};
    Object.defineProperty(internals, 'plugins', { value: {} });
    Object.defineProperty(window, '__SHELL_INTERNALS__', { value: internals });
  }
})();
