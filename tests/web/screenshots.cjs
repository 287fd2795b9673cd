// Screenshots of the page as a person uses it (real clock), and its load time: the list,
// a settings dialog, a run going on, the run finished with 0, the Demo menu by keyboard, the
// Window menu, Copy refused, the print view, help; a phone, a tablet, a course page's iframe,
// German with the aids. Not a test: the pictures are to look at.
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
  await page.waitForFunction(() => !/full speed/.test(document.getElementById('status').textContent), { timeout: 60000 });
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
  // Other screens: a phone and a tablet (taps, device pixels), a course page with the page in
  // an iframe (embed=1), German with the teaching aids.
  const at = (q) => base + (base.includes('?') ? '&' : '?') + q;
  const settle = () => new Promise((r) => setTimeout(r, 4000));
  const devices = [
    ['phone.png', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, 'demo=central-limit&m_nSamples=1000'],
    ['tablet.png', { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, 'demo=binomial-spinner&ok=1'],
    ['german-aids.png', { width: 1400, height: 900 }, 'demo=alpha&ok=1&lang=de&aids=1'],
  ];
  for (const [name, viewport, q] of devices) {
    const p = await browser.newPage();
    await p.setViewport(viewport);
    await p.goto(at(q));
    await settle();
    await p.screenshot({ path: out + name });
    await p.close();
  }
  const course = await browser.newPage();
  await course.setViewport({ width: 1100, height: 800 });
  await course.setContent(`<h1 style="font:bold 24px serif">Week 3: the Central Limit Theorem</h1>
    <p style="font:16px serif">Watch the means of samples of four pile up.</p>
    <iframe src="${at('demo=central-limit&embed=1&m_nSamples=1000&m_nSampleSize=4&m_nShape=0')}" width="1000" height="600"
            title="Kivo: Central Limit"></iframe><p style="font:16px serif">What happens with samples of sixteen?</p>`);
  await settle();
  await course.screenshot({ path: out + 'course.png' });
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
