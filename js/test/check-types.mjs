// Type checks of the built package, as a page developer's compiler sees it:
// test/types/page.ts (typical page code) must compile under --strict, and in
// test/types/rejected.ts every line marked "// error: TSnnnn" must fail with
// that code while no other line fails. Run after `npm run build`.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const tsc = join(root, 'node_modules', 'typescript', 'bin', 'tsc');
if (!existsSync(tsc)) {
  console.error('typescript is not installed: run `npm ci` in js/ (scripts/install-deps.sh does)');
  process.exit(2);
}
if (!existsSync(join(root, 'dist', 'index.d.ts'))) {
  console.error('the package is not built: run `npm run build` in js/');
  process.exit(2);
}

function compile(args, cwd = root) {
  const run = spawnSync(process.execPath, [tsc, ...args], { cwd, encoding: 'utf8' });
  const errors = [];
  for (const line of run.stdout.split('\n')) {
    const m = /^(.*)\((\d+),\d+\): error (TS\d+): (.*)$/.exec(line);
    if (m) errors.push({ file: m[1], line: Number(m[2]), code: m[3], text: m[4] });
  }
  return { status: run.status, output: run.stdout + run.stderr, errors };
}

let failed = 0;
let passed = 0;
function check(ok, what, detail) {
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
    console.error(`FAIL ${what}${detail ? `\n${detail}` : ''}`);
  }
}

// 1. Typical page code compiles cleanly.
const page = compile(['-p', 'test/types/tsconfig.json']);
check(page.status === 0, 'test/types/page.ts compiles under --strict', page.output);

// 2. Each marked line of rejected.ts fails with its code, and nothing else fails.
const file = 'test/types/rejected.ts';
const expected = new Map();
readFileSync(join(root, file), 'utf8')
  .split('\n')
  .forEach((text, i) => {
    const m = /\/\/ error: (TS\d+)\s*$/.exec(text);
    if (m) expected.set(i + 1, m[1]);
  });
const rejected = compile([
  '--strict', '--noEmit', '--module', 'NodeNext', '--moduleResolution', 'NodeNext',
  '--target', 'ES2022', '--lib', 'ES2022,DOM', file,
]);
check(rejected.status !== 0, `${file} fails to compile`);
for (const [line, code] of expected) {
  const found = rejected.errors.filter((e) => e.line === line);
  check(
    found.some((e) => e.code === code),
    `${file}:${line} fails with ${code}`,
    found.length ? found.map((e) => `  got ${e.code}: ${e.text}`).join('\n') : '  it compiled'
  );
}
const unexpected = rejected.errors.filter((e) => !expected.has(e.line));
check(
  unexpected.length === 0,
  `${file}: only the marked lines fail`,
  unexpected.map((e) => `  line ${e.line}: ${e.code}: ${e.text}`).join('\n')
);

// 3. An installed copy resolves under every module resolution a front end
// may use: "node" (node10, through typesVersions), "node16"/"nodenext" and
// "bundler" (through exports). The package is linked into a scratch
// project's node_modules, as `npm install /path/to/js` does.
const consumer = mkdtempSync(join(tmpdir(), 'lomira-desktop-consumer-'));
try {
  mkdirSync(join(consumer, 'node_modules', '@lomira'), { recursive: true });
  symlinkSync(root, join(consumer, 'node_modules', '@lomira', 'desktop'), 'dir');
  writeFileSync(join(consumer, 'package.json'), '{ "type": "module" }\n');
  writeFileSync(
    join(consumer, 'page.ts'),
    [
      "import { isDesktop, ShellError } from '@lomira/desktop';",
      "import { getVersion } from '@lomira/desktop/app';",
      "import { Menu } from '@lomira/desktop/menu';",
      "import { listen } from '@lomira/desktop/event';",
      'export async function f(): Promise<string | null> {',
      "  if (!isDesktop()) throw new ShellError('x', 'y');",
      "  await listen('shell://resize', (e) => e.payload.width);",
      '  await getVersion();',
      '  return (await Menu.new()).popup();',
      '}',
      '',
    ].join('\n')
  );
  for (const [module, resolution] of [
    ['commonjs', 'node'],
    ['es2022', 'node'],
    ['node16', 'node16'],
    ['nodenext', 'nodenext'],
    ['es2022', 'bundler'],
  ]) {
    const result = compile(
      ['--strict', '--noEmit', '--module', module, '--moduleResolution', resolution, '--target', 'ES2022',
        '--lib', 'ES2022,DOM', '--ignoreDeprecations', '5.0', 'page.ts'],
      consumer
    );
    check(result.status === 0, `an installed copy type-checks with module ${module}, moduleResolution ${resolution}`, result.output);
  }
} finally {
  rmSync(consumer, { recursive: true, force: true });
}

// 4. Every TypeScript example of README.md compiles under --strict, each as a
// module of its own, with the few names the examples leave to the reader
// declared (test/types/readme-names.d.ts).
const readme = readFileSync(join(root, 'README.md'), 'utf8');
const blocks = [...readme.matchAll(/```ts\n([\s\S]*?)```/g)].map((m) => m[1]);
const scratch = join(root, 'test', 'types', '.readme');
rmSync(scratch, { recursive: true, force: true });
mkdirSync(scratch, { recursive: true });
try {
  const files = blocks.map((code, i) => {
    const file = join(scratch, `example-${i + 1}.ts`);
    // A block without imports continues the one before: it gets that block's imports.
    const imports = /^import /m.test(code) ? '' : (blocks[i - 1].match(/^import .*$/gm) ?? []).join('\n');
    writeFileSync(file, `${imports}\n${code}\nexport {};\n`);
    return file;
  });
  const result = compile([
    '--strict', '--noEmit', '--module', 'NodeNext', '--moduleResolution', 'NodeNext', '--target', 'ES2022',
    '--lib', 'ES2022,DOM,ESNext.Disposable',
    join(root, 'test', 'types', 'readme-names.d.ts'), ...files,
  ]);
  check(blocks.length > 10 && result.status === 0, `the ${blocks.length} TypeScript examples of README.md compile`, result.output);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}

console.log(`type checks: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
