// Images held by the shell, for menu icons and the About panel.
import { invoke, Resource } from './core.js';
import type { ImageSize } from './types.js';

/** Pixels as the shell takes them: four bytes per pixel, red, green, blue, alpha. */
export type RgbaBytes = Uint8Array | Uint8ClampedArray | ArrayBuffer | readonly number[];

function byteArray(bytes: RgbaBytes): number[] {
  if (bytes instanceof ArrayBuffer) return Array.from(new Uint8Array(bytes));
  return Array.from(bytes);
}

/** An RGBA image held by the shell. Release it with close() when it is no longer needed. */
export class Image extends Resource {
  /** A new image from RGBA pixels (the byte count is not checked against the size). */
  static async new(rgba: RgbaBytes, width: number, height: number): Promise<Image> {
    return new Image(await invoke('plugin:image|new', { rgba: byteArray(rgba), width, height }));
  }

  /** An image from an ImageData, as a canvas gives it. */
  static fromImageData(data: { data: Uint8ClampedArray; width: number; height: number }): Promise<Image> {
    return Image.new(data.data, data.width, data.height);
  }

  /**
   * Decoding encoded image files (PNG, ICO) is not part of this build: the
   * promise rejects with the shell's text saying so. Draw the image on a
   * canvas and use {@link Image.fromImageData} instead.
   */
  static async fromBytes(bytes: RgbaBytes): Promise<Image> {
    return new Image(await invoke('plugin:image|from_bytes', { bytes: byteArray(bytes) }));
  }

  /** Reading image files is not part of this build: the promise rejects with the shell's text saying so. */
  static async fromPath(path: string): Promise<Image> {
    return new Image(await invoke('plugin:image|from_path', { path }));
  }

  /** The pixels. */
  async rgba(): Promise<Uint8Array> {
    return Uint8Array.from(await invoke('plugin:image|rgba', { rid: this.rid }));
  }

  /** An image argument of a command names the image by its resource id. */
  toJSON(): number {
    return this.rid;
  }

  /** Width and height in pixels. */
  size(): Promise<ImageSize> {
    return invoke('plugin:image|size', { rid: this.rid });
  }
}
