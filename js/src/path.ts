// File-system paths: the app's and the user's directories by kind, and path
// arithmetic done by the shell with the platform's rules.
import { invoke, requireBridge } from './core.js';

/**
 * The directories the shell can name. Where a kind has no directory on the
 * platform (for example Executable on macOS), resolving it rejects with
 * "unknown path".
 */
export enum BaseDirectory {
  Audio = 1,
  Cache = 2,
  Config = 3,
  Data = 4,
  LocalData = 5,
  Document = 6,
  Download = 7,
  Picture = 8,
  Public = 9,
  Video = 10,
  /** The app's resource folder; a path below it always stays inside it. */
  Resource = 11,
  Temp = 12,
  AppConfig = 13,
  AppData = 14,
  AppLocalData = 15,
  AppCache = 16,
  AppLog = 17,
  Desktop = 18,
  Executable = 19,
  Font = 20,
  Home = 21,
  Runtime = 22,
  Template = 23,
}

/**
 * The absolute path of a directory, or of `path` inside it. A `path` with a
 * ".." component is refused; an absolute `path` replaces the directory
 * (except for Resource).
 */
export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  return invoke('plugin:path|resolve_directory', path === undefined ? { directory } : { directory, path });
}

/** The paths joined onto the app's current directory, normalised to an absolute path. */
export function resolve(...paths: string[]): Promise<string> {
  return invoke('plugin:path|resolve', { paths });
}

/** The path with ".", "..", repeated separators resolved (a trailing separator is kept). */
export function normalize(path: string): Promise<string> {
  return invoke('plugin:path|normalize', { path });
}

/** The paths joined with the separator and normalised; "." for nothing. */
export function join(...paths: string[]): Promise<string> {
  return invoke('plugin:path|join', { paths });
}

/** The path without its last component; rejects with "path does not have a parent" for "/" and "". */
export function dirname(path: string): Promise<string> {
  return invoke('plugin:path|dirname', { path });
}

/** The extension without its dot ("gz" for "a.tar.gz"); rejects with "path does not have an extension". */
export function extname(path: string): Promise<string> {
  return invoke('plugin:path|extname', { path });
}

/** The last component, without `ext` when it ends with it; rejects with "path does not have a basename". */
export function basename(path: string, ext?: string): Promise<string> {
  return invoke('plugin:path|basename', ext === undefined ? { path } : { path, ext });
}

/** Whether the path is absolute. */
export function isAbsolute(path: string): Promise<boolean> {
  return invoke('plugin:path|is_absolute', { path });
}

function separators(): { sep: string; delimiter: string } {
  const plugin = requireBridge('path').plugins?.path;
  return {
    sep: typeof plugin?.sep === 'string' ? plugin.sep : '/',
    delimiter: typeof plugin?.delimiter === 'string' ? plugin.delimiter : ':',
  };
}

/** The platform's path separator ("/"). Throws a ShellError outside the desktop app. */
export function sep(): string {
  return separators().sep;
}

/** The platform's path-list delimiter (":"). Throws a ShellError outside the desktop app. */
export function delimiter(): string {
  return separators().delimiter;
}
