// The web views of the app: the one that shows the page, its place and size.
import { currentLabels, invoke } from './core.js';
import type { PhysicalPosition, PhysicalSize } from './types.js';
import { Window } from './window.js';

/** A web view, named by its label (the app's one web view is "main", in the window "main"). */
export class Webview {
  readonly label: string;
  /** The label of the window that holds the web view. */
  readonly windowLabel: string;

  constructor(label: string, windowLabel: string) {
    this.label = label;
    this.windowLabel = windowLabel;
  }

  /** The window that holds the web view. */
  get window(): Window {
    return new Window(this.windowLabel);
  }

  /** The web view's top-left corner inside its window's content area, in physical pixels. */
  position(): Promise<PhysicalPosition> {
    return invoke('plugin:webview|webview_position', { label: this.label });
  }

  /** The web view's size, in physical pixels. */
  size(): Promise<PhysicalSize> {
    return invoke('plugin:webview|webview_size', { label: this.label });
  }
}

/** The web view that shows the page. */
export function getCurrentWebview(): Webview {
  const labels = currentLabels();
  return new Webview(labels.webview, labels.window);
}

/** Every web view the app has open. */
export async function getAllWebviews(): Promise<Webview[]> {
  const entries = await invoke('plugin:webview|get_all_webviews');
  return entries.map((entry) => new Webview(entry.label, entry.window_label));
}
