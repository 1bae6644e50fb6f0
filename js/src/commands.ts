// Every command the shell grants to the service's pages, with its argument
// object and its answer. `invoke` is typed by this table; a command text that
// is not a key here does not type-check (the shell would refuse it anyway).
import type {
  BundleType,
  ChannelArgument,
  CursorPosition,
  ImageSize,
  ItemIcon,
  ItemPair,
  ItemReference,
  ItemSpec,
  ItemTriple,
  MenuKind,
  Monitor,
  NewItemOptions,
  PhysicalPosition,
  PhysicalSize,
  PopupPositionWire,
  ShellEventTarget,
  Theme,
  WebviewEntry,
} from './types.js';

/** `label`: the window (or web view) to ask about; absent, null or "" means the caller's own. */
interface Labelled {
  label?: string | null;
}
type NoArgs = Record<string, never>;
/** Granted, but answered with an error on every call in this build. */
type AlwaysFails = { args: Record<string, unknown>; result: never };
type Container = 'Menu' | 'Submenu';
type TextKind = 'MenuItem' | 'Check' | 'Icon' | 'Predefined' | 'Submenu';
type EnableKind = 'MenuItem' | 'Check' | 'Icon' | 'Submenu';
type Query<R> = { args: Labelled; result: R };

/** Argument object and answer of each granted command, by command text. */
export interface CommandMap {
  // app
  'plugin:app|version': { args: NoArgs; result: string };
  'plugin:app|name': { args: NoArgs; result: string };
  'plugin:app|shell_version': { args: NoArgs; result: string };
  'plugin:app|identifier': { args: NoArgs; result: string };
  'plugin:app|bundle_type': { args: NoArgs; result: BundleType };
  'plugin:app|register_listener': AlwaysFails;
  'plugin:app|remove_listener': AlwaysFails;

  // event
  'plugin:event|listen': { args: { event: string; target: ShellEventTarget; handler: number }; result: number };
  'plugin:event|unlisten': { args: { event: string; eventId: number }; result: null };
  'plugin:event|emit': { args: { event: string; payload?: unknown }; result: null };
  'plugin:event|emit_to': { args: { target: ShellEventTarget; event: string; payload?: unknown }; result: null };

  // image
  'plugin:image|new': { args: { rgba: number[] | Uint8Array; width: number; height: number }; result: number };
  'plugin:image|from_bytes': AlwaysFails;
  'plugin:image|from_path': AlwaysFails;
  'plugin:image|rgba': { args: { rid: number }; result: number[] };
  'plugin:image|size': { args: { rid: number }; result: ImageSize };

  // menu
  'plugin:menu|new': { args: { kind: MenuKind; options?: NewItemOptions; handler: ChannelArgument }; result: ItemPair };
  'plugin:menu|create_default': { args: NoArgs; result: ItemPair };
  'plugin:menu|append': { args: { rid: number; kind: Container; items: ItemSpec[] }; result: null };
  'plugin:menu|prepend': { args: { rid: number; kind: Container; items: ItemSpec[] }; result: null };
  'plugin:menu|insert': { args: { rid: number; kind: Container; items: ItemSpec[]; position: number }; result: null };
  'plugin:menu|remove': { args: { rid: number; kind: Container; item: ItemReference }; result: null };
  'plugin:menu|remove_at': { args: { rid: number; kind: Container; position: number }; result: ItemTriple | null };
  'plugin:menu|items': { args: { rid: number; kind: Container }; result: ItemTriple[] };
  'plugin:menu|get': { args: { rid: number; kind: Container; id: string }; result: ItemTriple | null };
  'plugin:menu|popup': {
    args: { rid: number; kind: Container; window?: string; at?: PopupPositionWire };
    result: null;
  };
  'plugin:menu|set_as_app_menu': { args: { rid: number }; result: ItemPair | null };
  'plugin:menu|set_as_window_menu': { args: { rid: number; window?: string }; result: ItemPair | null };
  'plugin:menu|set_as_help_menu_for_nsapp': { args: { rid: number }; result: null };
  'plugin:menu|set_as_windows_menu_for_nsapp': { args: { rid: number }; result: null };
  'plugin:menu|text': { args: { rid: number; kind: TextKind }; result: string };
  'plugin:menu|set_text': { args: { rid: number; kind: TextKind; text: string }; result: null };
  'plugin:menu|is_enabled': { args: { rid: number; kind: EnableKind }; result: boolean };
  'plugin:menu|set_enabled': { args: { rid: number; kind: EnableKind; enabled: boolean }; result: null };
  'plugin:menu|is_checked': { args: { rid: number }; result: boolean };
  'plugin:menu|set_checked': { args: { rid: number; checked: boolean }; result: null };
  'plugin:menu|set_accelerator': {
    args: { rid: number; kind: 'MenuItem' | 'Check' | 'Icon'; accelerator: string | null };
    result: null;
  };
  'plugin:menu|set_icon': { args: { rid: number; kind: 'Icon' | 'Submenu'; icon: ItemIcon | null }; result: null };

  // path
  'plugin:path|resolve_directory': { args: { directory: number; path?: string }; result: string };
  'plugin:path|resolve': { args: { paths: string[] }; result: string };
  'plugin:path|normalize': { args: { path: string }; result: string };
  'plugin:path|join': { args: { paths: string[] }; result: string };
  'plugin:path|dirname': { args: { path: string }; result: string };
  'plugin:path|extname': { args: { path: string }; result: string };
  'plugin:path|basename': { args: { path: string; ext?: string }; result: string };
  'plugin:path|is_absolute': { args: { path: string }; result: boolean };

  // resources
  'plugin:resources|close': { args: { rid: number }; result: null };

  // tray: granted, but this build has no tray module
  'plugin:tray|new': AlwaysFails;
  'plugin:tray|get_by_id': AlwaysFails;
  'plugin:tray|remove_by_id': AlwaysFails;
  'plugin:tray|set_icon': AlwaysFails;
  'plugin:tray|set_menu': AlwaysFails;
  'plugin:tray|set_tooltip': AlwaysFails;
  'plugin:tray|set_title': AlwaysFails;
  'plugin:tray|set_visible': AlwaysFails;
  'plugin:tray|set_temp_dir_path': AlwaysFails;
  'plugin:tray|set_icon_as_template': AlwaysFails;
  'plugin:tray|set_show_menu_on_left_click': AlwaysFails;

  // webview
  'plugin:webview|get_all_webviews': { args: NoArgs; result: WebviewEntry[] };
  'plugin:webview|webview_position': Query<PhysicalPosition>;
  'plugin:webview|webview_size': Query<PhysicalSize>;
  'plugin:webview|internal_toggle_devtools': AlwaysFails;

  // window
  'plugin:window|title': Query<string>;
  'plugin:window|theme': Query<Theme>;
  'plugin:window|scale_factor': Query<number>;
  'plugin:window|inner_size': Query<PhysicalSize>;
  'plugin:window|outer_size': Query<PhysicalSize>;
  'plugin:window|inner_position': Query<PhysicalPosition>;
  'plugin:window|outer_position': Query<PhysicalPosition>;
  'plugin:window|is_fullscreen': Query<boolean>;
  'plugin:window|is_minimized': Query<boolean>;
  'plugin:window|is_maximized': Query<boolean>;
  'plugin:window|is_focused': Query<boolean>;
  'plugin:window|is_decorated': Query<boolean>;
  'plugin:window|is_resizable': Query<boolean>;
  'plugin:window|is_maximizable': Query<boolean>;
  'plugin:window|is_minimizable': Query<boolean>;
  'plugin:window|is_closable': Query<boolean>;
  'plugin:window|is_visible': Query<boolean>;
  'plugin:window|is_enabled': Query<boolean>;
  'plugin:window|is_always_on_top': Query<boolean>;
  'plugin:window|current_monitor': Query<Monitor | null>;
  'plugin:window|primary_monitor': Query<Monitor | null>;
  'plugin:window|available_monitors': Query<Monitor[]>;
  'plugin:window|monitor_from_point': { args: Labelled & { x: number; y: number }; result: Monitor | null };
  'plugin:window|cursor_position': Query<CursorPosition>;
  'plugin:window|get_all_windows': { args: NoArgs; result: string[] };
  'plugin:window|internal_toggle_maximize': Query<null>;
}

/** A granted command text. */
export type Command = keyof CommandMap;
/** The argument object of a command. */
export type ArgsOf<C extends Command> = CommandMap[C]['args'];
/** The answer of a command. */
export type ResultOf<C extends Command> = CommandMap[C]['result'];
