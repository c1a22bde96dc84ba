// The element's published types against the element: an embedder's script compiles under
// `strict` with them, and they declare exactly the members the element has.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import ts from 'typescript';

import { browserSession, siteDir } from './site.mjs';

const session = browserSession();
const declarations = path.join(siteDir, 'tarnel-control.d.ts');
const embedder = path.join(path.dirname(fileURLToPath(import.meta.url)), 'types/embedder.ts');

const OPTIONS = {
  strict: true,
  noEmit: true,
  target: ts.ScriptTarget.ES2022,
  module: ts.ModuleKind.ES2022,
  moduleResolution: ts.ModuleResolutionKind.Bundler,
  lib: ['lib.es2022.d.ts', 'lib.dom.d.ts', 'lib.dom.iterable.d.ts'],
  paths: { 'tarnel-control': [declarations] },
  types: [],
};

describe('tarnel-control.d.ts', () => {
  test('an embedder\'s script compiles against it under strict, its refused calls refused', () => {
    const program = ts.createProgram([embedder], OPTIONS);
    const diagnostics = ts.getPreEmitDiagnostics(program).map((d) =>
      `${d.file ? path.basename(d.file.fileName) : ''}: ${ts.flattenDiagnosticMessageText(d.messageText, ' ')}`);
    assert.deepEqual(diagnostics, []);
  });

  test('declares exactly the members the element has', async () => {
    const source = ts.createSourceFile(declarations, ts.sys.readFile(declarations), ts.ScriptTarget.ES2022);
    const declared = new Set();
    source.forEachChild((node) => {
      if (ts.isClassDeclaration(node) && node.name?.text === 'TarnelControl') {
        for (const member of node.members) declared.add(member.name.text);
      }
    });
    // The listener overloads only narrow HTMLElement's own.
    for (const inherited of ['addEventListener', 'removeEventListener']) declared.delete(inherited);
    const page = await session.browser.newPage();
    await page.goto(new URL('example.html', session.site.url).href);
    const present = await page.evaluate(async () => {
      await customElements.whenDefined('tarnel-control');
      const names = Object.getOwnPropertyNames(customElements.get('tarnel-control').prototype);
      // The lifecycle callbacks are the browser's to call.
      return names.filter((n) => !['constructor', 'connectedCallback', 'disconnectedCallback'].includes(n));
    });
    await page.close();
    assert.deepEqual([...declared].sort(), present.sort());
  });
});
