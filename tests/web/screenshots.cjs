// Screenshots of the page as a person uses it (real clock), and its load time: the list,
// a settings dialog, a run going on, the run finished with 0, the Demo menu by keyboard, the
// Window menu, Copy refused, the print view, help. Not a test: the pictures are to look at.
//   ./scripts/web serve &   then   node tests/web/screenshots.cjs http://127.0.0.1:8026/kivo.html OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const [base, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const out = path.resolve(outDir) + '/';
(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1700,900'] });
  const page = await browser.newPage();
  await page.setViewport({ width: 1700, height: 900 });
  // Load times: navigation start to ready, 5 loads, cache off.
  await page.setCacheEnabled(false);
  const times = [];
  for (let i = 0; i < 5; ++i) {
    await page.goto(base);
    await page.waitForFunction('window.kivoReady === true');
    times.push(Math.round(await page.evaluate(() => window.kivoReadyAt)));
  }
  console.log('load to ready (ms):', times.join(', '));
  await page.screenshot({ path: out + 'list.png' });
  // A dialog: the list's Central Limit button opens its settings dialog.
  const buttons = await page.$$('#demos button');
  for (const b of buttons) if ((await b.evaluate((e) => e.dataset.name)) === 'central-limit') { await b.click(); break; }
  await page.waitForSelector('#dialog');
  await page.screenshot({ path: out + 'dialog.png' });
  await page.click('#dialog button[type=submit]');
  await new Promise((r) => setTimeout(r, 3000));
  await page.screenshot({ path: out + 'run.png' });
  const t0 = Date.now();
  await page.focus('#view');
  await page.keyboard.press('Digit0');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Ready', { timeout: 60000 });
  console.log('rest at full speed (ms):', Date.now() - t0);
  await page.screenshot({ path: out + 'finished.png' });
  // The Demo menu by keyboard, the highlight moved down twice.
  await page.keyboard.down('Alt'); await page.keyboard.press('KeyD'); await page.keyboard.up('Alt');
  await page.keyboard.press('ArrowDown'); await page.keyboard.press('ArrowDown');
  await page.screenshot({ path: out + 'menu-keyboard.png' });
  await page.keyboard.press('ArrowRight'); await page.keyboard.press('ArrowRight');
  await page.screenshot({ path: out + 'menu-window.png' });
  await page.keyboard.press('Escape');
  // Copy refused, as a browser that does not allow it does.
  await page.evaluate(() => { navigator.clipboard.write = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')); });
  await page.keyboard.down('Control'); await page.keyboard.press('KeyC'); await page.keyboard.up('Control');
  await new Promise((r) => setTimeout(r, 1000));
  await page.screenshot({ path: out + 'copy.png' });
  const box = await page.$('#box button'); if (box) await box.click();
  // Print: the print media view of the page after Ctrl+P.
  await page.evaluate(() => { window.print = () => {}; });
  await page.focus('#view');
  await page.keyboard.down('Control'); await page.keyboard.press('KeyP'); await page.keyboard.up('Control');
  await new Promise((r) => setTimeout(r, 500));
  await page.emulateMediaType('print');
  await page.screenshot({ path: out + 'print.png' });
  await page.emulateMediaType('screen');
  await page.focus('#view');
  await page.keyboard.press('F1');
  await new Promise((r) => setTimeout(r, 1000));
  await page.screenshot({ path: out + 'help.png' });
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
