// The app's windows: the page's own window, its state and geometry, and the
// built-in window events.
import { currentLabels, invoke, ShellError } from './core.js';
import { listenAny, onceAny } from './event.js';
import type { BuiltinEvents, EventCallback, ListenFunction, ShellEvent, UnlistenFn } from './event.js';
import type { Monitor, PhysicalPosition, PhysicalSize, Theme } from './types.js';

/** A window of the app, named by its label (the app's one window is "main"). */
export class Window {
  readonly label: string;

  constructor(label: string) {
    this.label = label;
  }

  /** The window's title. */
  title(): Promise<string> {
    return invoke('plugin:window|title', { label: this.label });
  }
  /** "light" or "dark". */
  theme(): Promise<Theme> {
    return invoke('plugin:window|theme', { label: this.label });
  }
  /** The scale factor of the display the window is on. */
  scaleFactor(): Promise<number> {
    return invoke('plugin:window|scale_factor', { label: this.label });
  }
  /** The content area's size, in physical pixels. */
  innerSize(): Promise<PhysicalSize> {
    return invoke('plugin:window|inner_size', { label: this.label });
  }
  /** The whole window's size with its frame, in physical pixels. */
  outerSize(): Promise<PhysicalSize> {
    return invoke('plugin:window|outer_size', { label: this.label });
  }
  /** The content area's top-left corner, in physical pixels. */
  innerPosition(): Promise<PhysicalPosition> {
    return invoke('plugin:window|inner_position', { label: this.label });
  }
  /** The whole window's top-left corner, in physical pixels. */
  outerPosition(): Promise<PhysicalPosition> {
    return invoke('plugin:window|outer_position', { label: this.label });
  }
  isFullscreen(): Promise<boolean> {
    return invoke('plugin:window|is_fullscreen', { label: this.label });
  }
  isMinimized(): Promise<boolean> {
    return invoke('plugin:window|is_minimized', { label: this.label });
  }
  isMaximized(): Promise<boolean> {
    return invoke('plugin:window|is_maximized', { label: this.label });
  }
  isFocused(): Promise<boolean> {
    return invoke('plugin:window|is_focused', { label: this.label });
  }
  isDecorated(): Promise<boolean> {
    return invoke('plugin:window|is_decorated', { label: this.label });
  }
  isResizable(): Promise<boolean> {
    return invoke('plugin:window|is_resizable', { label: this.label });
  }
  isMaximizable(): Promise<boolean> {
    return invoke('plugin:window|is_maximizable', { label: this.label });
  }
  isMinimizable(): Promise<boolean> {
    return invoke('plugin:window|is_minimizable', { label: this.label });
  }
  isClosable(): Promise<boolean> {
    return invoke('plugin:window|is_closable', { label: this.label });
  }
  isVisible(): Promise<boolean> {
    return invoke('plugin:window|is_visible', { label: this.label });
  }
  isEnabled(): Promise<boolean> {
    return invoke('plugin:window|is_enabled', { label: this.label });
  }
  isAlwaysOnTop(): Promise<boolean> {
    return invoke('plugin:window|is_always_on_top', { label: this.label });
  }
  /** The display the window is on; null when it is on none. */
  currentMonitor(): Promise<Monitor | null> {
    return invoke('plugin:window|current_monitor', { label: this.label });
  }
  /** Switches between maximised and normal size (nothing happens when the window is not resizable). */
  async toggleMaximize(): Promise<void> {
    await invoke('plugin:window|internal_toggle_maximize', { label: this.label });
  }

  /**
   * Listens for an event addressed to this window: the built-in window events
   * (resize, move, focus, drag, …), `emit` (addressed to everyone), and
   * `emitTo` a Window or AnyLabel target with this window's label; not
   * `emitTo` a Webview or WebviewWindow target. The global `listen` (target
   * Any) hears every emission of the name.
   *
   * "shell://close-requested" is not taken here (it rejects with kind
   * "invalid-args"): a close-requested listener on the window keeps the
   * window open, so that is asked for explicitly with
   * `onCloseRequested(handler, { preventClose: true })`.
   */
  readonly listen: WindowListen = ((event: string, handler: EventCallback<unknown>) =>
    this.#targeted(event, handler, listenAny)) as WindowListen;

  /** Like {@link Window.listen}, for the first event only. */
  readonly once: WindowListen = ((event: string, handler: EventCallback<unknown>) =>
    this.#targeted(event, handler, onceAny)) as WindowListen;

  async #targeted(event: string, handler: EventCallback<unknown>, how: typeof listenAny): Promise<UnlistenFn> {
    if (event === 'shell://close-requested') {
      throw new ShellError(
        'plugin:event|listen',
        'a window listener for "shell://close-requested" would keep the window open: use onCloseRequested(handler), with { preventClose: true } to keep it open',
        'invalid-args'
      );
    }
    return how(event, handler, { target: { kind: 'Window', label: this.label } });
  }

  /** The window was resized; the payload is the new inner size. */
  onResized(handler: EventCallback<PhysicalSize>): Promise<UnlistenFn> {
    return this.listen('shell://resize', handler);
  }
  /** The window moved; the payload is its new position. */
  onMoved(handler: EventCallback<PhysicalPosition>): Promise<UnlistenFn> {
    return this.listen('shell://move', handler);
  }
  /**
   * The window gained (true) or lost (false) the focus. The payload is this
   * library's: the built-in events it listens to, "shell://focus" and
   * "shell://blur", carry null.
   */
  async onFocusChanged(handler: EventCallback<boolean>): Promise<UnlistenFn> {
    const relay = (focused: boolean) => (e: ShellEvent<null>) => handler({ ...e, payload: focused });
    const stopFocus = await this.listen('shell://focus', relay(true));
    let stopBlur: UnlistenFn;
    try {
      stopBlur = await this.listen('shell://blur', relay(false));
    } catch (error) {
      await stopFocus().catch(() => undefined);
      throw error;
    }
    return async () => {
      await Promise.all([stopFocus(), stopBlur()]);
    };
  }
  /** The window moved to a display with another scale factor. */
  onScaleChanged(handler: EventCallback<BuiltinEvents['shell://scale-change']>): Promise<UnlistenFn> {
    return this.listen('shell://scale-change', handler);
  }
  /** The system appearance changed. */
  onThemeChanged(handler: EventCallback<Theme>): Promise<UnlistenFn> {
    return this.listen('shell://theme-changed', handler);
  }
  /**
   * The user or the system asked to close the window (its close button, the
   * window manager, Ctrl+W or a CloseWindow menu item; not Quit).
   *
   * By default the handler is only told: the window still closes (the
   * listener's target is Any). With `{ preventClose: true }` the listener's
   * target is the window itself, and ANY window-targeted close-requested
   * listener keeps the window open: the close does not happen, only the
   * event. Pages cannot close a window in this app (its close and destroy
   * commands are not granted), so to close after all, stop listening (call
   * the returned function) and let the user close it again, for example
   * through a PredefinedMenuItem `{ item: 'CloseWindow' }` in a menu the page
   * pops up. The prevention also ends when the page reloads or navigates.
   */
  onCloseRequested(handler: EventCallback<null>, options?: { preventClose?: boolean }): Promise<UnlistenFn> {
    const target = options?.preventClose
      ? ({ kind: 'Window', label: this.label } as const)
      : ({ kind: 'Any' } as const);
    return listenAny('shell://close-requested', handler as EventCallback<unknown>, { target });
  }
}

/** The window event signatures: every built-in event but close-requested (see onCloseRequested). */
export type WindowListen = ListenFunction<Exclude<keyof BuiltinEvents, 'shell://close-requested'>, []>;

/** The window the page is shown in. */
export function getCurrentWindow(): Window {
  return new Window(currentLabels().window);
}

/** Every window the app has open. */
export async function getAllWindows(): Promise<Window[]> {
  const labels = await invoke('plugin:window|get_all_windows');
  return labels.map((label) => new Window(label));
}
