// @lomira/desktop: typed access to the lomira-ai desktop app from the
// service's pages. The modules are also importable one by one
// ("@lomira/desktop/window", "@lomira/desktop/menu", …).
export { Channel, invoke, isDesktop, NOT_DESKTOP_MESSAGE, Resource, ShellError } from './core.js';
export type { InvokeArgs, InvokeOptions, ShellErrorKind } from './core.js';
export type { ArgsOf, Command, CommandMap, ResultOf } from './commands.js';
export type * from './types.js';

export * as app from './app.js';
export * as display from './display.js';
export * as event from './event.js';
export * as image from './image.js';
export * as menu from './menu.js';
export * as path from './path.js';
export * as webview from './webview.js';
export * as window from './window.js';
