// Menus through the page library: a context menu chosen from and dismissed
// with the keyboard, item changes, the error path, and one channel shared by
// two menu-bar items whose activations must reach the page in order.
import { Channel, menu, image } from '/dist/index.js';
import { report, run, runCases } from './report.js';

const { Menu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem, Submenu } = menu;

// An item id long enough that its activation message is parked by the shell
// and fetched by the page, so that it often arrives after the short one that
// follows it (how often depends on timing; the reordering itself is also
// covered deterministically by js/test/unit).
const LONG_ID = 'long-'.padEnd(2000000, 'x');

run(async () => {
  const chosen = [];
  const action = (id) => chosen.push(id);
  const icon = await image.Image.new(new Uint8Array(16 * 16 * 4).fill(255), 16, 16);
  const context = await Menu.new({
    id: 'context',
    items: [
      { text: '&First', id: 'first', action },
      { text: 'Toggle', id: 'toggle', checked: false, action },
      { item: 'Separator' },
      { text: 'Icon', id: 'icon', icon: 'Info', action },
      { text: 'Sub', items: [{ text: 'Deep', id: 'deep', action }] },
    ],
  });
  const extra = await CheckMenuItem.new({ id: 'extra', text: 'Extra && more', checked: true, action });
  const pictured = await IconMenuItem.new({ text: 'Pictured', icon });
  const copy = await PredefinedMenuItem.new({ item: 'Copy', text: 'Copy it' });
  const items = await context.items();
  const [first, toggle, , , sub] = items;
  const cases = await runCases({
    kinds: () => items.map((item) => [item.constructor.name, item.kind, item.id]),
    firstText: () => first.text(),
    extraText: () => extra.text(),
    copyText: () => copy.text(),
    setText: async () => {
      await first.setText('Fir&st again');
      return first.text();
    },
    enabled: async () => {
      await extra.setEnabled(false);
      return [await extra.isEnabled(), await sub.isEnabled()];
    },
    subGet: async () => (await sub.get('deep'))?.id,
    notDeep: () => context.get('deep'),
    accelerator: () => pictured.setAccelerator('CmdOrCtrl+Shift+P'),
    iconSwap: () => pictured.setIcon('Folder'),
    appendAndRemove: async () => {
      await context.append([extra, pictured]);
      await context.prepend([copy]);
      const removed = await context.removeAt(0);
      await context.remove(pictured);
      return [removed?.kind, (await context.items()).map((item) => item.id).slice(-1)];
    },
    notAChild: () => context.remove(pictured),
    removeAtEnd: async () => context.removeAt((await context.items()).length),
    unknownRid: () => new Menu(4294967295, 'gone').items(),
    closeTwice: async () => {
      await pictured.close();
      return pictured.close();
    },
  });
  await report({ cases });

  // Round 1: the test chooses the check item; round 2: it presses Escape.
  for (const round of [1, 2]) {
    await report({ open: round, checked: await toggle.isChecked() });
    const answer = await context.popup({ at: { x: 40, y: 40 } });
    // The action ran before popup() resolved: `chosen` already holds its id.
    await report({ closed: round, answer, chosen: chosen.slice(), checked: await toggle.isChecked() });
  }

  // Two menu-bar items share one channel; the test presses both shortcuts at once.
  const inOrder = [];
  const shared = new Channel((id) => {
    inOrder.push(id.length > 100 ? `long(${id.length})` : id);
    if (inOrder.length === 2) report({ channel: inOrder });
  });
  const bar = await Menu.new({
    items: [
      {
        text: 'Jslib',
        items: [
          { text: 'Long', id: LONG_ID, accelerator: 'CmdOrCtrl+Shift+K', action: shared },
          { text: 'Short', id: 'short', accelerator: 'CmdOrCtrl+Shift+J', action: shared },
        ],
      },
    ],
  });
  const previous = await bar.setAsAppMenu();
  await report({ ready: 'shortcuts', previous: previous instanceof Menu });
});
