// The displays attached to the machine and the mouse cursor.
import { invoke } from './core.js';
import type { CursorPosition, Monitor } from './types.js';

/** The display the page's window is on; null when it is on none. */
export function currentMonitor(): Promise<Monitor | null> {
  return invoke('plugin:window|current_monitor');
}

/** The main display. */
export function primaryMonitor(): Promise<Monitor | null> {
  return invoke('plugin:window|primary_monitor');
}

/** Every active display, in the system's order. */
export function availableMonitors(): Promise<Monitor[]> {
  return invoke('plugin:window|available_monitors');
}

/**
 * The first display whose bounds contain the point, or null. The point is
 * compared with the display bounds as given (the system's display space,
 * not converted from physical pixels).
 */
export function monitorFromPoint(x: number, y: number): Promise<Monitor | null> {
  return invoke('plugin:window|monitor_from_point', { x, y });
}

/** Where the mouse cursor is on the desktop, in physical pixels; it may lie outside every window. */
export function cursorPosition(): Promise<CursorPosition> {
  return invoke('plugin:window|cursor_position');
}
