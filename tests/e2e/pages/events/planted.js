// A later document in the same web view. It plants the page-side listener
// table under small identifiers (those an earlier document's listeners got),
// so that any delivery meant for them would run its own handler; when it may
// call commands it also listens for `shell://resize` itself, which shows that
// the shell still delivers to it, under its own identifier only.
async function plantAndWait() {
  const internals = window.__SHELL_INTERNALS__;
  let own = null;
  if (internals) {
    own = await internals.invoke('plugin:event|listen', {
      event: 'shell://resize',
      target: { kind: 'Window', label: 'main' },
      handler: internals.transformCallback(function (e) { report({ heard: e.event, by: 'own', id: e.id }); })
    }).catch(function () { return null; });
  }
  const handlerId = internals
    ? internals.transformCallback(function (e) {
      report({ heard: e.event, by: 'planted', id: e.id, payload: e.payload });
    })
    : 0;
  const tableName = '__internal_unstable_listeners_object_id__';
  if (window[tableName] === undefined) {
    Object.defineProperty(window, tableName, { value: Object.create(null) });
  }
  const table = window[tableName];
  for (const name of ['shell://resize', 'shell://close-requested', 'shell://move', 'shell://focus',
    'shell://blur', 'shell://drag-enter', 'shell://drag-drop']) {
    if (table[name] === undefined) {
      table[name] = Object.create(null);
    }
    for (let id = 0; id < 64; id++) {
      if (id !== own) {
        table[name][id] = { target: { kind: 'Any' }, handlerId: handlerId };
      }
    }
  }
  if (own !== null) await relayMarkers();
  report({ planted: location.href, own: own });
}
