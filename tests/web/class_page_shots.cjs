// Screenshots of a class session's students' page, against a session Kivo has open: join,
// the two taps on the axis, and the confirmation, at a phone's size (touch) and a desktop's,
// in English and German. Not a test: the pictures are to look at.
// With WAIT_RESULT=1, one more phone waits (up to five minutes) for the teacher to close the
// predictions and the run to end, and shows the result.
//   node tests/web/class_page_shots.cjs http://127.0.0.1:8642/ CODE OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const [base, code, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const out = path.resolve(outDir) + '/';
const sizes = [
  { name: 'phone', width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  { name: 'desktop', width: 1280, height: 800, isMobile: false, hasTouch: false, deviceScaleFactor: 1 },
];
(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--disable-gpu'] });
  for (const lang of ['en', 'de']) {
    for (const size of sizes) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setExtraHTTPHeaders({ 'Accept-Language': lang });
      await page.evaluateOnNewDocument((l) => {
        Object.defineProperty(navigator, 'languages', { get: () => [l] });
        Object.defineProperty(navigator, 'language', { get: () => l });
      }, lang);
      await page.setViewport(size);
      await page.goto(base + '#' + code);
      const tag = `${lang}-${size.name}`;
      await page.screenshot({ path: out + `join-${tag}.png` });
      await page.click('#joinForm button');
      await page.waitForSelector('#predict:not([hidden])', { timeout: 20000 });
      const box = await (await page.$('#axis')).boundingBox();
      const tap = size.hasTouch ? (x, y) => page.touchscreen.tap(x, y) : (x, y) => page.mouse.click(x, y);
      await tap(box.x + box.width * 0.55, box.y + box.height * 0.4);
      await tap(box.x + box.width * 0.68, box.y + box.height * 0.4);
      await page.screenshot({ path: out + `predict-${tag}.png` });
      await page.click('#answerForm button');
      await page.waitForSelector('#done:not([hidden])', { timeout: 20000 });
      await page.screenshot({ path: out + `sent-${tag}.png` });
      console.log(tag, await page.$eval('#confirm', (e) => e.textContent));
      await context.close();
    }
  }
  if (process.env.WAIT_RESULT) {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport(sizes[0]);
    await page.goto(base + '#' + code);
    await page.click('#joinForm button');
    await page.waitForSelector('#predict:not([hidden])', { timeout: 20000 });
    await page.type('#centre', '0.5');
    await page.type('#spread', '1.2');
    await page.click('#answerForm button');
    console.log('waiting for the result');
    await page.waitForFunction(() => document.getElementById('result').textContent !== '', { timeout: 300000 });
    await page.screenshot({ path: out + 'result-en-phone.png' });
    console.log('result', await page.$eval('#result', (e) => e.textContent));
  }
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
