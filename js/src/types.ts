// Shapes of the values that the shell's commands take and answer. Sizes and
// positions from the shell are in physical pixels (logical pixels times the
// display's scale factor, rounded); key order is as the page receives it.

/** A size in physical pixels. */
import type { Image } from './image.js';

export interface PhysicalSize {
  width: number;
  height: number;
}

/** A position in physical pixels; the origin is the top-left corner of the main display. */
export interface PhysicalPosition {
  x: number;
  y: number;
}

/** A rectangle in physical pixels. */
export interface PhysicalRect {
  position: PhysicalPosition;
  size: PhysicalSize;
}

/** One display, as the window module reports it. */
export interface Monitor {
  /** "Monitor #" and the display's model number; null when the platform names none. */
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  /** The part of the display not covered by the menu bar and the dock (or panels). */
  workArea: PhysicalRect;
  /** The display's backing scale factor; null when the platform reports no finite value. */
  scaleFactor: number | null;
}

/** The mouse cursor on the desktop, in physical pixels (fractional). */
export interface CursorPosition {
  x: number;
  y: number;
}

/** The window's or the system's appearance. */
export type Theme = 'light' | 'dark';

/** The kind of package the app was installed from. */
export type BundleType = 'app' | 'deb' | 'rpm' | 'appimage' | 'msi' | 'nsis';

/** An image's size in pixels. */
export interface ImageSize {
  width: number;
  height: number;
}

/** Who an event is addressed to, or which emissions a listener hears. */
export type ShellEventTarget =
  | { kind: 'Any' }
  | { kind: 'App' }
  | { kind: 'AnyLabel'; label: string }
  | { kind: 'Window'; label: string }
  | { kind: 'Webview'; label: string }
  | { kind: 'WebviewWindow'; label: string };

/** A position inside a window's content area for a context menu. */
export interface PopupPosition {
  x: number;
  y: number;
  /**
   * "logical" (the default): view units, fractions allowed. "physical":
   * whole physical pixels, divided by the window's scale factor by the shell.
   */
  unit?: 'logical' | 'physical';
}

// ---- menus ------------------------------------------------------------------

/** The kinds of menu objects. */
export type MenuKind = 'Menu' | 'MenuItem' | 'Predefined' | 'Submenu' | 'Check' | 'Icon';

/** What the About panel shows; every field is optional. */
export interface AboutDetails {
  name?: string;
  version?: string;
  shortVersion?: string;
  authors?: string[];
  comments?: string;
  copyright?: string;
  license?: string;
  website?: string;
  websiteLabel?: string;
  credits?: string;
  /** An Image, an image's resource id or RGBA pixels. */
  icon?: ImageArgument | Image;
}

/** The built-in items with a native action. "About" carries its details (or null for the plain panel). */
export type PredefinedKind =
  | 'Separator'
  | 'Copy'
  | 'Cut'
  | 'Paste'
  | 'SelectAll'
  | 'Undo'
  | 'Redo'
  | 'Minimize'
  | 'Maximize'
  | 'Fullscreen'
  | 'Hide'
  | 'HideOthers'
  | 'ShowAll'
  | 'CloseWindow'
  | 'Quit'
  | 'Services'
  | { About: AboutDetails | null };

/** The platform's named template images usable as menu icons. */
export type NativeIcon =
  | 'Add' | 'Advanced' | 'Bluetooth' | 'Bookmarks' | 'Caution' | 'ColorPanel' | 'ColumnView' | 'Computer'
  | 'EnterFullScreen' | 'Everyone' | 'ExitFullScreen' | 'FlowView' | 'Folder' | 'FolderBurnable' | 'FolderSmart'
  | 'FollowLinkFreestanding' | 'FontPanel' | 'GoLeft' | 'GoRight' | 'Home' | 'IChatTheater' | 'IconView' | 'Info'
  | 'InvalidDataFreestanding' | 'LeftFacingTriangle' | 'ListView' | 'LockLocked' | 'LockUnlocked' | 'MenuMixedState'
  | 'MenuOnState' | 'MobileMe' | 'MultipleDocuments' | 'Network' | 'Path' | 'PreferencesGeneral' | 'QuickLook'
  | 'RefreshFreestanding' | 'Refresh' | 'Remove' | 'RevealFreestanding' | 'RightFacingTriangle' | 'Share'
  | 'Slideshow' | 'SmartBadge' | 'StatusAvailable' | 'StatusNone' | 'StatusPartiallyAvailable' | 'StatusUnavailable'
  | 'StopProgressFreestanding' | 'StopProgress' | 'TrashEmpty' | 'TrashFull' | 'User' | 'UserAccounts' | 'UserGroup'
  | 'UserGuest';

/** RGBA pixels: four bytes per pixel, red, green, blue, alpha. */
export interface RgbaImage {
  rgba: number[] | Uint8Array;
  width: number;
  height: number;
}

/**
 * An image as the shell accepts it from another command (menu icons, About
 * icons): an image resource id or RGBA pixels. (File paths and encoded bytes
 * are refused on this build; they are not part of the type.)
 */
export type ImageArgument = number | RgbaImage;

// ---- wire forms -------------------------------------------------------------

/** A channel reference as the shell reads it. */
export type ChannelReference = `__CHANNEL__:${number}`;

/** Anything that serialises to a channel reference (a string, or a Channel). */
export type ChannelArgument = ChannelReference | { toJSON(): ChannelReference };

/** [resource id, kind]: an object the page already holds. */
export type ItemReference = [rid: number, kind: MenuKind];
/** [resource id, item id]. */
export type ItemPair = [rid: number, id: string];
/** [resource id, item id, kind]. */
export type ItemTriple = [rid: number, id: string, kind: MenuKind];

/** A menu icon on the wire: a native icon name or an image. */
export type ItemIcon = NativeIcon | ImageArgument;

/** One entry of an `items` array on the wire. */
export type ItemSpec =
  | ItemReference
  | { item: PredefinedKind; text?: string }
  | { text: string; checked: boolean; id?: string; enabled?: boolean; accelerator?: string; handler?: ChannelArgument }
  | { text: string; icon: ItemIcon; id?: string; enabled?: boolean; accelerator?: string; handler?: ChannelArgument }
  | { text: string; items: ItemSpec[]; id?: string; enabled?: boolean; icon?: ItemIcon }
  | { text: string; id?: string; enabled?: boolean; accelerator?: string; handler?: ChannelArgument };

/** The `options` of the menu command "new" on the wire. */
export interface NewItemOptions {
  id?: string;
  text?: string;
  enabled?: boolean;
  checked?: boolean;
  accelerator?: string;
  item?: PredefinedKind;
  icon?: ItemIcon;
  items?: ItemSpec[];
}

/** A context menu position on the wire. */
export type PopupPositionWire =
  | { Logical: { x: number; y: number } | [number, number] }
  | { Physical: { x: number; y: number } | [number, number] };

/** One web view on the wire (the first key is written with an underscore). */
export interface WebviewEntry {
  window_label: string;
  label: string;
}
