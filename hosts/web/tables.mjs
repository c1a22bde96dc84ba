// Build step: writes the element's tables, read from the built module so that the element and
// the core cannot disagree: typeinfo.js (the control's methods with their dispatch identifiers
// and argument types, and the About box texts) and layout.js (the display list's layout).
// Usage: node tables.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = path.resolve(process.argv[2]);
const { default: createTarnelCore } = await import(pathToFileURL(path.join(site, 'tarnel-core.js')));
const core = await createTarnelCore({ wasmBinary: fs.readFileSync(path.join(site, 'tarnel-core.wasm')) });

function write(file, address) {
  const end = core.HEAPU8.indexOf(0, address);
  const table = JSON.parse(new TextDecoder().decode(core.HEAPU8.subarray(address, end)));
  fs.writeFileSync(
    path.join(site, file),
    `// Written by the build from the module.\nexport default ${JSON.stringify(table, null, 2)};\n`,
  );
}

write('typeinfo.js', core._tarnel_type_info());
write('layout.js', core._tarnel_layout());
