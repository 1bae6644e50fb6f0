// Events: listening to the shell's built-in events and to the page's own,
// emitting events to every listener or to a chosen target.
import { invoke, requireBridge, ShellError } from './core.js';
import type { PhysicalPosition, PhysicalSize, ShellEventTarget, Theme } from './types.js';

/** An event as a handler receives it. */
export interface ShellEvent<T> {
  /** The event name. */
  event: string;
  /** The listener identifier that matched (the one `listen` registered). */
  id: number;
  /** The payload; null when the event carries none. */
  payload: T;
}

export type EventCallback<T> = (event: ShellEvent<T>) => void;
/** Stops listening. Calling it again does nothing. */
export type UnlistenFn = () => Promise<void>;

/** Where files dragged over the window are, in view units from the content area's top-left corner. */
export interface DragPosition {
  x: number;
  y: number;
}

/** The shell's built-in events and their payloads. */
export interface BuiltinEvents {
  /** The window's inner size changed (physical pixels). */
  'shell://resize': PhysicalSize;
  /** The window moved (physical pixels). */
  'shell://move': PhysicalPosition;
  /**
   * Someone asked to close the window. A listener whose target is the window
   * itself (kind "Window" or "WebviewWindow" with its label) keeps the window
   * open: see Window.onCloseRequested.
   */
  'shell://close-requested': null;
  'shell://destroyed': null;
  /** The window gained the focus (no payload: Window.onFocusChanged gives true). */
  'shell://focus': null;
  /** The window lost the focus (no payload: Window.onFocusChanged gives false). */
  'shell://blur': null;
  'shell://scale-change': { scaleFactor: number; size: PhysicalSize };
  'shell://theme-changed': Theme;
  'shell://drag-enter': { paths: string[]; position: DragPosition };
  'shell://drag-over': { position: DragPosition };
  'shell://drag-drop': { paths: string[]; position: DragPosition };
  'shell://drag-leave': null;
  'shell://window-created': { label: string };
  'shell://webview-created': { label: string };
}

/** The names of the built-in events. */
export const BuiltinEvent = {
  Resize: 'shell://resize',
  Move: 'shell://move',
  CloseRequested: 'shell://close-requested',
  Destroyed: 'shell://destroyed',
  Focus: 'shell://focus',
  Blur: 'shell://blur',
  ScaleChange: 'shell://scale-change',
  ThemeChanged: 'shell://theme-changed',
  DragEnter: 'shell://drag-enter',
  DragOver: 'shell://drag-over',
  DragDrop: 'shell://drag-drop',
  DragLeave: 'shell://drag-leave',
  WindowCreated: 'shell://window-created',
  WebviewCreated: 'shell://webview-created',
} as const satisfies Record<string, keyof BuiltinEvents>;

/**
 * The page's own events and their payloads. Declare them once, by module
 * augmentation, and `listen`, `once`, `emit` and `emitTo` check each payload:
 *
 * ```ts
 * declare module '@lomira/desktop/event' {
 *   interface PageEvents {
 *     'sync-progress': { done: number };
 *   }
 * }
 * ```
 *
 * Names not declared here still work, with payloads of type `unknown` (or
 * the type a handler's parameter declares).
 */
// eslint-disable-next-line @typescript-eslint/no-empty-interface
export interface PageEvents {}

/** A name the page may use for its own events: any text that does not begin "shell://". */
export type PageEventName<N extends string> = N extends `shell://${string}`
  ? never
  : N extends keyof PageEvents
    ? never
    : N;

type UnionToIntersection<U> = (U extends unknown ? (x: U) => void : never) extends (x: infer I) => void ? I : never;

/**
 * One call signature per built-in event (each with a type parameter that is
 * ignored, so that `listen<string>('shell://resize', …)` still hands the
 * handler a PhysicalSize), then the page's declared events, then other page
 * events. A name beginning "shell://" that is not a built-in event fits none.
 */
type BuiltinSignatures<Names extends keyof BuiltinEvents, Extra extends unknown[], R> = UnionToIntersection<
  {
    [E in Names]: <_Ignored = unknown>(event: E, handler: EventCallback<BuiltinEvents[E]>, ...extra: Extra) => R;
  }[Names]
>;

/**
 * The signatures of `listen` and `once`: `Names` are the built-in events it
 * takes, `Extra` is what follows the handler.
 */
export type ListenFunction<
  Names extends keyof BuiltinEvents = keyof BuiltinEvents,
  Extra extends unknown[] = [options?: ListenOptions],
> = BuiltinSignatures<Names, Extra, Promise<UnlistenFn>> & {
    <N extends keyof PageEvents>(event: N, handler: EventCallback<PageEvents[N]>, ...extra: Extra): Promise<UnlistenFn>;
    <T = unknown, N extends string = never>(
      event: N & PageEventName<N>,
      handler: EventCallback<T>,
      ...extra: Extra
    ): Promise<UnlistenFn>;
  };

export interface ListenOptions {
  /**
   * Which emissions to hear; by default `{ kind: 'Any' }`, which hears every
   * emission of the name, whoever it was addressed to. `{ kind: 'Window',
   * label }` hears emissions addressed to that window (the built-in window
   * events, `emitTo` a Window or AnyLabel target of that label, and every
   * `emit`), not those addressed to a Webview or WebviewWindow target.
   *
   * A listener for "shell://close-requested" whose target is the window
   * itself (kind "Window" or "WebviewWindow") keeps the window from closing.
   */
  target?: ShellEventTarget;
}

async function listenAny(event: string, handler: EventCallback<unknown>, options?: ListenOptions): Promise<UnlistenFn> {
  const bridge = requireBridge('plugin:event|listen');
  const handlerId = bridge.transformCallback(handler);
  let eventId: number;
  try {
    eventId = await invoke('plugin:event|listen', { event, target: options?.target ?? { kind: 'Any' }, handler: handlerId });
  } catch (error) {
    bridge.unregisterCallback(handlerId);
    throw error;
  }
  let stopped = false;
  return async () => {
    if (stopped) return;
    stopped = true;
    bridge.unregisterCallback(handlerId);
    await invoke('plugin:event|unlisten', { event, eventId });
  };
}

async function onceAny(event: string, handler: EventCallback<unknown>, options?: ListenOptions): Promise<UnlistenFn> {
  let fired = false;
  let unlisten: UnlistenFn | undefined;
  let early = false;
  const stop = listenAny(
    event,
    (e) => {
      if (fired) return;
      fired = true;
      if (unlisten) void unlisten();
      else early = true;
      handler(e);
    },
    options
  );
  unlisten = await stop;
  if (early) await unlisten();
  return unlisten;
}

/**
 * Listens for a built-in event or an event of the page's own; resolves with
 * the function that stops listening. A built-in event's handler gets that
 * event's payload type; a page event's handler the type declared in
 * {@link PageEvents}.
 */
export const listen: ListenFunction = listenAny as ListenFunction;

/** Like {@link listen}, for the first event only; then it stops listening by itself. */
export const once: ListenFunction = onceAny as ListenFunction;

/** @internal The untyped forms, for the window module. */
export { listenAny, onceAny };

/** The signatures of `emit`: declared page events with their payload, other page events with any. */
export interface EmitFunction {
  <N extends keyof PageEvents>(event: N, payload: PageEvents[N]): Promise<void>;
  <N extends string = never>(event: N & PageEventName<N>, payload?: unknown): Promise<void>;
}

/** The signatures of `emitTo`. */
export interface EmitToFunction {
  <N extends keyof PageEvents>(target: ShellEventTarget, event: N, payload: PageEvents[N]): Promise<void>;
  <N extends string = never>(target: ShellEventTarget, event: N & PageEventName<N>, payload?: unknown): Promise<void>;
}

const RESERVED = 'shell://';

function refuseReserved(command: string, event: string): void {
  if (typeof event === 'string' && event.startsWith(RESERVED)) {
    throw new ShellError(command, `the event name "${event}" is the app's own: pages cannot emit names that begin "shell://"`, 'invalid-args');
  }
}

/**
 * Sends an event to every listener of its name. Names beginning "shell://"
 * are the app's: they do not compile, and at run time the call rejects with
 * a ShellError of kind "invalid-args" before anything is sent.
 */
export const emit: EmitFunction = async (event: string, payload?: unknown): Promise<void> => {
  refuseReserved('plugin:event|emit', event);
  await invoke('plugin:event|emit', payload === undefined ? { event } : { event, payload });
};

/** Sends an event to the listeners that the target reaches; names as for {@link emit}. */
export const emitTo: EmitToFunction = async (target: ShellEventTarget, event: string, payload?: unknown): Promise<void> => {
  refuseReserved('plugin:event|emit_to', event);
  await invoke('plugin:event|emit_to', payload === undefined ? { target, event } : { target, event, payload });
};
