// The page library in an ordinary browser: isDesktop() is false and every
// call rejects (or throws, for the synchronous separators) with the same
// text and the kind "not-desktop"; a Channel is made closed, and the call it
// is passed to rejects the same way.
import { Channel, invoke, isDesktop, NOT_DESKTOP_MESSAGE, app, display, event, image, menu, path, webview, window } from '/dist/index.js';
import { run, runCases } from './report.js';

run(async () => {
  const cases = await runCases({
    invoke: () => invoke('plugin:app|version'),
    app: () => app.getVersion(),
    window: () => window.getCurrentWindow().innerSize(),
    allWindows: () => window.getAllWindows(),
    display: () => display.cursorPosition(),
    webview: () => webview.getCurrentWebview().size(),
    path: () => path.join('a', 'b'),
    image: () => image.Image.new([0, 0, 0, 0], 1, 1),
    menu: () => menu.Menu.new({ items: [{ text: 'a', action: () => undefined }] }),
    listen: () => event.listen('x', () => undefined),
    emit: () => event.emit('x'),
    channel: async () => {
      const channel = new Channel(() => undefined);
      if (!channel.closed) throw new Error('a channel outside the app should be closed');
      return menu.MenuItem.new({ text: 'a', action: channel });
    },
    popup: () => new menu.Menu(1, 'm').popup(),
    sep: async () => path.sep(),
  });
  return { isDesktop: isDesktop(), expected: NOT_DESKTOP_MESSAGE, cases, labels: [window.getCurrentWindow().label] };
});
