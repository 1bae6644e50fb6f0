// The library's command map (src/commands.ts) against the shell's allowed
// table, as the granted-commands tool prints it (ctest passes its path):
// - the same command texts, both ways;
// - every key the shell requires is declared, and required, in the map;
// - where the shell's walk completed (the command succeeded with just the
//   keys it asked for), the map requires no other key;
// - the commands the map types as always failing are those the shell
//   answers with a not-found or not-supported text before reading any key.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const tool = process.argv[2];
if (!tool) {
  console.error('usage: node test/commands-match-shell.mjs <path of the granted-commands tool>');
  process.exit(2);
}
const shell = JSON.parse(execFileSync(tool, { encoding: 'utf8' }));

// The map as the compiler sees it: for each command its argument keys
// (with whether each is optional) and whether its answer is `never`.
const ts = createRequire(import.meta.url)('typescript');
const program = ts.createProgram([join(root, 'src', 'commands.ts')], {
  strict: true, target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.NodeNext,
  moduleResolution: ts.ModuleResolutionKind.NodeNext, noEmit: true, types: [],
});
const checker = program.getTypeChecker();
const source = program.getSourceFile(join(root, 'src', 'commands.ts'));
const map = source.statements.find((s) => ts.isInterfaceDeclaration(s) && s.name.text === 'CommandMap');
const library = {};
for (const property of checker.getTypeAtLocation(map).getProperties()) {
  const entry = checker.getTypeOfSymbolAtLocation(property, map);
  const args = checker.getTypeOfSymbolAtLocation(entry.getProperty('args'), map);
  const result = checker.getTypeOfSymbolAtLocation(entry.getProperty('result'), map);
  const keys = {};
  for (const key of args.getProperties()) keys[key.name] = (key.flags & ts.SymbolFlags.Optional) !== 0 ? 'optional' : 'required';
  library[property.name] = { keys, alwaysFails: (result.flags & ts.TypeFlags.Never) !== 0 };
}

const faults = [];
for (const name of Object.keys(shell)) if (!(name in library)) faults.push(`${name}: granted by the shell, missing from the library's map`);
for (const name of Object.keys(library)) if (!(name in shell)) faults.push(`${name}: in the library's map, not granted by the shell`);
for (const [name, lib] of Object.entries(library)) {
  const granted = shell[name];
  if (!granted) continue;
  for (const key of granted.required) {
    if (lib.keys[key] !== 'required') faults.push(`${name}: the shell requires \`${key}\`, the library ${lib.keys[key] ? 'makes it optional' : 'does not declare it'}`);
  }
  if (granted.complete) {
    for (const [key, how] of Object.entries(lib.keys)) {
      if (how === 'required' && !granted.required.includes(key)) faults.push(`${name}: the library requires \`${key}\`, the shell does not`);
    }
  }
  const failsAlways = granted.required.length === 0 && / not found$| is only supported when /.test(granted.answer ?? '');
  if (failsAlways !== lib.alwaysFails) {
    faults.push(`${name}: ${lib.alwaysFails ? 'typed as always failing, but the shell answers it' : `the shell always fails it ("${granted.answer}"), the library types an answer`}`);
  }
}
for (const fault of faults) console.error(`FAIL ${fault}`);
console.log(`${Object.keys(shell).length} granted commands, ${Object.keys(library).length} in the library's map: ${faults.length} faults`);
process.exit(faults.length ? 1 : 0);
