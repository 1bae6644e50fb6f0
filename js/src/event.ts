// Events: listening to the shell's built-in events and to the page's own,
// emitting events to every listener or to a chosen target.
import { invoke, requireBridge } from './core.js';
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
  /** Someone asked to close the window. */
  'shell://close-requested': null;
  'shell://destroyed': null;
  'shell://focus': null;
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

export interface ListenOptions {
  /**
   * Which emissions to hear; by default `{ kind: 'Any' }`, which hears every
   * emission of the name. A listener for "shell://close-requested" whose
   * target is the window itself (kind "Window" or "WebviewWindow") keeps the
   * window from closing.
   */
  target?: ShellEventTarget;
}

/** Listens for a built-in event or an event of the page's own; resolves with the function that stops listening. */
export function listen<E extends keyof BuiltinEvents>(
  event: E,
  handler: EventCallback<BuiltinEvents[E]>,
  options?: ListenOptions
): Promise<UnlistenFn>;
export function listen<T = unknown>(event: string, handler: EventCallback<T>, options?: ListenOptions): Promise<UnlistenFn>;
export async function listen(
  event: string,
  handler: EventCallback<unknown>,
  options?: ListenOptions
): Promise<UnlistenFn> {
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

/** Like {@link listen}, for the first event only; then it stops listening by itself. */
export function once<E extends keyof BuiltinEvents>(
  event: E,
  handler: EventCallback<BuiltinEvents[E]>,
  options?: ListenOptions
): Promise<UnlistenFn>;
export function once<T = unknown>(event: string, handler: EventCallback<T>, options?: ListenOptions): Promise<UnlistenFn>;
export async function once(
  event: string,
  handler: EventCallback<unknown>,
  options?: ListenOptions
): Promise<UnlistenFn> {
  let fired = false;
  let unlisten: UnlistenFn | undefined;
  let early = false;
  const stop = listen(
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

/** Sends an event to every listener of its name. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit', payload === undefined ? { event } : { event, payload });
}

/** Sends an event to the listeners that the target reaches. */
export async function emitTo(target: ShellEventTarget, event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit_to', payload === undefined ? { target, event } : { target, event, payload });
}
