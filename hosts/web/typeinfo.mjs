// Build step: writes typeinfo.js, the element's table of the control's methods (with their
// dispatch identifiers and argument types) and About box texts, read from the built module.
// Usage: node typeinfo.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = path.resolve(process.argv[2]);
const { loadCore } = await import(pathToFileURL(path.join(site, 'core.js')));
const core = await loadCore({ wasmBinary: fs.readFileSync(path.join(site, 'tarnel-core.wasm')) });
const address = core._tarnel_type_info();
const end = core.HEAPU8.indexOf(0, address);
const json = new TextDecoder().decode(core.HEAPU8.subarray(address, end));
const table = JSON.parse(json);
fs.writeFileSync(
  path.join(site, 'typeinfo.js'),
  `// Written by the build from the module's type information.\nexport default ${JSON.stringify(table, null, 2)};\n`,
);
