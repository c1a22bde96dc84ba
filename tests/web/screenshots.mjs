// The README's pictures of the demonstration page: mode 9 on claire at step 4 in view A and
// at step 32 in view B, at 1280 × 800 (a laptop) and 390 × 844 (a phone).
//   node tests/web/screenshots.mjs [OUT_DIR]        (docs/ unless given)
import path from 'node:path';

import { launchBrowser, repo, serve } from './site.mjs';

const outDir = path.resolve(process.argv[2] ?? path.join(repo, 'docs'));
const site = await serve();
const browser = await launchBrowser();
try {
  for (const [width, height] of [[1280, 800], [390, 844]]) {
    const page = await browser.newPage({ viewport: { width, height } });
    await page.goto(site.url);
    await page.evaluate(() => Promise.all([0, 1].map((b) => document.getElementById(`control-${b}`).ready)));
    for (const [buffer, step] of [[0, 4], [1, 32]]) {
      await page.selectOption('#target', String(buffer));
      await page.fill('#step', String(step));
      const ended = page.evaluate((b) => new Promise((resolve) => {
        document.getElementById(`control-${b}`).addEventListener('ended', resolve, { once: true });
      }), buffer);
      await page.click('#run');
      await ended;
    }
    await page.evaluate(() => {
      document.activeElement.blur();
      window.scrollTo(0, 0);
    });
    await page.screenshot({ path: path.join(outDir, `page-${width}x${height}.png`) });
    await page.close();
  }
} finally {
  await browser.close();
  site.server.close();
}
