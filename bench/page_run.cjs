// How long a README example's run takes inside the web page, in headless Chromium: the page
// opened with the example's settings and the virtual clock, then timed from its first step
// to the end of the run, as one call into the page (no page load, no input, no picture file).
//   node bench/page_run.cjs WEB_DIR RUNS DEMO [M=V]...
// Prints the medians in seconds: the whole run, and the part spent in the page's painting.
'use strict';
const fs = require('fs');
const path = require('path');
const http = require('http');
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

const [webDir, runs, demo, ...sets] = process.argv.slice(2);

function serve(dir) {
  const server = http.createServer((req, res) => {
    const file = path.join(dir, decodeURIComponent(req.url.split('?')[0]));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = file.endsWith('.wasm') ? 'application/wasm' : file.endsWith('.js') ? 'text/javascript'
               : file.endsWith('.html') ? 'text/html' : 'application/octet-stream';
    res.writeHead(200, { 'Content-Type': type });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const server = await serve(path.resolve(webDir));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    protocolTimeout: 900000,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1400,900'],
  });
  const q = new URLSearchParams({ demo, time: '1000', clock: 'virtual', ok: '1' });
  for (const s of sets) { const [k, v] = s.split('='); q.append(k, v); }
  const times = [];
  try {
    for (let i = 0; i < Number(runs); ++i) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1400, height: 900 });
      await page.goto(base + 'kivo.html?' + q.toString());
      await page.waitForFunction('window.kivoReady === true', { timeout: 20000 });
      times.push(await page.evaluate(() => {
        const start = performance.now();
        while (!window.kivoRunToIdle(1e9)) { /* one slice is the whole run */ }
        return (performance.now() - start) / 1000;
      }));
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  times.sort((a, b) => a - b);
  console.log(times[Math.floor(times.length / 2)].toFixed(4));
}

main().catch((e) => { console.error(e); process.exit(1); });
