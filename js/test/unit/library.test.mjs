// The package against a stand-in for the injected bridge: the exact command
// texts and argument objects it sends, how answers and errors come back,
// channel ordering, and the behaviour outside the desktop app. (The real app
// is exercised by tests/e2e/test_jslib.py.)
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import * as desktop from '../../dist/index.js';

const { Channel, invoke, isDesktop, NOT_DESKTOP_MESSAGE, ShellError } = desktop;
const { Image } = desktop.image;
const { CheckMenuItem, Menu, MenuItem, PredefinedMenuItem, Submenu } = desktop.menu;

// A fake bridge: records each call as [cmd, JSON of the payload] and answers
// from `answers` (a function of cmd and payload; a thrown value rejects).
function installBridge(answers = () => null) {
  const calls = [];
  const callbacks = new Map();
  let next = 100;
  const bridge = {
    metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
    plugins: { path: { sep: '/', delimiter: ':' } },
    callbacks,
    invoke(cmd, payload, options) {
      calls.push([cmd, JSON.parse(JSON.stringify(payload)), options]);
      try {
        return Promise.resolve(answers(cmd, payload));
      } catch (error) {
        return Promise.reject(error);
      }
    },
    transformCallback(callback) {
      const id = next++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
  };
  globalThis.isShell = true;
  globalThis.__SHELL_INTERNALS__ = bridge;
  return { calls, callbacks, bridge };
}

afterEach(() => {
  delete globalThis.isShell;
  delete globalThis.__SHELL_INTERNALS__;
});

describe('outside the desktop app', () => {
  test('isDesktop is false and every call rejects with the not-desktop text', async () => {
    assert.equal(isDesktop(), false);
    const calls = [
      () => invoke('plugin:app|version'),
      () => desktop.app.getName(),
      () => desktop.window.getCurrentWindow().innerSize(),
      () => desktop.display.availableMonitors(),
      () => desktop.webview.getAllWebviews(),
      () => desktop.path.join('a', 'b'),
      () => Image.new([0, 0, 0, 0], 1, 1),
      () => Menu.new(),
      () => desktop.event.listen('x', () => undefined),
      () => desktop.event.emit('x'),
    ];
    for (const call of calls) {
      await assert.rejects(call(), (error) => error instanceof ShellError && error.message === NOT_DESKTOP_MESSAGE);
    }
    // A channel made outside the app is closed from the start; the call it
    // is passed to rejects like every other.
    const channel = new Channel(() => undefined);
    assert.deepEqual([channel.closed, channel.id, JSON.stringify(channel)], [true, -1, '"__CHANNEL__:-1"']);
    channel.close();
    await assert.rejects(MenuItem.new({ text: 'a', action: channel }), { message: NOT_DESKTOP_MESSAGE, kind: 'not-desktop' });
    await assert.rejects(new Menu(1, 'm').popup(), { kind: 'not-desktop' });
    // The synchronous separators throw the same error.
    for (const read of [desktop.path.sep, desktop.path.delimiter]) {
      assert.throws(read, (error) => error instanceof ShellError && error.kind === 'not-desktop' && error.message === NOT_DESKTOP_MESSAGE);
    }
  });

  test('a page that only sets isShell, or only the bridge object, is not the desktop app', () => {
    globalThis.isShell = true;
    assert.equal(isDesktop(), false);
    delete globalThis.isShell;
    globalThis.__SHELL_INTERNALS__ = { invoke() {}, transformCallback() {} };
    assert.equal(isDesktop(), false);
  });
});

describe('wire forms', () => {
  test('each library call sends the command text and arguments the shell reads', async () => {
    const channelRef = (id) => `__CHANNEL__:${id}`;
    // [library call, expected command, expected argument object (a function of the fake's callback ids)]
    const cases = [
      [() => desktop.window.getCurrentWindow().innerSize(), 'plugin:window|inner_size', { label: 'main' }],
      [() => new desktop.window.Window('other').toggleMaximize(), 'plugin:window|internal_toggle_maximize', { label: 'other' }],
      [() => desktop.window.getAllWindows(), 'plugin:window|get_all_windows', {}],
      [() => desktop.display.monitorFromPoint(3, 4), 'plugin:window|monitor_from_point', { x: 3, y: 4 }],
      [() => desktop.display.cursorPosition(), 'plugin:window|cursor_position', {}],
      [() => desktop.webview.getCurrentWebview().position(), 'plugin:webview|webview_position', { label: 'main' }],
      [() => desktop.app.getShellVersion(), 'plugin:app|shell_version', {}],
      [() => desktop.path.resolveDirectory(desktop.path.BaseDirectory.AppConfig, 'x'), 'plugin:path|resolve_directory', { directory: 13, path: 'x' }],
      [() => desktop.path.resolveDirectory(desktop.path.BaseDirectory.Home), 'plugin:path|resolve_directory', { directory: 21 }],
      [() => desktop.path.join('a/', '../b'), 'plugin:path|join', { paths: ['a/', '../b'] }],
      [() => desktop.path.basename('a/b.txt', '.txt'), 'plugin:path|basename', { path: 'a/b.txt', ext: '.txt' }],
      [() => Image.new(new Uint8Array([1, 2, 3, 4]), 1, 1), 'plugin:image|new', { rgba: [1, 2, 3, 4], width: 1, height: 1 }],
      [() => new Image(7).close(), 'plugin:resources|close', { rid: 7 }],
      [() => desktop.event.emit('e'), 'plugin:event|emit', { event: 'e' }],
      [() => desktop.event.emitTo({ kind: 'AnyLabel', label: 'main' }, 'e', [1]), 'plugin:event|emit_to',
        { target: { kind: 'AnyLabel', label: 'main' }, event: 'e', payload: [1] }],
      [() => new Menu(5, 'm').popup({ at: { x: 1.5, y: 2 } }), 'plugin:menu|popup', { rid: 5, kind: 'Menu', at: { Logical: { x: 1.5, y: 2 } } }],
      [() => new Submenu(6, 's').popup({ at: { x: 1, y: 2, unit: 'physical' }, window: { label: 'main' } }), 'plugin:menu|popup',
        { rid: 6, kind: 'Submenu', window: 'main', at: { Physical: { x: 1, y: 2 } } }],
      [() => new Menu(5, 'm').remove(new CheckMenuItem(9, 'c')), 'plugin:menu|remove', { rid: 5, kind: 'Menu', item: [9, 'Check'] }],
      [() => new Menu(5, 'm').insert({ text: 'a' }, 2), 'plugin:menu|insert',
        (ids) => ({ rid: 5, kind: 'Menu', items: [{ text: 'a', handler: channelRef(ids[0]) }], position: 2 })],
      [() => new MenuItem(9, 'i').setAccelerator(null), 'plugin:menu|set_accelerator', { rid: 9, kind: 'MenuItem', accelerator: null }],
      [() => new CheckMenuItem(9, 'c').setChecked(true), 'plugin:menu|set_checked', { rid: 9, checked: true }],
      [() => new PredefinedMenuItem(9, 'p').setText('x'), 'plugin:menu|set_text', { rid: 9, kind: 'Predefined', text: 'x' }],
      [() => new Submenu(6, 's').setIcon(new Image(3)), 'plugin:menu|set_icon', { rid: 6, kind: 'Submenu', icon: 3 }],
      [() => Menu.new({ id: 'ctx', items: [
          { text: 'Plain', id: 'p', accelerator: 'CmdOrCtrl+P', action: () => undefined },
          { text: 'Check', checked: false },
          { text: 'Icon', icon: 'Info' },
          { text: 'Sub', items: [{ item: 'Copy' }] },
          { text: 'Pixels', icon: { rgba: new Uint8Array([1, 2, 3, 4]), width: 1, height: 1 } },
          { item: { About: { name: 'n', icon: new Image(4) } }, text: 'About it' },
          new MenuItem(11, 'held'),
        ] }), 'plugin:menu|new', (ids) => ({
          kind: 'Menu',
          options: { id: 'ctx', items: [
            { text: 'Plain', id: 'p', accelerator: 'CmdOrCtrl+P', handler: channelRef(ids[0]) },
            // Entries without an action name the page's quiet channel, so that a popup learns of them.
            { text: 'Check', checked: false, handler: channelRef(ids[1]) },
            { text: 'Icon', icon: 'Info', handler: channelRef(ids[1]) },
            { text: 'Sub', items: [{ item: 'Copy' }] },
            { text: 'Pixels', icon: { rgba: [1, 2, 3, 4], width: 1, height: 1 }, handler: channelRef(ids[1]) },
            { item: { About: { name: 'n', icon: 4 } }, text: 'About it' },
            [11, 'MenuItem'],
          ] },
          handler: channelRef(ids[1]),
        })],
    ];
    for (const [call, cmd, args] of cases) {
      const fake = installBridge((c) => (c === 'plugin:menu|new' ? [1, 'x'] : c.endsWith('get_all_windows') ? [] : null));
      await call();
      const ids = [...fake.callbacks.keys()];
      assert.deepEqual(fake.calls.map(([c, p]) => [c, p]), [[cmd, typeof args === 'function' ? args(ids) : args]], cmd);
    }
  });

  test('answers are turned into the library types', async () => {
    installBridge((cmd) => ({
      'plugin:webview|get_all_webviews': [{ window_label: 'main', label: 'main' }],
      'plugin:image|rgba': [1, 2],
      'plugin:menu|items': [[1, 'a', 'MenuItem'], [2, 'b', 'Check'], [3, 'c', 'Icon'], [4, 'd', 'Predefined'], [5, 'e', 'Submenu']],
      'plugin:menu|set_as_app_menu': [8, 'old'],
      'plugin:menu|get': null,
    })[cmd]);
    const [view] = await desktop.webview.getAllWebviews();
    assert.deepEqual([view.label, view.windowLabel, view.window.label], ['main', 'main', 'main']);
    assert.deepEqual(await new Image(1).rgba(), new Uint8Array([1, 2]));
    const items = await new Menu(1, 'm').items();
    assert.deepEqual(items.map((i) => [i.constructor.name, i.rid, i.id, i.kind]), [
      ['MenuItem', 1, 'a', 'MenuItem'], ['CheckMenuItem', 2, 'b', 'Check'], ['IconMenuItem', 3, 'c', 'Icon'],
      ['PredefinedMenuItem', 4, 'd', 'Predefined'], ['Submenu', 5, 'e', 'Submenu'],
    ]);
    const previous = await new Menu(1, 'm').setAsAppMenu();
    assert.ok(previous instanceof Menu);
    assert.deepEqual([previous.rid, previous.id], [8, 'old']);
    assert.equal(await new Menu(1, 'm').get('nothing'), null);
  });

  test('the shell\'s error text reaches the page unchanged in a ShellError', async () => {
    const text = 'invalid args `label` for command `title`: invalid type: integer `5`, expected a string';
    installBridge(() => {
      throw text;
    });
    const error = await desktop.window.getCurrentWindow().title().catch((e) => e);
    assert.ok(error instanceof ShellError && error instanceof Error);
    assert.equal(error.message, text);
    assert.equal(error.command, 'plugin:window|title');
    assert.equal(error.value, text);
  });
});

describe('error kinds', () => {
  test('each of the shell\'s fixed texts gets its kind; the text stays the message', async () => {
    const cases = [
      [NOT_DESKTOP_MESSAGE, 'not-desktop'],
      ['Command plugin:window|set_title not allowed by ACL', 'refused'],
      ['Command version not allowed by ACL', 'refused'],
      ['invalid args `label` for command `title`: invalid type: integer `5`, expected a string', 'invalid-args'],
      ['invalid args `rid` for command `close`: command close missing required key rid', 'invalid-args'],
      ['invalid channel value `x`, expected a string in the `__CHANNEL__:ID` format', 'invalid-args'],
      ['The resource id 4294967295 is invalid.', 'unknown-resource'],
      ['window not found', 'not-found'],
      ['webview not found', 'not-found'],
      ['unknown path', 'not-found'],
      ['plugin tray not found', 'not-found'],
      ['Command internal_toggle_devtools not found', 'not-found'],
      ['Command version not found', 'not-found'],
      ['from_bytes is only supported when the build includes the ICO or PNG image-decoding feature', 'unsupported'],
      ['from_path is only supported when the build includes the ICO or PNG image-decoding feature', 'unsupported'],
      ['path does not have a parent', 'other'],
      ['menu error: This menu item is not a child of this `Menu` or `Submenu`', 'other'],
      ['runtime error: failed to send message to the webview', 'other'],
      // Near misses are not taken for a kind.
      ['The resource id x is invalid.', 'other'],
      ['my window not found', 'other'],
      ['Command a b not allowed by ACL', 'other'],
    ];
    for (const [text, kind] of cases) {
      installBridge(() => {
        throw text;
      });
      const error = await invoke('plugin:app|version').catch((e) => e);
      assert.ok(error instanceof ShellError, text);
      assert.deepEqual([error.message, error.kind, error.value], [text, kind, text], text);
    }
    // A value that is not a text (no error of this build) is described, kind "other".
    installBridge(() => {
      throw { code: 1 };
    });
    const odd = await invoke('plugin:app|version').catch((e) => e);
    assert.deepEqual([odd.message, odd.kind], ['{"code":1}', 'other']);
  });

  test('the library refuses the app\'s event names before sending anything', async () => {
    const fake = installBridge(() => 1);
    await assert.rejects(desktop.event.emit('shell://resize', { width: 1, height: 1 }), { kind: 'invalid-args', command: 'plugin:event|emit' });
    await assert.rejects(desktop.event.emitTo({ kind: 'Any' }, 'shell://custom'), { kind: 'invalid-args', command: 'plugin:event|emit_to' });
    await assert.rejects(desktop.window.getCurrentWindow().listen('shell://close-requested', () => undefined), { kind: 'invalid-args' });
    await assert.rejects(desktop.window.getCurrentWindow().once('shell://close-requested', () => undefined), { kind: 'invalid-args' });
    assert.deepEqual(fake.calls, []);
    // Names that merely contain it are the page's.
    await desktop.event.emit('app/shell://x');
    assert.deepEqual(fake.calls.map(([c, p]) => [c, p]), [['plugin:event|emit', { event: 'app/shell://x' }]]);
  });
});

describe('resources', () => {
  // (This Node has no `using` syntax: the tests call what it would call at
  // the end of its block. The example page uses the syntax itself.)
  test('disposing closes once; after an explicit close it does nothing', async () => {
    const fake = installBridge((cmd) => (cmd === 'plugin:image|new' ? 9 : null));
    const image = await Image.new([0, 0, 0, 0], 1, 1);
    await image[Symbol.asyncDispose]();
    await image[Symbol.asyncDispose]();
    const closed = new Image(10);
    await closed.close();
    await closed[Symbol.asyncDispose]();
    const channel = new Channel();
    assert.equal(fake.callbacks.has(channel.id), true);
    channel[Symbol.dispose]();
    assert.equal(fake.callbacks.size, 0);
    const closes = () => fake.calls.filter(([c]) => c === 'plugin:resources|close').map(([, p]) => p.rid);
    assert.deepEqual(closes(), [9, 10]);

    // A sync `using` starts the close; its failure is reported, not lost.
    fake.bridge.invoke = (cmd, payload) => {
      fake.calls.push([cmd, payload]);
      return Promise.reject('The resource id 11 is invalid.');
    };
    const reported = [];
    globalThis.reportError = (error) => reported.push([error.kind, error.message]);
    try {
      new Image(11)[Symbol.dispose]();
      await new Promise((resolve) => setTimeout(resolve, 0));
    } finally {
      delete globalThis.reportError;
    }
    assert.deepEqual(reported, [['unknown-resource', 'The resource id 11 is invalid.']]);
    assert.deepEqual(closes(), [9, 10, 11]);
  });

  test('children read with items() are closed together, or released once unreachable', async () => {
    const fake = installBridge((cmd) =>
      cmd === 'plugin:menu|items' ? [[21, 'a', 'MenuItem'], [22, 'b', 'Submenu']] : cmd === 'plugin:menu|get' ? [23, 'a', 'MenuItem'] : null
    );
    // (Objects of earlier tests may be collected meanwhile: only these ids count.)
    const closes = () => fake.calls.filter(([c, p]) => c === 'plugin:resources|close' && p.rid > 20).map(([, p]) => p.rid).sort();
    const children = await new Menu(1, 'm').items();
    assert.deepEqual(children.map((c) => c.rid), [21, 22]);
    await children[0].close();
    await children[Symbol.asyncDispose]();
    assert.deepEqual(closes(), [21, 22]);

    // Dropped without closing: the ids are released after garbage collection.
    const { setFlagsFromString } = await import('node:v8');
    const { runInNewContext } = await import('node:vm');
    setFlagsFromString('--expose-gc');
    const gc = runInNewContext('gc');
    await (async () => {
      await new Menu(1, 'm').items();
      await new Menu(1, 'm').get('a');
    })();
    for (let i = 0; i < 50 && closes().length < 5; i++) {
      gc();
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    assert.deepEqual(closes(), [21, 21, 22, 22, 23]);
  });

  test('objects the page made or wrapped itself are never closed behind its back', async () => {
    const fake = installBridge((cmd) => (cmd === 'plugin:menu|new' ? [30, 'made'] : null));
    const { setFlagsFromString } = await import('node:v8');
    const { runInNewContext } = await import('node:vm');
    setFlagsFromString('--expose-gc');
    const gc = runInNewContext('gc');
    await (async () => {
      await Menu.new();
      new Image(31);
    })();
    for (let i = 0; i < 5; i++) {
      gc();
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    assert.deepEqual(fake.calls.filter(([c]) => c === 'plugin:resources|close'), []);
  });
});

describe('events', () => {
  test('listen registers a handler, unlisten releases it once, a failed listen leaves no callback', async () => {
    let answer = 42;
    const fake = installBridge((cmd) => (cmd === 'plugin:event|listen' ? answer : null));
    const seen = [];
    const stop = await desktop.event.listen('ping', (e) => seen.push(e.payload));
    const [handlerId] = [...fake.callbacks.keys()];
    assert.deepEqual(fake.calls[0].slice(0, 2), ['plugin:event|listen', { event: 'ping', target: { kind: 'Any' }, handler: handlerId }]);
    fake.callbacks.get(handlerId)({ event: 'ping', id: 42, payload: 7 });
    assert.deepEqual(seen, [7]);
    await stop();
    await stop();
    assert.equal(fake.callbacks.size, 0);
    assert.deepEqual(fake.calls.slice(1).map(([c, p]) => [c, p]), [['plugin:event|unlisten', { event: 'ping', eventId: 42 }]]);

    fake.bridge.invoke = () => Promise.reject('bad name');
    await assert.rejects(desktop.event.listen('a b', () => undefined), { message: 'bad name' });
    assert.equal(fake.callbacks.size, 0);
    answer = 0;
  });

  test('a window listens with itself as the target', async () => {
    const fake = installBridge(() => 1);
    await desktop.window.getCurrentWindow().onResized(() => undefined);
    assert.deepEqual(fake.calls[0][1].target, { kind: 'Window', label: 'main' });
    await desktop.window.getCurrentWindow().onCloseRequested(() => undefined);
    assert.deepEqual(fake.calls[1][1].target, { kind: 'Any' });
    await desktop.window.getCurrentWindow().onCloseRequested(() => undefined, { preventClose: true });
    assert.deepEqual(fake.calls[2][1].target, { kind: 'Window', label: 'main' });
  });
});

describe('popup', () => {
  // The bridge answers the popup after delivering the given activations to
  // the channels they name (by item id), as the app does.
  function popupBridge(activate) {
    const byItem = new Map();
    const next = new Map();
    const fake = installBridge((cmd, payload) => {
      if (cmd === 'plugin:menu|new') {
        const walk = (items = []) => items.forEach((entry) => {
          if (entry.handler) byItem.set(entry.id, entry.handler);
          walk(entry.items);
        });
        walk(payload.options.items);
        return [1, 'menu'];
      }
      if (cmd === 'plugin:menu|popup') {
        for (const id of activate()) {
          const channelId = Number(byItem.get(id).split(':')[1]);
          const index = next.get(channelId) ?? 0;
          next.set(channelId, index + 1);
          fake.callbacks.get(channelId)({ message: id, index });
        }
      }
      return null;
    });
    return fake;
  }

  test('resolves with the chosen item\'s id after its action ran, or null when dismissed', async () => {
    let activations = [];
    popupBridge(() => activations);
    const ran = [];
    const shared = new Channel((id) => ran.push(`shared ${id}`));
    const menu = await Menu.new({
      items: [
        { text: 'Own', id: 'own', action: (id) => ran.push(`own ${id}`) },
        { text: 'Shared', id: 'shared', action: shared },
        { text: 'Quiet', id: 'quiet' },
        { text: 'Sub', items: [{ text: 'Deep', id: 'deep', checked: true }] },
      ],
    });
    const cases = [[['own'], 'own'], [['shared'], 'shared'], [['quiet'], 'quiet'], [['deep'], 'deep'], [[], null]];
    for (const [chosen, expected] of cases) {
      activations = chosen;
      ran.length = 0;
      assert.equal(await menu.popup(), expected, String(chosen));
      assert.deepEqual(ran, expected === 'own' ? ['own own'] : expected === 'shared' ? ['shared shared'] : []);
    }
    // An activation after the popup closed (a shortcut) is not taken for a choice.
    activations = [];
    assert.equal(await menu.popup(), null);
  });
});

describe('channels', () => {
  test('messages are delivered in index order whatever order they arrive in, then the end', () => {
    const fake = installBridge();
    const seen = [];
    const channel = new Channel((m) => seen.push(m));
    let ended = 0;
    channel.onend = () => ended++;
    assert.equal(JSON.stringify({ c: channel }), `{"c":"__CHANNEL__:${channel.id}"}`);
    const deliver = fake.callbacks.get(channel.id);
    deliver({ message: 'c', index: 2 });
    deliver({ end: true, index: 4 });
    deliver({ message: 'b', index: 1 });
    assert.deepEqual(seen, []);
    deliver({ message: 'a', index: 0 });
    assert.deepEqual(seen, ['a', 'b', 'c']);
    assert.equal(ended, 0);
    deliver({ message: 'a again', index: 0 }); // a repeated index is dropped
    deliver({ message: 'd', index: 3 });
    assert.deepEqual(seen, ['a', 'b', 'c', 'd']);
    assert.equal(ended, 1);
    assert.equal(channel.closed, true);
    assert.equal(fake.callbacks.has(channel.id), false);
  });

  test('messages wait for a handler; a throwing handler does not hold up the next', () => {
    const fake = installBridge();
    const channel = new Channel();
    const deliver = fake.callbacks.get(channel.id);
    deliver({ message: 1, index: 0 });
    deliver({ message: 2, index: 1 });
    const seen = [];
    const reported = [];
    globalThis.reportError = (error) => reported.push(error.message);
    try {
      channel.onmessage = (m) => {
        seen.push(m);
        if (m === 1) throw new Error('handler failed');
      };
    } finally {
      delete globalThis.reportError;
    }
    assert.deepEqual(seen, [1, 2]);
    assert.deepEqual(reported, ['handler failed']);
  });

  test('a menu action gets its own channel; the shell ending it stops it', async () => {
    const fake = installBridge(() => [1, 'x']);
    const chosen = [];
    await MenuItem.new({ text: 'a', action: (id) => chosen.push(id) });
    const id = Number(fake.calls[0][1].handler.split(':')[1]);
    fake.callbacks.get(id)({ message: 'x', index: 0 });
    fake.callbacks.get(id)({ end: true, index: 1 });
    assert.deepEqual(chosen, ['x']);
    assert.equal(fake.callbacks.has(id), false);
  });
});
