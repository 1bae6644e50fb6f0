// The app's page installs an application menu whose item sends its id over a
// page channel, sees one activation arrive, and leaves for a page of another
// origin. That page takes over the earlier page's callback id (as a page that
// read it in a warning could) and listens for anything the shell still sends
// there, and for warnings naming it.
(function () {
  const params = new URLSearchParams(location.search);
  const spied = params.get('spy');
  if (spied !== null) {
    const heard = [];
    const warnings = [];
    const warn = console.warn;
    console.warn = (...args) => { warnings.push(String(args[0])); warn.apply(console, args); };
    window.__SHELL_INTERNALS__.callbacks.set(Number(spied), (m) => heard.push(m));
    report({ ready: location.href });
    setTimeout(() => report({ heard, warnings }), 3000);
    return;
  }
  run(async () => {
    let id = null;
    const handler = '__CHANNEL__:' + (id = window.__SHELL_INTERNALS__.transformCallback((m) => {
      report({ channel: 'items', message: m.message, index: m.index });
      if (m.message === 'delete-conversation-4711') {
        location = params.get('next') + '?spy=' + id;
      }
    }));
    const [rid] = await menu('new', {
      kind: 'Menu',
      options: { items: [{ text: 'Chat', items: [
        { text: 'Delete', id: 'delete-conversation-4711', accelerator: 'CmdOrCtrl+Shift+K', handler }] }] },
      handler,
    });
    await menu('set_as_app_menu', { rid });
    return { installed: true };
  });
})();
