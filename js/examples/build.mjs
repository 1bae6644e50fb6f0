// Builds the examples as a front end would: type-checks them with the pinned
// TypeScript compiler against the built package (run `npm run build` first),
// then bundles each with esbuild into <example>/dist/main.js.
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));
const tsc = join(here, '..', 'node_modules', 'typescript', 'bin', 'tsc');
const check = spawnSync(process.execPath, [tsc, '-p', join(here, 'tsconfig.json')], { stdio: 'inherit' });
if (check.status !== 0) process.exit(check.status ?? 1);

for (const example of ['notes']) {
  const result = await build({
    entryPoints: [join(here, example, 'main.ts')],
    outfile: join(here, example, 'dist', 'main.js'),
    bundle: true,
    format: 'esm',
    // The oldest engines the app runs on (WebKitGTK 2.40, Safari 16): esbuild
    // lowers what they lack, `await using` among it.
    target: ['safari16'],
    minify: true,
    metafile: true,
    logLevel: 'warning',
  });
  const bytes = Object.values(result.metafile.outputs).reduce((sum, output) => sum + output.bytes, 0);
  console.log(`${example}: dist/main.js, ${bytes} bytes`);
}
