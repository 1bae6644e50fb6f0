// The bridge to the shell: `invoke`, the error type, `isDesktop`, channels and
// resources. Everything else in the package is built on these.
import type { ArgsOf, Command, ResultOf } from './commands.js';
import type { ChannelReference } from './types.js';

declare global {
  interface SymbolConstructor {
    /** The method that `using` calls at the end of its block. */
    readonly dispose: unique symbol;
    /** The method that `await using` calls at the end of its block. */
    readonly asyncDispose: unique symbol;
  }
}

// Browsers without explicit resource management get the symbols by the names
// that compilers lowering `using` look for (Symbol.for("Symbol.dispose")).
for (const name of ['dispose', 'asyncDispose'] as const) {
  if (typeof Symbol[name] !== 'symbol') {
    Object.defineProperty(Symbol, name, { value: Symbol.for(`Symbol.${name}`) });
  }
}

/** The text with which every call rejects outside the lomira-ai desktop app. */
export const NOT_DESKTOP_MESSAGE = 'This page is not running inside the lomira-ai desktop app.';

/** The part of the injected bridge object that the package uses. */
interface Bridge {
  invoke(cmd: string, payload?: unknown, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback?: (data: any) => unknown, once?: boolean): number;
  unregisterCallback(id: number): void;
  metadata?: { currentWindow?: { label?: unknown }; currentWebview?: { label?: unknown } };
  plugins?: { path?: { sep?: unknown; delimiter?: unknown } };
}

function findBridge(): Bridge | undefined {
  const scope = globalThis as { isShell?: unknown; __SHELL_INTERNALS__?: Partial<Bridge> };
  if (scope.isShell !== true) return undefined;
  const bridge = scope.__SHELL_INTERNALS__;
  if (!bridge || typeof bridge.invoke !== 'function' || typeof bridge.transformCallback !== 'function') {
    return undefined;
  }
  return bridge as Bridge;
}

/** @internal The bridge object of the page's current document, if any (a key for per-document state). */
export function currentBridge(): object | undefined {
  return findBridge();
}

/** True when the page runs inside the lomira-ai desktop app; false in an ordinary browser. */
export function isDesktop(): boolean {
  return findBridge() !== undefined;
}

/**
 * What went wrong, read from the shell's fixed error texts:
 *
 * - "not-desktop": the page is not in the desktop app ({@link NOT_DESKTOP_MESSAGE}).
 * - "refused": the app does not grant the command to this page
 *   ("Command plugin:window|set_title not allowed by ACL").
 * - "invalid-args": an argument is missing or of the wrong type
 *   ("invalid args `label` for command `title`: …", "invalid channel value …"),
 *   or the library refused a value before sending it (an event name of the app's).
 * - "unknown-resource": a resource id that this page does not hold, or of another kind
 *   ("The resource id 7 is invalid.").
 * - "not-found": no such window, web view, directory or command
 *   ("window not found", "webview not found", "unknown path",
 *   "Command register_listener not found", "plugin tray not found").
 * - "unsupported": granted, but not part of this build
 *   ("from_bytes is only supported when the build includes the ICO or PNG image-decoding feature").
 * - "other": anything else ("path does not have a parent", "menu error: …", "runtime error: …").
 */
export type ShellErrorKind =
  | 'not-desktop'
  | 'refused'
  | 'invalid-args'
  | 'unknown-resource'
  | 'not-found'
  | 'unsupported'
  | 'other';

const KINDS: ReadonlyArray<[RegExp, ShellErrorKind]> = [
  [/^Command \S+ not allowed by ACL$/, 'refused'],
  [/^invalid args `|^invalid channel value/, 'invalid-args'],
  [/^The resource id \d+ is invalid\.$/, 'unknown-resource'],
  [/^(window|webview|data) not found$|^unknown path$|^plugin \S+ not found$|^Command \S+ not found$/, 'not-found'],
  [/ is only supported when the build includes /, 'unsupported'],
];

/** The kind of a shell error text. */
export function errorKind(message: string): ShellErrorKind {
  if (message === NOT_DESKTOP_MESSAGE) return 'not-desktop';
  for (const [pattern, kind] of KINDS) if (pattern.test(message)) return kind;
  return 'other';
}

/**
 * A failed call. `message` is the shell's error text exactly as it sent it
 * (for example "window not found", or "Command plugin:window|set_title not
 * allowed by ACL"); outside the desktop app it is {@link NOT_DESKTOP_MESSAGE}.
 * `kind` says what went wrong without matching texts.
 */
export class ShellError extends Error {
  /** The command text of the call that failed. */
  readonly command: string;
  /** The error value as the shell sent it (a string for every error of this build). */
  readonly value: unknown;
  /** What went wrong, derived from the text. */
  readonly kind: ShellErrorKind;

  /** `kind` is derived from the text unless given (the library's own refusals give it). */
  constructor(command: string, value: unknown, kind?: ShellErrorKind) {
    super(typeof value === 'string' ? value : describe(value));
    this.name = 'ShellError';
    this.command = command;
    this.value = value;
    this.kind = kind ?? errorKind(this.message);
  }
}

function describe(value: unknown): string {
  if (value instanceof Error) return value.message;
  try {
    const text = JSON.stringify(value);
    return text === undefined ? String(value) : text;
  } catch {
    return String(value);
  }
}

/** The bridge, or a ShellError saying that the page is not in the desktop app. */
export function requireBridge(command: string): Bridge {
  const bridge = findBridge();
  if (!bridge) throw new ShellError(command, NOT_DESKTOP_MESSAGE);
  return bridge;
}

/** Extra request headers for a call. */
export interface InvokeOptions {
  headers?: HeadersInit;
}

/** The arguments after the command text: optional when the command needs none. */
export type InvokeArgs<C extends Command> = {} extends ArgsOf<C>
  ? [args?: ArgsOf<C>, options?: InvokeOptions]
  : [args: ArgsOf<C>, options?: InvokeOptions];

/**
 * Calls a granted command by its text, for example
 * `invoke('plugin:window|inner_size')`. Resolves with its answer; rejects with
 * a {@link ShellError} carrying the shell's text.
 */
export function invoke<C extends Command>(cmd: C, ...rest: InvokeArgs<C>): Promise<ResultOf<C>>;
export async function invoke(cmd: string, args?: unknown, options?: InvokeOptions): Promise<unknown> {
  const bridge = requireBridge(cmd);
  try {
    return await bridge.invoke(cmd, args ?? {}, options);
  } catch (error) {
    throw error instanceof ShellError ? error : new ShellError(cmd, error);
  }
}

/** The labels of the page's own window and web view ("main" in this app). */
export function currentLabels(): { window: string; webview: string } {
  const metadata = findBridge()?.metadata;
  const window = metadata?.currentWindow?.label;
  const webview = metadata?.currentWebview?.label;
  return {
    window: typeof window === 'string' ? window : 'main',
    webview: typeof webview === 'string' ? webview : typeof window === 'string' ? window : 'main',
  };
}

// ---- channels ---------------------------------------------------------------

type ChannelPacket<T> = { message: T; index: number; end?: undefined } | { end: true; index: number };

/**
 * A stream of values from the shell to the page. Pass the channel as a
 * command argument (it serialises to its reference); each value the shell
 * sends reaches `onmessage` exactly in the order it was sent, also when a
 * large value overtakes a small one on the way. When the shell lets the
 * channel go, `onend` runs after the last message and the channel stops
 * listening.
 */
export class Channel<T = unknown> {
  /** The page callback identifier that names this channel. */
  readonly id: number;
  /** Runs once, after the last message, when the shell has closed the channel. */
  onend: (() => void) | undefined;

  #onmessage: ((message: T) => void) | undefined;
  #next = 0;
  #waiting = new Map<number, T>();
  #endAt: number | undefined;
  #closed = false;
  #bridge: Bridge | undefined;

  /**
   * Outside the desktop app the channel is made closed (its `id` is -1): it
   * never receives anything, and the call it is passed to rejects with the
   * not-desktop {@link ShellError} like every call there.
   */
  constructor(onmessage?: (message: T) => void) {
    this.#bridge = findBridge();
    this.#onmessage = onmessage;
    if (this.#bridge) {
      this.id = this.#bridge.transformCallback((packet: ChannelPacket<T>) => this.#receive(packet));
    } else {
      this.id = -1;
      this.#closed = true;
    }
  }

  /** Receives each value in order; values that arrive before a handler is set wait for it. */
  get onmessage(): ((message: T) => void) | undefined {
    return this.#onmessage;
  }
  set onmessage(handler: ((message: T) => void) | undefined) {
    this.#onmessage = handler;
    this.#drain();
  }

  /** True once the shell has closed the channel and every message was delivered, or after close(). */
  get closed(): boolean {
    return this.#closed;
  }

  /** Stops listening on the page's side; later messages are dropped. */
  close(): void {
    if (this.#closed) return;
    this.#closed = true;
    this.#waiting.clear();
    this.#bridge?.unregisterCallback(this.id);
  }

  /** Same as close(), for `using`. */
  [Symbol.dispose](): void {
    this.close();
  }

  /** The reference by which a command argument names this channel. */
  toJSON(): ChannelReference {
    return `__CHANNEL__:${this.id}`;
  }

  #receive(packet: ChannelPacket<T>): void {
    if (this.#closed || !packet || typeof packet.index !== 'number') return;
    if (packet.end !== true && packet.index >= this.#next && !this.#waiting.has(packet.index)) {
      for (const observer of observers.get(this) ?? []) observer(packet.message);
    }
    if (packet.end === true) {
      this.#endAt = packet.index;
    } else if (packet.index >= this.#next) {
      this.#waiting.set(packet.index, packet.message);
    }
    this.#drain();
  }

  #drain(): void {
    while (!this.#closed && this.#onmessage && this.#waiting.has(this.#next)) {
      const message = this.#waiting.get(this.#next) as T;
      this.#waiting.delete(this.#next);
      this.#next += 1;
      try {
        this.#onmessage(message);
      } catch (error) {
        // A throwing handler must not hold up the messages behind it: its
        // error is reported as an uncaught one, and delivery goes on.
        reportUncaught(error);
      }
    }
    if (!this.#closed && this.#endAt !== undefined && this.#next >= this.#endAt) {
      this.close();
      this.onend?.();
    }
  }
}

function reportUncaught(error: unknown): void {
  const scope = globalThis as { reportError?: (error: unknown) => void };
  if (typeof scope.reportError === 'function') {
    scope.reportError(error);
  } else {
    setTimeout(() => {
      throw error;
    });
  }
}

// Observers of a channel's messages as they arrive (in arrival order, before
// delivery): the menu module learns from them which item a popup chose.
const observers = new WeakMap<Channel<any>, Set<(message: unknown) => void>>();

/** @internal Calls `observer` with each message the channel receives; returns the function that stops it. */
export function observeChannel(channel: Channel<any>, observer: (message: unknown) => void): () => void {
  let set = observers.get(channel);
  if (!set) observers.set(channel, (set = new Set()));
  set.add(observer);
  return () => set.delete(observer);
}

// ---- resources --------------------------------------------------------------

// Resource ids the page can no longer reach (their object was garbage
// collected) are released; see Resource.releaseWhenDropped. Made on first use.
let unreachable: FinalizationRegistry<number> | undefined;

function dropRegistry(): FinalizationRegistry<number> | undefined {
  if (!unreachable && typeof FinalizationRegistry === 'function') {
    unreachable = new FinalizationRegistry<number>((rid) => {
      if (findBridge()) invoke('plugin:resources|close', { rid }).catch(() => undefined);
    });
  }
  return unreachable;
}

/**
 * A native object the shell holds for the page (an image, a menu, a menu
 * item), named by its resource id. It lives until close() or the end of the
 * app; a resource id is valid only in the page that received it.
 *
 * Resources are disposable: `await using image = await Image.new(…)` (or
 * `using`) closes the resource at the end of the block. `await using` needs
 * TypeScript 5.2 or later with the "esnext.disposable" library (or a bundler
 * that lowers it, such as esbuild); the symbols are provided where the
 * browser lacks them.
 */
export class Resource {
  /** The resource id. */
  readonly rid: number;
  #closed = false;

  constructor(rid: number) {
    this.rid = rid;
  }

  /**
   * Releases the shell's object. Closing an id twice rejects with "The
   * resource id N is invalid." (kind "unknown-resource").
   */
  async close(): Promise<void> {
    this.#closed = true;
    unreachable?.unregister(this);
    await invoke('plugin:resources|close', { rid: this.rid });
  }

  /** Closes the resource unless this object already closed it (for `await using`). */
  async [Symbol.asyncDispose](): Promise<void> {
    if (!this.#closed) await this.close();
  }

  /** Starts closing the resource (for `using`); a failure is reported as an uncaught error. */
  [Symbol.dispose](): void {
    if (!this.#closed) this.close().catch(reportUncaught);
  }

  /**
   * @internal Releases the resource id once the object is garbage-collected
   * (unless it was closed before). Only for objects whose id the library
   * alone hands out, such as a menu's children read with items().
   */
  static releaseWhenDropped<R extends Resource>(resource: R): R {
    dropRegistry()?.register(resource, resource.rid, resource);
    return resource;
  }
}
