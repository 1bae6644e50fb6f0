// Native menus: context menus shown over the window, the app's menu bar, and
// the items in them, one class per kind. Every object is a resource the shell
// holds for the page; an item's action runs when the user chooses it.
import { Channel, currentBridge, invoke, observeChannel, Resource } from './core.js';
import { Image } from './image.js';
import type {
  AboutDetails,
  ItemIcon,
  ItemPair,
  ItemSpec,
  ItemTriple,
  MenuKind,
  NativeIcon,
  NewItemOptions,
  PopupPosition,
  PredefinedKind,
  RgbaImage,
} from './types.js';

export type { AboutDetails, MenuKind, NativeIcon, PredefinedKind };

/**
 * What runs when the user chooses an item: a function given the item's id,
 * or a Channel<string> that receives the id (items that share one channel
 * report their activations in the order they happened).
 */
export type MenuAction = ((id: string) => void) | Channel<string>;

/** A menu icon: a native icon name, an Image, or RGBA pixels. */
export type MenuIcon = NativeIcon | Image | RgbaImage;

export interface MenuItemOptions {
  /** The item's id, reported to its action; generated when absent. Ids are not checked for uniqueness. */
  id?: string;
  /** The label; a single "&" is dropped and "&&" shows as "&". */
  text?: string;
  enabled?: boolean;
  /** A shortcut such as "CmdOrCtrl+Shift+S"; one that does not parse leaves the item without a shortcut. */
  accelerator?: string;
  action?: MenuAction;
}

export interface CheckMenuItemOptions extends MenuItemOptions {
  checked?: boolean;
}

export interface IconMenuItemOptions extends MenuItemOptions {
  /** By default the native icon "User". */
  icon?: MenuIcon;
}

export interface SubmenuOptions {
  id?: string;
  text?: string;
  enabled?: boolean;
  icon?: MenuIcon;
  items?: MenuEntry[];
}

export interface PredefinedMenuItemOptions {
  /** The built-in item; `{ About: details or null }` for About. */
  item: PredefinedKind;
  /** Replaces the built-in label. */
  text?: string;
  id?: string;
}

export interface MenuOptions {
  id?: string;
  items?: MenuEntry[];
}

/**
 * One entry of a menu's items: an object the page already holds, or a
 * description of a new one. A description is read as a built-in item when it
 * has `item`, as a check item when it has `checked`, as an icon item when it
 * has `icon`, as a submenu when it has `items`, else as a plain item (so a
 * submenu with an icon cannot be described: make it with Submenu.new and pass
 * the object). Objects made from descriptions get resource ids only through
 * items() or get().
 */
export type MenuEntry =
  | MenuChild
  | PredefinedMenuItemOptions
  | (CheckMenuItemOptions & { text: string; checked: boolean })
  | (IconMenuItemOptions & { text: string; icon: MenuIcon })
  | (Omit<SubmenuOptions, 'icon'> & { text: string; items: MenuEntry[] })
  | (MenuItemOptions & { text: string });

/** Where and over which window a context menu opens. */
export interface PopupOptions {
  /** Relative to the content area's top-left corner; by default at the mouse pointer. */
  at?: PopupPosition;
  /** The window (or its label); by default the page's own. */
  window?: string | { label: string };
}

/** Anything a menu can contain. */
export type MenuChild = MenuItem | CheckMenuItem | IconMenuItem | PredefinedMenuItem | Submenu;

/**
 * The children items() read: an array that is also disposable, so that
 * `await using children = await menu.items()` closes every one of them at
 * the end of the block.
 */
export type MenuChildren = MenuChild[] & {
  [Symbol.asyncDispose](): Promise<void>;
  [Symbol.dispose](): void;
};

// ---- conversions ------------------------------------------------------------

// While a popup is open, the first activation that reaches any of the
// library's menu channels is its choice.
let choosing: ((id: string) => void) | undefined;
const observed = new WeakSet<Channel<string>>();

function watched(channel: Channel<string>): Channel<string> {
  if (!observed.has(channel)) {
    observed.add(channel);
    observeChannel(channel, (id) => {
      if (typeof id === 'string') choosing?.(id);
    });
  }
  return channel;
}

const silent = new WeakMap<object, Channel<string>>();

// Objects created without an action still name a channel (so that a popup
// learns when they are chosen): one quiet channel per page serves them all.
function silentChannel(): Channel<string> {
  const bridge = currentBridge();
  let channel = bridge && silent.get(bridge);
  if (!channel || channel.closed) {
    channel = watched(new Channel<string>(() => undefined));
    if (bridge) silent.set(bridge, channel);
  }
  return channel;
}

function channelFor(action: MenuAction | undefined): Channel<string> {
  if (action === undefined) return silentChannel();
  return watched(action instanceof Channel ? action : new Channel<string>(action));
}

function iconToWire(icon: MenuIcon): ItemIcon {
  return typeof icon === 'string' ? icon : imageToWire(icon);
}

function imageToWire(image: Image | number | RgbaImage): number | RgbaImage {
  if (image instanceof Image) return image.rid;
  if (typeof image === 'number') return image;
  return { rgba: Array.from(image.rgba), width: image.width, height: image.height };
}

// About details may carry an Image; the shell takes its resource id.
function predefinedToWire(item: PredefinedKind): PredefinedKind {
  if (typeof item === 'string' || !item.About || item.About.icon === undefined) return item;
  return { About: { ...item.About, icon: imageToWire(item.About.icon) } };
}

function entryToWire(entry: MenuEntry): ItemSpec {
  if (entry instanceof MenuObject) return [entry.rid, entry.kind];
  if ('item' in entry) {
    const item = predefinedToWire(entry.item);
    return entry.text === undefined ? { item } : { item, text: entry.text };
  }
  // The app reads a description as the first form that fits, in this order:
  // check item, icon item, submenu, plain item. So does this conversion.
  const common = { text: entry.text, id: entry.id, enabled: entry.enabled };
  const item = entry as CheckMenuItemOptions & IconMenuItemOptions & SubmenuOptions & { text: string };
  const leaf = () => ({ ...common, accelerator: item.accelerator, handler: channelFor(item.action).toJSON() });
  if (item.checked !== undefined) return { ...leaf(), checked: item.checked };
  if (item.icon !== undefined) return { ...leaf(), icon: iconToWire(item.icon) };
  if (item.items !== undefined) return { ...common, items: item.items.map(entryToWire) };
  return leaf();
}

function entriesToWire(items: MenuEntry | MenuEntry[]): ItemSpec[] {
  return (Array.isArray(items) ? items : [items]).map(entryToWire);
}

function windowLabel(window: string | { label: string } | undefined): string | undefined {
  return typeof window === 'string' || window === undefined ? window : window.label;
}

/**
 * The object a [rid, id, kind] triple names. The shell registers a new
 * resource id each time it hands an object out; the id is released when the
 * object is closed, disposed or garbage-collected.
 */
function fromTriple([rid, id, kind]: ItemTriple): MenuObject {
  return Resource.releaseWhenDropped(objectOf(rid, id, kind));
}

function objectOf(rid: number, id: string, kind: MenuKind): MenuObject {
  switch (kind) {
    case 'Menu':
      return new Menu(rid, id);
    case 'Submenu':
      return new Submenu(rid, id);
    case 'Check':
      return new CheckMenuItem(rid, id);
    case 'Icon':
      return new IconMenuItem(rid, id);
    case 'Predefined':
      return new PredefinedMenuItem(rid, id);
    default:
      return new MenuItem(rid, id);
  }
}

async function create(kind: MenuKind, options: NewItemOptions, action?: MenuAction): Promise<ItemPair> {
  const channel = channelFor(action);
  // A channel made here for a function is closed again if the creation fails.
  const own = typeof action === 'function' ? channel : undefined;
  const handler = channel.toJSON();
  try {
    return await invoke('plugin:menu|new', { kind, options, handler });
  } catch (error) {
    own?.close();
    throw error;
  }
}

// ---- the classes ------------------------------------------------------------

/** A menu object held by the shell: its resource id, its item id and its kind. */
export abstract class MenuObject extends Resource {
  /** The item id, as reported to actions. */
  readonly id: string;
  abstract readonly kind: MenuKind;

  constructor(rid: number, id: string) {
    super(rid);
    this.id = id;
  }
}

/** What menus and submenus share: their items and showing them as a context menu. */
export abstract class MenuContainer extends MenuObject {
  abstract override readonly kind: 'Menu' | 'Submenu';

  /** Adds the entries at the end, in order. */
  async append(items: MenuEntry | MenuEntry[]): Promise<void> {
    await invoke('plugin:menu|append', { rid: this.rid, kind: this.kind, items: entriesToWire(items) });
  }

  /** Adds each entry at the front in turn, so [a, b] ends up as b, a, then the old items. */
  async prepend(items: MenuEntry | MenuEntry[]): Promise<void> {
    await invoke('plugin:menu|prepend', { rid: this.rid, kind: this.kind, items: entriesToWire(items) });
  }

  /** Inserts the entries from `position` on (0 is the first place), keeping their order. */
  async insert(items: MenuEntry | MenuEntry[], position: number): Promise<void> {
    await invoke('plugin:menu|insert', { rid: this.rid, kind: this.kind, items: entriesToWire(items), position });
  }

  /** Takes a direct child out (it stays a valid resource). */
  async remove(item: MenuChild): Promise<void> {
    await invoke('plugin:menu|remove', { rid: this.rid, kind: this.kind, item: [item.rid, item.kind] });
  }

  /** Takes out the child at `position`; null when there is none. */
  async removeAt(position: number): Promise<MenuChild | null> {
    const triple = await invoke('plugin:menu|remove_at', { rid: this.rid, kind: this.kind, position });
    return triple ? (fromTriple(triple) as MenuChild) : null;
  }

  /**
   * The direct children in display order. Each call hands out new resource
   * ids (the shell's rule); the library releases each one when its object is
   * closed, disposed (`using`) or garbage-collected, so reading children
   * does not pile up ids.
   */
  async items(): Promise<MenuChildren> {
    const triples = await invoke('plugin:menu|items', { rid: this.rid, kind: this.kind });
    const children = triples.map((triple) => fromTriple(triple) as MenuChild);
    const closeAll = () => Promise.all(children.map((child) => child[Symbol.asyncDispose]())).then(() => undefined);
    return Object.defineProperties(children, {
      [Symbol.asyncDispose]: { value: closeAll },
      [Symbol.dispose]: { value: () => children.forEach((child) => child[Symbol.dispose]()) },
    }) as MenuChildren;
  }

  /** The first direct child with this item id (submenus are not searched); null when there is none. */
  async get(id: string): Promise<MenuChild | null> {
    const triple = await invoke('plugin:menu|get', { rid: this.rid, kind: this.kind, id });
    return triple ? (fromTriple(triple) as MenuChild) : null;
  }

  /**
   * Shows the menu as a context menu and resolves once it has closed: with
   * the chosen item's id, or null when the menu was dismissed. The chosen
   * item's action (and a check item's flip) has run before the promise
   * resolves. Built-in items (Copy, CloseWindow, …) report nothing, so
   * choosing one resolves null too. Over a window that does not exist
   * nothing is shown and the promise resolves null at once.
   *
   * `at` is in the window's content area, from its top-left corner (the
   * page's top-left when the web view fills the window, as in this app):
   * logical units by default, the same as a mouse event's clientX/clientY;
   * with `unit: 'physical'`, physical pixels. Without `at` the menu opens at
   * the mouse pointer.
   */
  async popup(options: PopupOptions = {}): Promise<string | null> {
    const { at } = options;
    const window = windowLabel(options.window);
    let chosen: string | null = null;
    const outer = choosing;
    choosing = (id) => {
      chosen ??= id;
      outer?.(id);
    };
    try {
      await this.#show(window, at);
    } finally {
      choosing = outer;
    }
    return chosen;
  }

  async #show(window: string | undefined, at: PopupPosition | undefined): Promise<void> {
    await invoke('plugin:menu|popup', {
      rid: this.rid,
      kind: this.kind,
      ...(window === undefined ? {} : { window }),
      ...(at === undefined
        ? {}
        : { at: at.unit === 'physical' ? { Physical: { x: at.x, y: at.y } } : { Logical: { x: at.x, y: at.y } } }),
    });
  }
}

/** A menu: a context menu, or the app's menu bar. */
export class Menu extends MenuContainer {
  readonly kind = 'Menu' as const;

  /** A new menu with the given entries. */
  static async new(options: MenuOptions = {}): Promise<Menu> {
    const wire: NewItemOptions = { id: options.id };
    if (options.items) wire.items = entriesToWire(options.items);
    const [rid, id] = await create('Menu', wire);
    return new Menu(rid, id);
  }

  /** A new menu with the content of the app's standard menu bar (not installed). */
  static async default(): Promise<Menu> {
    const [rid, id] = await invoke('plugin:menu|create_default');
    return new Menu(rid, id);
  }

  /** Makes this menu the app's menu bar; resolves with the menu it replaced, if any. */
  async setAsAppMenu(): Promise<Menu | null> {
    const previous = await invoke('plugin:menu|set_as_app_menu', { rid: this.rid });
    return previous ? Resource.releaseWhenDropped(new Menu(previous[0], previous[1])) : null;
  }

  /**
   * Records this menu as a window's menu (by default the page's window) and
   * resolves with that window's previous menu, if any. Where the menu bar is
   * app-wide (macOS) nothing changes on screen.
   */
  async setAsWindowMenu(window?: string | { label: string }): Promise<Menu | null> {
    const label = windowLabel(window);
    const previous = await invoke(
      'plugin:menu|set_as_window_menu',
      label === undefined ? { rid: this.rid } : { rid: this.rid, window: label }
    );
    return previous ? Resource.releaseWhenDropped(new Menu(previous[0], previous[1])) : null;
  }
}

/** An item that opens a nested menu. */
export class Submenu extends MenuContainer {
  readonly kind = 'Submenu' as const;

  static async new(options: SubmenuOptions = {}): Promise<Submenu> {
    const wire: NewItemOptions = { id: options.id, text: options.text, enabled: options.enabled };
    if (options.icon !== undefined) wire.icon = iconToWire(options.icon);
    if (options.items) wire.items = entriesToWire(options.items);
    const [rid, id] = await create('Submenu', wire);
    return new Submenu(rid, id);
  }

  text(): Promise<string> {
    return invoke('plugin:menu|text', { rid: this.rid, kind: this.kind });
  }
  async setText(text: string): Promise<void> {
    await invoke('plugin:menu|set_text', { rid: this.rid, kind: this.kind, text });
  }
  isEnabled(): Promise<boolean> {
    return invoke('plugin:menu|is_enabled', { rid: this.rid, kind: this.kind });
  }
  async setEnabled(enabled: boolean): Promise<void> {
    await invoke('plugin:menu|set_enabled', { rid: this.rid, kind: this.kind, enabled });
  }
  /** Sets the icon; null removes it. */
  async setIcon(icon: MenuIcon | null): Promise<void> {
    await invoke('plugin:menu|set_icon', { rid: this.rid, kind: this.kind, icon: icon === null ? null : iconToWire(icon) });
  }
  /** Makes this submenu the app's Help menu (macOS). */
  async setAsHelpMenuForNSApp(): Promise<void> {
    await invoke('plugin:menu|set_as_help_menu_for_nsapp', { rid: this.rid });
  }
  /** Same effect as {@link Submenu.setAsHelpMenuForNSApp} in this app. */
  async setAsWindowsMenuForNSApp(): Promise<void> {
    await invoke('plugin:menu|set_as_windows_menu_for_nsapp', { rid: this.rid });
  }
}

/** What plain, check and icon items share. */
abstract class ActionItem extends MenuObject {
  abstract override readonly kind: 'MenuItem' | 'Check' | 'Icon';

  text(): Promise<string> {
    return invoke('plugin:menu|text', { rid: this.rid, kind: this.kind });
  }
  async setText(text: string): Promise<void> {
    await invoke('plugin:menu|set_text', { rid: this.rid, kind: this.kind, text });
  }
  isEnabled(): Promise<boolean> {
    return invoke('plugin:menu|is_enabled', { rid: this.rid, kind: this.kind });
  }
  async setEnabled(enabled: boolean): Promise<void> {
    await invoke('plugin:menu|set_enabled', { rid: this.rid, kind: this.kind, enabled });
  }
  /** Sets the shortcut ("CmdOrCtrl+K"); null removes it; a text that does not parse leaves none. */
  async setAccelerator(accelerator: string | null): Promise<void> {
    await invoke('plugin:menu|set_accelerator', { rid: this.rid, kind: this.kind, accelerator });
  }
}

function leafOptions(options: MenuItemOptions): NewItemOptions {
  return { id: options.id, text: options.text, enabled: options.enabled, accelerator: options.accelerator };
}

/** A plain item with a label. */
export class MenuItem extends ActionItem {
  readonly kind = 'MenuItem' as const;

  static async new(options: MenuItemOptions = {}): Promise<MenuItem> {
    const [rid, id] = await create('MenuItem', leafOptions(options), options.action);
    return new MenuItem(rid, id);
  }
}

/** An item with a check mark; choosing it flips the mark before its action runs. */
export class CheckMenuItem extends ActionItem {
  readonly kind = 'Check' as const;

  static async new(options: CheckMenuItemOptions = {}): Promise<CheckMenuItem> {
    const [rid, id] = await create('Check', { ...leafOptions(options), checked: options.checked }, options.action);
    return new CheckMenuItem(rid, id);
  }

  isChecked(): Promise<boolean> {
    return invoke('plugin:menu|is_checked', { rid: this.rid });
  }
  async setChecked(checked: boolean): Promise<void> {
    await invoke('plugin:menu|set_checked', { rid: this.rid, checked });
  }
}

/** A plain item with an icon. */
export class IconMenuItem extends ActionItem {
  readonly kind = 'Icon' as const;

  static async new(options: IconMenuItemOptions = {}): Promise<IconMenuItem> {
    const wire = leafOptions(options);
    if (options.icon !== undefined) wire.icon = iconToWire(options.icon);
    const [rid, id] = await create('Icon', wire, options.action);
    return new IconMenuItem(rid, id);
  }

  /** Sets the icon; null removes it. */
  async setIcon(icon: MenuIcon | null): Promise<void> {
    await invoke('plugin:menu|set_icon', { rid: this.rid, kind: this.kind, icon: icon === null ? null : iconToWire(icon) });
  }
}

/** A built-in item (Copy, Paste, Quit, About, a separator, …) that performs its native action and reports nothing. */
export class PredefinedMenuItem extends MenuObject {
  readonly kind = 'Predefined' as const;

  static async new(options: PredefinedMenuItemOptions): Promise<PredefinedMenuItem> {
    const [rid, id] = await create('Predefined', { id: options.id, item: predefinedToWire(options.item), text: options.text });
    return new PredefinedMenuItem(rid, id);
  }

  text(): Promise<string> {
    return invoke('plugin:menu|text', { rid: this.rid, kind: this.kind });
  }
  async setText(text: string): Promise<void> {
    await invoke('plugin:menu|set_text', { rid: this.rid, kind: this.kind, text });
  }
}
