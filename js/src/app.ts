// The app's identity.
import { invoke } from './core.js';
import type { BundleType } from './types.js';

/** The app's name ("lomira-ai"). */
export function getName(): Promise<string> {
  return invoke('plugin:app|name');
}

/** The app's version. */
export function getVersion(): Promise<string> {
  return invoke('plugin:app|version');
}

/** The version of the shell the app is built on. */
export function getShellVersion(): Promise<string> {
  return invoke('plugin:app|shell_version');
}

/** The app's identifier ("org.lomira.ai.desktop"). */
export function getIdentifier(): Promise<string> {
  return invoke('plugin:app|identifier');
}

/** The kind of package the app was installed from: "app" when unpackaged, "deb" from a Debian package, … */
export function getBundleType(): Promise<BundleType> {
  return invoke('plugin:app|bundle_type');
}
