// Every module of the page library against the real app: a few calls per
// module, the error path, an event round trip and a built-in event.
import { invoke, isDesktop, ShellError, app, display, event, image, path, webview, window } from '/dist/index.js';
import { report, run, runCases } from './report.js';

const { BaseDirectory } = path;
const { Image } = image;

run(async () => {
  const win = window.getCurrentWindow();
  const view = webview.getCurrentWebview();
  let created;
  const cases = await runCases({
    isDesktop: () => isDesktop(),
    // app
    name: () => app.getName(),
    version: () => app.getVersion(),
    shellVersion: () => app.getShellVersion(),
    identifier: () => app.getIdentifier(),
    bundleType: () => app.getBundleType(),
    // window
    windowLabel: () => win.label,
    title: () => win.title(),
    innerSize: () => win.innerSize(),
    outerSizeCovers: async () => {
      const [inner, outer] = await Promise.all([win.innerSize(), win.outerSize()]);
      return outer.width >= inner.width && outer.height >= inner.height;
    },
    innerPositionKeys: async () => Object.keys(await win.innerPosition()),
    flags: async () => ({
      visible: await win.isVisible(), decorated: await win.isDecorated(), resizable: await win.isResizable(),
      fullscreen: await win.isFullscreen(), minimized: await win.isMinimized(), enabled: await win.isEnabled(),
      closable: await win.isClosable(), alwaysOnTop: await win.isAlwaysOnTop(),
    }),
    theme: () => win.theme(),
    scaleFactor: () => win.scaleFactor(),
    allWindows: async () => (await window.getAllWindows()).map((w) => w.label),
    // displays and cursor
    monitors: () => display.availableMonitors(),
    monitorKeys: async () => Object.keys((await display.availableMonitors())[0]),
    primaryIsFirst: async () =>
      JSON.stringify(await display.primaryMonitor()) === JSON.stringify((await display.availableMonitors())[0]),
    currentIsPrimary: async () =>
      JSON.stringify(await win.currentMonitor()) === JSON.stringify(await display.currentMonitor()),
    monitorAtOrigin: async () => (await display.monitorFromPoint(10, 10))?.name,
    monitorNowhere: () => display.monitorFromPoint(-100000, -100000),
    cursorKeys: async () => Object.entries(await display.cursorPosition()).map(([k, v]) => [k, typeof v]),
    // web view
    webviewLabels: () => [view.label, view.windowLabel],
    allWebviews: async () => (await webview.getAllWebviews()).map((v) => [v.label, v.windowLabel]),
    webviewSize: () => view.size(),
    webviewPositionKeys: async () => Object.keys(await view.position()),
    // path
    home: () => path.resolveDirectory(BaseDirectory.Home),
    appConfig: () => path.resolveDirectory(BaseDirectory.AppConfig, 'a/b'),
    traversal: () => path.resolveDirectory(BaseDirectory.Home, 'a/../b'),
    join: () => path.join('a/', '../b'),
    joinNothing: () => path.join(),
    normalize: () => path.normalize('a//b/./c/'),
    dirname: () => path.dirname('a/b/c'),
    dirnameRoot: () => path.dirname('/'),
    extname: () => path.extname('a/b.tar.gz'),
    basename: () => path.basename('a/b.txt', '.txt'),
    isAbsolute: async () => [await path.isAbsolute('/a'), await path.isAbsolute('a')],
    separators: () => [path.sep(), path.delimiter()],
    // images and resources
    imageNew: async () => {
      created = await Image.new(new Uint8Array([7, 250]), 10, 10);
      return [created instanceof Image, typeof created.rid];
    },
    imageSize: () => created.size(),
    imageRgba: async () => Array.from(await created.rgba()),
    imageClose: () => created.close(),
    imageCloseAgain: () => created.close(),
    imageSizeAfterClose: () => created.size(),
    imageFromBytes: () => Image.fromBytes([137, 80, 78, 71]),
    // errors: the shell's texts, unchanged
    unknownWindow: () => new window.Window('nope').title(),
    unknownWebview: () => new webview.Webview('nope', 'main').size(),
    notAllowed: () => invoke('plugin:window|set_title', { title: 'x' }),
    trayModule: () => invoke('plugin:tray|new'),
    notImplemented: () => invoke('plugin:webview|internal_toggle_devtools'),
    badEventName: () => event.emit('a b'),
  });
  await report({ cases, createdRid: created.rid, shellErrorIsError: new ShellError('c', 'x') instanceof Error });

  // An event round trip: listen, emit, emitTo, once, a window's own listener,
  // then unlisten. A sentinel emitted afterwards tells when deliveries are done.
  const heard = [];
  let sentinel;
  await event.listen('jslib-sentinel', () => sentinel());
  const settle = async (send) => {
    const done = new Promise((resolve) => (sentinel = resolve));
    await send();
    await event.emit('jslib-sentinel');
    await done;
  };
  const stopPing = await event.listen('jslib-ping', (e) => heard.push(['any', e.event, e.payload, e.id]));
  const stopWindow = await win.listen('jslib-ping', (e) => heard.push(['window', e.payload]));
  await event.once('jslib-ping', (e) => heard.push(['once', e.payload]));
  await settle(() => event.emit('jslib-ping', { n: 1 }));
  await settle(() => event.emitTo({ kind: 'Webview', label: 'main' }, 'jslib-ping', 2));
  await stopPing();
  await stopPing();
  await settle(() => event.emitTo({ kind: 'AnyLabel', label: 'main' }, 'jslib-ping', 3));
  await stopWindow();
  await settle(() => event.emit('jslib-ping', 4));
  await report({ heard });

  // A built-in event: the test resizes the window.
  const resized = [];
  await win.onResized((e) => {
    resized.push(e.payload);
    if (e.payload.width === 900) {
      win.innerSize().then((size) => report({ resized, innerSizeNow: size, event: e.event }));
    }
  });
  await report({ ready: 'resize' });
});
