// Typical page code against the built package; it must compile under
// `tsc --strict`. The lines that must not compile are in rejected.ts.
import {
  Channel,
  invoke,
  isDesktop,
  NOT_DESKTOP_MESSAGE,
  ShellError,
  type Monitor,
  type PhysicalSize,
} from '@lomira/desktop';
import * as desktop from '@lomira/desktop';
import { getName, getVersion, getBundleType } from '@lomira/desktop/app';
import { availableMonitors, cursorPosition, monitorFromPoint, primaryMonitor } from '@lomira/desktop/display';
import { BuiltinEvent, emit, emitTo, listen, once, type ShellEvent } from '@lomira/desktop/event';
import { Image } from '@lomira/desktop/image';
import {
  CheckMenuItem,
  IconMenuItem,
  Menu,
  MenuItem,
  PredefinedMenuItem,
  Submenu,
  type MenuChild,
} from '@lomira/desktop/menu';
import { BaseDirectory, basename, join, resolveDirectory, sep } from '@lomira/desktop/path';
import { getAllWebviews, getCurrentWebview } from '@lomira/desktop/webview';
import { getAllWindows, getCurrentWindow, Window } from '@lomira/desktop/window';

// The page's own events, declared once for listen, once, emit and emitTo.
declare module '@lomira/desktop/event' {
  interface PageEvents {
    'sync-progress': { done: number };
  }
}

export async function typicalPage(): Promise<void> {
  if (!isDesktop()) {
    console.log(NOT_DESKTOP_MESSAGE);
    return;
  }

  // invoke, typed by command
  const size: PhysicalSize = await invoke('plugin:window|inner_size');
  const titled: string = await invoke('plugin:window|title', { label: 'main' });
  const point: Monitor | null = await invoke('plugin:window|monitor_from_point', { x: 10, y: 20 });
  const version: string = await invoke('plugin:app|version', {}, { headers: { 'X-Trace': '1' } });
  const webviews = await invoke('plugin:webview|get_all_webviews');
  const firstWindowLabel: string = webviews[0].window_label;
  console.log(size.width * size.height, titled, point?.workArea.size.width, version, firstWindowLabel);

  // errors
  try {
    await new Window('nope').title();
  } catch (error) {
    if (error instanceof ShellError && error.kind === 'not-found') console.log(error.message, error.command);
  }

  // window
  const win = getCurrentWindow();
  const inner = await win.innerSize();
  const outerPosition = await win.outerPosition();
  const flags: boolean[] = await Promise.all([win.isFocused(), win.isMaximized(), win.isVisible()]);
  const theme: 'light' | 'dark' = await win.theme();
  const scale: number = await win.scaleFactor();
  await win.toggleMaximize();
  const labels: string[] = (await getAllWindows()).map((w) => w.label);
  const stopResize = await win.onResized(({ payload }) => console.log(payload.width, payload.height));
  const stopFocus = await win.onFocusChanged(({ payload }) => console.log(payload ? 'focused' : 'blurred'));
  const stopClose = await win.onCloseRequested(() => console.log('closing'));
  await stopResize();
  await stopFocus();
  await stopClose();
  console.log(inner.width, outerPosition.x, flags, theme, scale, labels);

  // displays and cursor
  const monitors: Monitor[] = await availableMonitors();
  const primary = await primaryMonitor();
  const cursor = await cursorPosition();
  const under = await monitorFromPoint(cursor.x, cursor.y);
  console.log(monitors.map((m) => [m.name, m.scaleFactor, m.workArea.position.y]), primary?.size.height, under?.name);

  // web view
  const view = getCurrentWebview();
  const viewSize = await view.size();
  const viewPosition = await view.position();
  const views = await getAllWebviews();
  console.log(viewSize.height, viewPosition.y, views.map((v) => v.windowLabel), view.window.label);

  // app identity
  console.log(await getName(), await getVersion(), await getBundleType() === 'deb');

  // paths
  const config = await resolveDirectory(BaseDirectory.AppConfig, 'settings.json');
  const joined = await join('a', 'b', '..', 'c');
  const base = await basename(config, '.json');
  console.log(config, joined, base, sep(), await desktop.path.extname('a.tar.gz'));

  // images
  const image = await Image.new(new Uint8Array(4 * 4 * 4), 4, 4);
  const { width, height } = await image.size();
  const pixels: Uint8Array = await image.rgba();
  console.log(width, height, pixels.length);

  // events
  const unlisten = await listen('sync-progress', (event) => console.log(event.payload.done, event.id));
  await listen(BuiltinEvent.DragDrop, ({ payload }) => console.log(payload.paths.join(', '), payload.position.x));
  await once('shell://theme-changed', (event: ShellEvent<'light' | 'dark'>) => console.log(event.payload));
  // A built-in event keeps its payload type whatever type argument is given.
  await listen<string>(BuiltinEvent.Resize, (event) => console.log(event.payload.width));
  await emit('sync-progress', { done: 1 });
  await emitTo({ kind: 'Window', label: 'main' }, 'sync-progress', { done: 2 });
  // Undeclared page events: payload unknown, or as the handler declares it.
  await listen('undeclared', (event) => console.log(event.payload));
  await listen('undeclared', (event: ShellEvent<{ n: number }>) => console.log(event.payload.n));
  const dynamic: string = 'from-a-variable';
  await emit(dynamic, [1, 2]);
  await win.listen('shell://move', ({ payload }) => console.log(payload.x));
  await win.once('sync-progress', ({ payload }) => console.log(payload.done));
  const stopKeepOpen = await win.onCloseRequested(() => console.log('kept open'), { preventClose: true });
  await stopKeepOpen();
  await unlisten();

  // menus
  const activations = new Channel<string>((id) => console.log('chosen', id));
  const menu = await Menu.new({
    items: [
      { text: '&Open', id: 'open', accelerator: 'CmdOrCtrl+O', action: (id) => console.log(id) },
      { text: 'Wrap lines', checked: true, action: activations },
      { item: 'Separator' },
      { text: 'Info', icon: 'Info' },
      { text: 'More', items: [{ text: 'Deep', action: activations }, { item: 'Copy', text: 'Copy it' }] },
      { item: { About: { name: 'lomira-ai', version: '0.1.0', icon: image } } },
    ],
  });
  const check = await CheckMenuItem.new({ text: 'Dark', checked: false, action: () => undefined });
  const plain = await MenuItem.new({ text: 'Plain' });
  const icon = await IconMenuItem.new({ text: 'Picture', icon: image });
  const about = await PredefinedMenuItem.new({ item: { About: null } });
  const sub = await Submenu.new({ text: 'Sub', items: [plain, check] });
  await menu.append([sub, icon, about]);
  await menu.insert({ text: 'First' }, 0);
  const children: MenuChild[] = await menu.items();
  for (const child of children) {
    if (child.kind === 'Check') console.log(await child.isChecked());
    else if (child.kind !== 'Predefined') await child.setEnabled(true);
  }
  await check.setChecked(!(await check.isChecked()));
  await plain.setAccelerator(null);
  await icon.setIcon('Folder');
  await sub.setIcon({ rgba: [0, 0, 0, 255], width: 1, height: 1 });
  const chosenId: string | null = await menu.popup({ at: { x: 10, y: 20 } });
  console.log(chosenId ?? 'dismissed');
  await menu.popup({ at: { x: 10, y: 20, unit: 'physical' }, window: win });
  const previous = await menu.setAsAppMenu();
  await previous?.setAsAppMenu();
  const removed = await menu.removeAt(0);
  await removed?.close();
  const found = await menu.get('open');
  if (found instanceof MenuItem) console.log(await found.text());
  await (await Menu.default()).close();
  await image.close();

  // Resources and channels close themselves at the end of a block.
  {
    await using scratch = await Image.new([0, 0, 0, 0], 1, 1);
    using channel = new Channel<string>();
    await using children = await menu.items();
    console.log(scratch.rid, channel.id, children.length);
  }
}
