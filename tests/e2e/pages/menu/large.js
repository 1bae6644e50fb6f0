// Menus larger than any native menu shows: `?depth=N` installs, as the
// application menu, N levels of submenus each holding the one below twice;
// `?items=N` appends N items to a submenu of the installed application menu,
// in one call; `?calls=N` appends them one call at a time. Each step reports
// how long it took and how it ended, and a call made afterwards shows the app
// still answers.
(function () {
  const params = new URLSearchParams(location.search);
  const settleMenu = (command, payload) => call('plugin:menu|' + command, payload);
  run(async () => {
    const handler = '__CHANNEL__:' + window.__SHELL_INTERNALS__.transformCallback(() => {});
    const results = {};
    const depth = Number(params.get('depth') || 0);
    const items = Number(params.get('items') || 0);
    const calls = Number(params.get('calls') || 0);
    if (depth) {
      let below = (await menu('new', { kind: 'Submenu', options: { text: 'L0', items: [{ text: 'leaf' }] }, handler }))[0];
      const start = performance.now();
      let last = { ok: true };
      for (let level = 1; level <= depth && last.ok; ++level) {
        const [rid] = await menu('new', { kind: 'Submenu', options: { text: 'L' + level }, handler });
        last = await settleMenu('append', { rid, kind: 'Submenu', items: [[below, 'Submenu'], [below, 'Submenu']] });
        below = rid;
      }
      const [root] = await menu('new', { kind: 'Menu', handler });
      if (last.ok) last = await settleMenu('append', { rid: root, kind: 'Menu', items: [[below, 'Submenu']] });
      if (last.ok) last = await settleMenu('set_as_app_menu', { rid: root });
      results.depth = { ms: performance.now() - start, ok: last.ok, error: last.error };
    }
    if (items || calls) {
      const [sub] = await menu('new', { kind: 'Submenu', options: { text: 'Many' }, handler });
      const [root] = await menu('new', { kind: 'Menu', options: { items: [[sub, 'Submenu']] }, handler });
      await menu('set_as_app_menu', { rid: root });
      const start = performance.now();
      let last = { ok: true };
      if (items) {
        const list = [];
        for (let i = 0; i < items; ++i) list.push({ text: 'item ' + i });
        last = await settleMenu('append', { rid: sub, kind: 'Submenu', items: list });
      } else {
        for (let i = 0; i < calls && last.ok; ++i) {
          last = await settleMenu('append', { rid: sub, kind: 'Submenu', items: [{ text: 'item ' + i }] });
        }
      }
      results.items = { ms: performance.now() - start, ok: last.ok, error: last.error,
                        count: (await menu('items', { rid: sub, kind: 'Submenu' })).length };
    }
    const before = performance.now();
    results.after = await call('plugin:app|version');
    results.afterMs = performance.now() - before;
    return results;
  });
})();
