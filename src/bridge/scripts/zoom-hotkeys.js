// Zoom with the keyboard (the command key and "-", "=", "+", "0") and with the
// wheel while Control is held.
(function () {
  const osName = __TEMPLATE_os_name__;
  const step = 0.2;
  let zoom = 1;

  function apply(level) {
    zoom = Math.min(10, Math.max(0.2, level));
    window.__SHELL_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: zoom });
  }

  window.addEventListener('keydown', (event) => {
    const commandHeld = osName === 'macos' ? event.metaKey : event.ctrlKey;
    if (!commandHeld) {
      return;
    }
    if (event.key === '-') {
      apply(zoom - step);
    } else if (event.key === '=' || event.key === '+') {
      apply(zoom + step);
    } else if (event.key === '0') {
      apply(1);
    }
  });

  window.addEventListener(
    'mousewheel',
    (event) => {
      if (!event.ctrlKey) {
        return;
      }
      event.preventDefault();
      apply(event.deltaY < 0 ? zoom + step : zoom - step);
    },
    { passive: false }
  );
})();
