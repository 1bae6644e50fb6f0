// The names README.md's examples leave to the reader: the page's own code.
declare function relayout(): void;
declare function openFile(): void;
declare function showInfo(): void;
declare function upload(paths: string[]): void;
declare function save(): void;
declare const bar: { update(done: number): void };
declare const pixels: Uint8Array;
declare const item: import('@lomira/desktop/menu').IconMenuItem;
