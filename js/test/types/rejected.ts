// Lines that must NOT compile. Each ends with the marker "// error: TSnnnn";
// test/check-types.mjs compiles this file and checks that every marked line,
// and no other, fails with the marked code.
import { invoke, type Command } from '@lomira/desktop';
import { getBundleType } from '@lomira/desktop/app';
import { emitTo, listen } from '@lomira/desktop/event';
import { IconMenuItem, Menu, MenuItem } from '@lomira/desktop/menu';
import { resolveDirectory } from '@lomira/desktop/path';
import { Window } from '@lomira/desktop/window';

type Equal<A, B> = (<T>() => T extends A ? 1 : 2) extends <T>() => T extends B ? 1 : 2 ? true : false;

export async function rejected(menu: Menu): Promise<void> {
  // Commands that are not granted are not in the table.
  await invoke('plugin:window|set_title', { title: 'x' }); // error: TS2345
  await invoke('plugin:log|log', {}); // error: TS2345
  await invoke('plugin:app|version ', {}); // error: TS2345
  // Arguments are typed per command.
  await invoke('plugin:window|inner_size', { label: 5 }); // error: TS2322
  await invoke('plugin:window|monitor_from_point', { x: 1 }); // error: TS2345
  await invoke('plugin:path|join'); // error: TS2554
  await invoke('plugin:app|version', { label: 'main' }); // error: TS2322
  // So are answers.
  const size: string = await invoke('plugin:window|inner_size'); // error: TS2322
  // Built-in events carry typed payloads.
  await listen('shell://resize', (e) => e.payload.x); // error: TS2339
  await emitTo({ kind: 'Window' }, 'x'); // error: TS2345
  // No method for an ungranted command.
  await new Window('main').setTitle('x'); // error: TS2339
  // Menus: each kind takes its own options; entries must match a form.
  await MenuItem.new({ text: 'a', checked: true }); // error: TS2353
  await Menu.new({ items: [{ id: 'only-an-id' }] }); // error: TS2322
  await IconMenuItem.new({ icon: 'user' }); // error: TS2820
  await menu.popup({ at: { x: 1, y: 2, unit: 'inches' } }); // error: TS2322
  await menu.remove(menu); // error: TS2345
  // Directory kinds are the enum's.
  await resolveDirectory(24); // error: TS2345
  if ((await getBundleType()) === 'zip') return; // error: TS2367
  // The table check in page.ts is not vacuous.
  const table: Equal<Command, 'plugin:app|version'> = true; // error: TS2322
  console.log(size, table);
}
