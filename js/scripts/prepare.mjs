// npm's "prepare" step: builds dist/ when the package is installed from git
// (npm installs the devDependencies first) or packed. A folder dependency
// (`npm install /path/to/js`) is linked without its devDependencies: there a
// dist/ built before is used, and without one the step says what to do.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
let tsc;
try {
  tsc = createRequire(join(root, 'package.json')).resolve('typescript/bin/tsc');
} catch {
  tsc = undefined;
}
if (tsc) {
  const run = spawnSync(process.execPath, [tsc, '-p', join(root, 'tsconfig.json')], { stdio: 'inherit' });
  process.exit(run.status ?? 1);
}
if (existsSync(join(root, 'dist', 'index.js')) && existsSync(join(root, 'dist', 'index.d.ts'))) {
  console.log('@lomira/desktop: the TypeScript compiler is not installed here; using the dist/ built before');
  process.exit(0);
}
console.error(
  `@lomira/desktop: dist/ is not built and the TypeScript compiler is not installed in ${root}.\n` +
    'Run `npm ci && npm run build` there first, or install the package from git or from its .tgz (npm pack).'
);
process.exit(1);
