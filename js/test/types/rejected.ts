// Lines that must NOT compile. Each ends with the marker "// error: TSnnnn";
// test/check-types.mjs compiles this file and checks that every marked line,
// and no other, fails with the marked code.
import { invoke, type ShellError } from '@lomira/desktop';
import { getBundleType } from '@lomira/desktop/app';
import { BuiltinEvent, emit, emitTo, listen, once } from '@lomira/desktop/event';
import { IconMenuItem, Menu, MenuItem } from '@lomira/desktop/menu';
import { resolveDirectory } from '@lomira/desktop/path';
import { getCurrentWindow, Window } from '@lomira/desktop/window';
import './page.js'; // its PageEvents declaration

export async function rejected(menu: Menu, kindOf: ShellError['kind']): Promise<void> {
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
  // A "shell://" name that is not a built-in event does not compile, with or without a type argument.
  await listen('shell://drag-dorp', () => undefined); // error: TS2769
  await listen<string>('shell://resise', () => undefined); // error: TS2769
  await once('shell://focused', () => undefined); // error: TS2769
  await getCurrentWindow().listen('shell://resise', () => undefined); // error: TS2769
  // A built-in event's payload is its own, whatever type argument is given.
  await listen<string>(BuiltinEvent.Resize, (e) => e.payload.toUpperCase()); // error: TS2339
  // Pages cannot emit the app's events.
  await emitTo({ kind: 'Any' }, BuiltinEvent.Resize, 'not a size'); // error: TS2769
  await emit('shell://resize', { width: 1, height: 1 }); // error: TS2769
  await emit('shell://anything'); // error: TS2345
  // Declared page events (page.ts) agree on their payload in listen, once and emit.
  await emit('sync-progress', 'half'); // error: TS2769
  await emitTo({ kind: 'Any' }, 'sync-progress', { done: '3' }); // error: TS2769
  await listen('sync-progress', (e) => e.payload.total); // error: TS2339
  await once('sync-progress', (e: { payload: string }) => e.payload); // error: TS2769
  // The close-preventing listener is asked for explicitly, never through Window.listen.
  await getCurrentWindow().listen('shell://close-requested', () => undefined); // error: TS2769
  await getCurrentWindow().once(BuiltinEvent.CloseRequested, () => undefined); // error: TS2769
  await getCurrentWindow().onCloseRequested(() => undefined, { prevent: true }); // error: TS2353
  // popup resolves with the chosen id or null.
  const chosen: string = await menu.popup(); // error: TS2322
  // Error kinds are a closed set.
  if (kindOf === 'unknown') return; // error: TS2367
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
  console.log(size, chosen);
}
