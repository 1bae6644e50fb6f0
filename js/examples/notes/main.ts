// Notes: a small page that uses @lomira/desktop the way the service does.
// The window's size and focus, a context menu (a check item, a submenu, an
// item with an image icon) with the chosen id from popup(), the app's menu
// bar with a shortcut, a confirmation before the window closes while there
// are unsaved changes, and the app's directories. Every step is written to
// the page's log (#log).
//
// Build: `npm run build:example` in js/ (type-checks, then bundles with
// esbuild into examples/notes/dist/main.js). Open index.html in the app.
import { isDesktop, ShellError } from '@lomira/desktop';
import { Image } from '@lomira/desktop/image';
import { CheckMenuItem, Menu, Submenu, type MenuEntry } from '@lomira/desktop/menu';
import { BaseDirectory, join, resolveDirectory } from '@lomira/desktop/path';
import { getCurrentWindow, Window } from '@lomira/desktop/window';
import type { UnlistenFn } from '@lomira/desktop/event';

const note = document.querySelector<HTMLTextAreaElement>('#note')!;
const text = (selector: string, value: string) => (document.querySelector(selector)!.textContent = value);

function log(line: string): void {
  const item = document.createElement('li');
  item.textContent = line;
  document.querySelector('#log')!.append(item);
}

// A 16×16 icon drawn on a canvas, as RGBA pixels for Image.new.
function drawIcon(): ImageData {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 16;
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#2a7';
  context.fillRect(2, 2, 12, 12);
  return context.getImageData(0, 0, 16, 16);
}

async function main(): Promise<void> {
  if (!isDesktop()) {
    text('#where', 'In a browser: the desktop features are off.');
    return;
  }
  text('#where', 'In the lomira-ai desktop app.');
  const win = getCurrentWindow();

  // ---- window size and focus ------------------------------------------------
  const size = await win.innerSize();
  text('#size', `${size.width}×${size.height}`);
  log(`size ${size.width}x${size.height}`);
  await win.onResized(({ payload }) => {
    text('#size', `${payload.width}×${payload.height}`);
    log(`resized ${payload.width}x${payload.height}`);
  });
  await win.onFocusChanged(({ payload }) => text('#focus', payload ? 'focused' : 'not focused'));

  // ---- paths -----------------------------------------------------------------
  const file = await resolveDirectory(BaseDirectory.AppData, 'notes.txt');
  text('#file', file);
  log(`file ${file}`);
  log(`joined ${await join('drafts', '..', 'notes.txt')}`);

  // ---- errors have a kind ------------------------------------------------------
  try {
    await new Window('settings').title();
  } catch (error) {
    if (error instanceof ShellError) log(`error ${error.kind}: ${error.message}`);
  }

  // ---- the context menu ------------------------------------------------------
  let dirty = false;
  const edited = () => {
    dirty = true;
    void guardClose();
  };
  note.addEventListener('input', edited);

  const icon = await Image.new(drawIcon().data, 16, 16);
  const insert = await Submenu.new({
    text: 'Insert',
    items: [
      { text: 'Date', id: 'insert-date', action: () => ((note.value += new Date().toDateString()), edited()) },
      { text: 'Signature', id: 'insert-signature', icon, action: () => ((note.value += '\n-- \nme'), edited()) },
    ],
  });
  const entries: MenuEntry[] = [
    { text: 'Wrap lines', id: 'wrap', checked: true, action: () => note.classList.toggle('nowrap') },
    insert,
    { item: 'Separator' },
    { item: 'Copy' },
    { item: 'Paste' },
  ];
  const context = await Menu.new({ items: entries });
  document.addEventListener('contextmenu', async (event) => {
    event.preventDefault();
    // clientX/clientY are the popup's units (logical) and origin (the page's top-left).
    const chosen = await context.popup({ at: { x: event.clientX, y: event.clientY } });
    // get() hands out a new resource id: `await using` releases it at the end of the block.
    await using wrap = await context.get('wrap');
    const checked = wrap instanceof CheckMenuItem && (await wrap.isChecked());
    log(`chosen ${chosen ?? 'nothing'} (wrap ${checked ? 'on' : 'off'})`);
  });

  // ---- the menu bar, with a shortcut -------------------------------------------
  const bar = await Menu.default();
  await bar.append({
    text: '&Notes',
    items: [{ text: '&Save', id: 'save', accelerator: 'CmdOrCtrl+S', action: () => save() }],
  });
  await bar.setAsAppMenu();

  const save = () => {
    dirty = false;
    void guardClose();
    log('saved');
  };

  // ---- close confirmation -------------------------------------------------------
  // While there are unsaved changes the window is kept open; a close request
  // then asks. Pages cannot close the window themselves, so the question
  // offers the built-in Close Window item: chosen after the guard is
  // stopped, it closes the window.
  let stopGuard: UnlistenFn | undefined;
  let asking = false;
  let guarding = Promise.resolve();
  // One change of the guard at a time, in the order they were asked for.
  function guardClose(): Promise<void> {
    guarding = guarding.then(updateGuard, updateGuard);
    return guarding;
  }
  async function updateGuard(): Promise<void> {
    if (dirty && !stopGuard && !asking) {
      stopGuard = await win.onCloseRequested(() => void confirmClose(), { preventClose: true });
      log('close guarded');
    } else if (!dirty && stopGuard) {
      await stopGuard();
      stopGuard = undefined;
      log('close not guarded');
    }
  }
  async function confirmClose(): Promise<void> {
    if (asking) return;
    asking = true;
    await guarding;
    await stopGuard?.();
    stopGuard = undefined;
    await using confirm = await Menu.new({
      items: [
        { text: 'Keep editing', id: 'keep' },
        { item: 'CloseWindow', text: 'Discard changes and close' },
      ],
    });
    log('confirm close');
    const chosen = await confirm.popup({ at: { x: 40, y: 40 } });
    asking = false;
    // Still here: the user kept editing (or dismissed the question).
    log(`close cancelled (${chosen ?? 'dismissed'})`);
    await guardClose();
  }

  log('ready');
}

main().catch((error) => log(`failed: ${error instanceof Error ? error.message : String(error)}`));
