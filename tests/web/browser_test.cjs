// The web page in headless Chromium against kivo-render: for each README example, the page
// opens the demonstration with the same clock and settings in its address, gets the same
// keys and clicks as real browser input at the same virtual times, and its canvas must
// equal kivo-render's picture pixel for pixel. Then the page as people use it
// (page_checks.cjs: the keyboard alone, dialogs, a phone, a course page ...).
//   node browser_test.cjs WEB_DIR KIVO_RENDER README OUT_DIR [DEMO...]
'use strict';
const fs = require('fs');
const path = require('path');
const http = require('http');
const { execFileSync } = require('child_process');
// From tests/web/node_modules (scripts/test-web installs it there).
const puppeteer = require('puppeteer-core');
const pageChecks = require('./page_checks.cjs');

const [webDir, render, readme, outDir, ...only] = process.argv.slice(2);
const root = path.dirname(path.resolve(readme));
const kTime = 1000;

// The README's examples: kivo-render DEMO [--set M=V]... [--answer A]... [--events F] -o P.
function examples() {
  const cases = [];
  for (const line of fs.readFileSync(readme, 'utf8').split('\n')) {
    // The pictures; the list, movies, data (--csv) and descriptions are other sections' examples,
    // and a class session's predictions (--predictions) the desktop's alone.
    if (!line.startsWith('./build/tools/kivo-render ') || /--(list|movie|csv|describe|predictions)\b/.test(line)) continue;
    const args = line.trim().split(/\s+/).slice(1);
    const c = { demo: args[0], sets: [], answers: [], events: null, name: null };
    for (let i = 1; i < args.length; ++i) {
      if (args[i] === '--set') c.sets.push(args[++i]);
      else if (args[i] === '--answer') c.answers.push(args[++i]);
      else if (args[i] === '--events') c.events = args[++i];
      else if (args[i] === '-o') c.name = path.basename(args[++i], '.png');
      else throw new Error('unknown option in the README: ' + args[i]);
    }
    if (only.length === 0 || only.includes(c.name)) cases.push(c);
  }
  return cases;
}

function parseEvents(file) {
  const events = [];
  for (const raw of fs.readFileSync(path.resolve(root, file), 'utf8').split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const [at, action, ...rest] = line.split(/\s+/);
    events.push({ at: Number(at), action, args: rest });
  }
  return events;
}

const KEYS = { esc: 'Escape', f1: 'F1', space: 'Space', enter: 'Enter', numlock: 'NumLock' };
function puppeteerKey(name) {
  if (/^\d$/.test(name)) return 'Digit' + name;
  if (/^[a-z]$/i.test(name)) return 'Key' + name.toUpperCase();
  if (name in KEYS) return KEYS[name];
  throw new Error('unknown key ' + name);
}

// A key of an events file as the browser's input. Puppeteer's keypad digits are those of
// Num Lock off (Numpad3 is PageDown); a keypad digit typed with Num Lock on is sent as
// Chromium gets it from the keyboard: code Numpad3, key "3".
async function pressKey(page, name) {
  if (!/^kp\d$/.test(name)) return page.keyboard.press(puppeteerKey(name));
  const digit = name.slice(2);
  const key = { code: 'Numpad' + digit, key: digit, windowsVirtualKeyCode: 96 + Number(digit), location: 3 };
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: digit, ...key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  await cdp.detach();
}

function serve(dirs) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    for (const [prefix, dir] of dirs) {
      if (!url.startsWith(prefix)) continue;
      const file = path.join(dir, url.slice(prefix.length));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) break;
      const type = file.endsWith('.wasm') ? 'application/wasm' : file.endsWith('.js') ? 'text/javascript'
                 : file.endsWith('.html') ? 'text/html' : file.endsWith('.png') ? 'image/png' : 'application/octet-stream';
      res.writeHead(200, { 'Content-Type': type });
      res.end(fs.readFileSync(file));
      return;
    }
    res.writeHead(404);
    res.end('not found');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The canvas against a PNG, decoded without colour conversion: {diff, first} or {size}.
async function compareCanvas(page, url) {
  return page.evaluate(async (url) => {
    const blob = await (await fetch(url)).blob();
    const bmp = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const off = new OffscreenCanvas(bmp.width, bmp.height);
    const octx = off.getContext('2d');
    octx.drawImage(bmp, 0, 0);
    const want = octx.getImageData(0, 0, bmp.width, bmp.height).data;
    const view = document.getElementById('view');
    const got = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
    if (view.width !== bmp.width || view.height !== bmp.height) {
      return { size: `${view.width}x${view.height} against ${bmp.width}x${bmp.height}` };
    }
    let diff = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (first === null) first = { x: (i / 4) % bmp.width, y: Math.floor(i / 4 / bmp.width) };
        ++diff;
      }
    }
    return { diff, first };
  }, url);
}

// As the render tool: on until nothing can happen any more but by input, however long the
// run (a 50,000-sample run at the default pace takes days of its clock), a slice at a time.
async function runToEnd(page) {
  while (!(await page.evaluate(() => window.kivoRunToIdle(2000)))) { /* the next slice */ }
  return page.evaluate(() => Module._kivo_now());
}

// Chooses a menu command with the mouse: the popup named `popup`, the item whose text
// begins with `item`. Returns the texts of the popup's items and which were checked.
async function chooseMenu(page, popup, item) {
  for (const head of await page.$$('#menubar > span')) {
    if ((await head.evaluate((e) => e.textContent)) === popup) { await head.click(); break; }
  }
  await page.waitForSelector('.popup', { timeout: 5000 });
  const rows = await page.$$eval('.popup div', (els) => els.map((e) => ({ text: e.textContent,
    checked: e.classList.contains('checked'), enabled: !e.classList.contains('disabled') })));
  for (const row of await page.$$('.popup div')) {
    if ((await row.evaluate((e) => e.textContent)).startsWith(item)) {
      await row.click();
      return rows;
    }
  }
  throw new Error(`no "${item}" on the ${popup} menu`);
}

// Two demonstration windows at once: the first from the address, the second chosen from
// the framework's New list on the Demo menu; each, shown in turn from the Window menu,
// equals kivo-render's picture of it. The second opens when the first has finished, at a
// whole second of the clock, so kivo-render starting that much later reseeds as it does.
async function twoWindows(browser, base, outDir) {
  const started = Date.now();
  const first = { demo: 'power', sets: ['m_fSampleSize=9'] }, second = 'variance';
  const problems = [];
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  page.on('pageerror', (e) => problems.push('page error: ' + e));
  const q = new URLSearchParams({ demo: first.demo, time: String(kTime), clock: 'virtual', ok: '1' });
  for (const s of first.sets) { const [k, v] = s.split('='); q.append(k, v); }
  await page.goto(base + 'kivo.html?' + q.toString());
  await page.waitForFunction('window.kivoReady === true', { timeout: 20000 });
  const opened = await runToEnd(page, 0);
  const turn = () => page.evaluate((t) => window.kivoRunUntil(t), opened);

  // On the virtual clock the loop turns only when the test says.
  await chooseMenu(page, 'Demo', 'New');
  await turn();
  await page.waitForSelector('#dialog select', { timeout: 5000 });
  const names = await page.evaluate(() => Module.UTF8ToString(Module._kivo_list()).trim().split('\n').map((l) => l.split('\t')[0]));
  const options = await page.$$eval('#dialog select option', (os) => os.map((o) => o.textContent));
  if (options.length !== names.length) problems.push(`the New list has ${options.length} types, not ${names.length}`);
  await page.select('#dialog select', String(names.indexOf(second)));
  await page.click('#dialog button[type=submit]');
  await turn();
  // The second demonstration's own settings dialog, answered with its defaults.
  await page.waitForSelector('#dialog button[type=submit]', { timeout: 5000 });
  await page.click('#dialog button[type=submit]');
  await runToEnd(page, opened);

  const refs = [[second, [second, '--time', String(kTime + opened / 1000)]],
                [first.demo, [first.demo, '--time', String(kTime), ...first.sets.flatMap((s) => ['--set', s])]]];
  for (const [name, args] of refs) {
    const ref = path.join(outDir, 'windows-' + name + '.png');
    try { execFileSync(render, [...args, '-o', ref], { stdio: 'pipe' }); } catch (e) { if (e.status !== 3) throw e; }
  }
  const check = async (name) => {
    const r = await compareCanvas(page, base + 'refs/windows-' + name + '.png');
    if (r.size || r.diff) {
      problems.push(`${name}: ` + (r.size ? `size ${r.size}` : `${r.diff} pixels differ, first at ${r.first.x},${r.first.y}`));
      await (await page.$('#view')).screenshot({ path: path.join(outDir, 'windows-' + name + '-web.png') });
    }
  };
  await check(second);
  // The Window menu lists both, the one shown checked; its first entry brings the first back.
  const rows = await chooseMenu(page, 'Window', '1 ');
  const listed = rows.filter((r) => /^\d /.test(r.text));
  if (listed.length !== 2 || !listed[1].checked || listed[0].checked) {
    problems.push('the Window menu lists ' + JSON.stringify(listed));
  }
  await turn();
  await check(first.demo);

  // Demo > Open: the browser's file chooser; the name alone opens a third window of the type
  // its extension names (nothing is read), whose settings dialog then asks as New's does.
  const file = path.join(outDir, 'lesson.alp');
  fs.writeFileSync(file, '');
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
                                       chooseMenu(page, 'Demo', 'Open').then(turn)]);
  await chooser.accept([file]);
  await turn();
  const windows = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())).windows);
  const shown = windows.find((w) => w.active);
  // .alp is Alpha's: its dialog asks for the tails.
  const asked = await page.$eval('#dialog', (e) => e.textContent).catch(() => '');
  if (windows.length !== 3 || !shown || shown.title !== 'lesson.alp' || !/One-tailed/.test(asked)) {
    problems.push('Open gave the windows ' + JSON.stringify(windows) + ' asking "' + asked + '"');
  }
  await page.close();
  return { ok: problems.length === 0, line: (problems.length ? 'FAIL' : 'ok  ') + ` two windows (${((Date.now() - started) / 1000).toFixed(1)} s)` +
           (problems.length ? ': ' + problems.join('; ') : '') };
}

// The Demo menu's files, the clipboard and printing, with the menus worked by keyboard:
// Save Picture (Alt+D, then its letter) downloads the very bytes kivo-render writes for the
// same picture, Export Data (Alt+D, arrows, Enter) its CSV; Copy puts the picture and its
// numbers on the clipboard; Print puts the PNG under its heading for the browser's print;
// Open takes a file by its name and Save downloads that document's zero bytes.
async function filesAndClipboard(browser, base, outDir) {
  const started = Date.now();
  const problems = [];
  const c = { demo: 'central-limit', sets: ['m_nSamples=2000', 'm_nSampleSize=4', 'm_nShape=0'] };
  const ref = path.join(outDir, 'files-ref.png'), refCsv = path.join(outDir, 'files-ref.csv');
  try {
    execFileSync(render, [c.demo, '--time', String(kTime), ...c.sets.flatMap((x) => ['--set', x]), '-o', ref, '--csv', refCsv],
                 { stdio: 'pipe' });
  } catch (e) { if (e.status !== 3) throw e; }
  // A folder of its own, empty: an older download must not pass for this one.
  const downloads = path.resolve(outDir, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  page.on('pageerror', (e) => problems.push('page error: ' + e));
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await browser.defaultBrowserContext().overridePermissions(base.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const q = new URLSearchParams({ demo: c.demo, time: String(kTime), clock: 'virtual', ok: '1' });
  for (const x of c.sets) { const [k, v] = x.split('='); q.append(k, v); }
  await page.goto(base + 'kivo.html?' + q.toString());
  await page.waitForFunction('window.kivoReady === true', { timeout: 20000 });
  const end = await runToEnd(page, 0);
  const turn = () => page.evaluate((t) => window.kivoRunUntil(t), end);
  await page.focus('#view');

  // The letters as the menu data gives them: the popup holding Save Picture, and the item's.
  const menu = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())));
  const letter = (t) => /&(.)/.exec(t)[1].toLowerCase();
  const popup = menu.popups.find((p) => p.items.some((i) => i.command === 32776));
  const altMenu = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Key' + letter(popup.text).toUpperCase());
    await page.keyboard.up('Alt');
  };
  await altMenu();
  if (!(await page.$('.popup'))) problems.push(`Alt+${letter(popup.text)} opened no menu`);
  await page.keyboard.press('Escape');
  if (await page.$('.popup')) problems.push('Esc left the menu open');
  const waitFile = async (ext) => {
    for (let i = 0; i < 100; ++i) {
      const f = fs.readdirSync(downloads).filter((n) => n.endsWith(ext));
      if (f.length) return path.join(downloads, f[0]);
      await new Promise((r) => setTimeout(r, 50));
    }
    return null;
  };
  await altMenu();
  await page.keyboard.press('Key' + letter(popup.items.find((i) => i.command === 32776).text).toUpperCase());
  await turn();
  const png = await waitFile('.png');
  if (!png) problems.push('Save Picture downloaded nothing');
  else if (!fs.readFileSync(png).equals(fs.readFileSync(ref))) problems.push(`${path.basename(png)} is not kivo-render's PNG`);
  // Export Data: down the popup to it, then Enter.
  await altMenu();
  for (let i = 0; i < 20; ++i) {
    if (await page.$('.popup div.current[data-command="32777"]')) break;
    await page.keyboard.press('ArrowDown');
  }
  await page.keyboard.press('Enter');
  await turn();
  const csv = await waitFile('.csv');
  if (!csv) problems.push('Export Data downloaded nothing');
  else if (fs.readFileSync(csv, 'utf8') !== fs.readFileSync(refCsv, 'utf8')) problems.push(`${path.basename(csv)} is not kivo-render's CSV`);

  // Copy (Ctrl+C, the desktop's key): the numbers as tab-separated text, the picture as an image.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await turn();
  await page.waitForFunction('window.kivoCopied === true || !!document.getElementById("box")', { timeout: 5000 });
  const copied = await page.evaluate(async () => {
    const refused = document.getElementById('box');
    if (refused) return { refused: refused.textContent };
    const [item] = await navigator.clipboard.read();
    const text = await (await item.getType('text/plain')).text();
    const bmp = await createImageBitmap(await item.getType('image/png'));
    return { text, size: bmp.width + 'x' + bmp.height };
  });
  // kivo-render's CSV read back (quoted fields may hold commas), its fields joined by tabs.
  const tsv = fs.readFileSync(refCsv, 'utf8').split('\r\n').map((line) => {
    const fields = [];
    for (let i = 0; i < line.length || fields.length === 0;) {
      let f = '';
      if (line[i] === '"') {
        for (++i; i < line.length; ++i) {
          if (line[i] === '"' && line[i + 1] === '"') { f += '"'; ++i; } else if (line[i] === '"') { ++i; break; } else f += line[i];
        }
      } else {
        while (i < line.length && line[i] !== ',') f += line[i++];
      }
      fields.push(f);
      if (line[i] !== ',') break;
      ++i;
    }
    return fields.join('\t');
  }).join('\n');
  if (copied.refused) problems.push('Copy was refused: ' + copied.refused);
  else if (copied.size !== '1024x700' || copied.text !== tsv) {
    problems.push(`the clipboard has a ${copied.size} picture and text ${JSON.stringify(copied.text.slice(0, 60))}`);
  }

  // Print (Ctrl+P): the printout holds kivo-render's PNG under the demonstration's heading.
  await page.evaluate(() => { window.print = () => { window.kivoPrintAsked = true; }; });
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyP');
  await page.keyboard.up('Control');
  await turn();
  await page.waitForFunction('window.kivoPrintAsked === true', { timeout: 5000 }).catch(() => problems.push('Print asked no print'));
  const printed = await page.evaluate(async () => {
    const out = document.getElementById('printout');
    const bytes = new Uint8Array(await (await fetch(out.querySelector('img').src)).arrayBuffer());
    return { heading: out.querySelector('pre').textContent, bytes: Array.from(bytes) };
  });
  if (!Buffer.from(printed.bytes).equals(fs.readFileSync(ref))) problems.push('the printout is not kivo-render\'s picture');
  if (!/^Central Limit.*\nSettings: .*Number of Samples = 2000/s.test(printed.heading)) problems.push('the printout heading is ' + JSON.stringify(printed.heading));

  // Open (from the menu, by keyboard): the browser's file chooser; the file opens by its name
  // as the type its extension names, nothing read. Save then downloads its zero bytes.
  const chosenFile = path.join(outDir, 'lesson.reg');
  fs.writeFileSync(chosenFile, 'not read');
  const openItem = popup.items.find((i) => i.command === 57601);
  if (!openItem) problems.push('the Demo menu has no Open');
  else {
    const chooser = page.waitForFileChooser({ timeout: 5000 });
    await altMenu();
    await page.keyboard.press('Key' + letter(openItem.text).toUpperCase());
    await turn();
    await (await chooser).accept([chosenFile]);
    await turn();
    const windows = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())).windows);
    const opened = windows.find((w) => w.active);
    if (!opened || opened.title !== 'lesson.reg' || windows.length !== 2) {
      problems.push('after Open the windows are ' + JSON.stringify(windows));
    }
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyS');
    await page.keyboard.up('Control');
    await turn();
    const saved = await waitFile('.reg');
    if (!saved || path.basename(saved) !== 'lesson.reg') problems.push('Save downloaded ' + (saved ? path.basename(saved) : 'nothing'));
    else if (fs.statSync(saved).size !== 0) problems.push('Save downloaded ' + fs.statSync(saved).size + ' bytes, not none');
  }
  await page.close();
  return { ok: problems.length === 0, line: (problems.length ? 'FAIL' : 'ok  ') + ` files, clipboard and print (${((Date.now() - started) / 1000).toFixed(1)} s)` +
           (problems.length ? ': ' + problems.join('; ') : '') };
}

// kivo-render's picture of an example, in OUT_DIR under its name.
function renderReference(c) {
  const ref = path.join(outDir, c.name + '.png');
  const args = [c.demo, '--time', String(kTime), '-o', ref];
  for (const s of c.sets) args.push('--set', s);
  for (const a of c.answers) args.push('--answer', a);
  if (c.events) args.push('--events', path.resolve(root, c.events));
  try { execFileSync(render, args, { stdio: 'pipe' }); } catch (e) { if (e.status !== 3) throw e; }
  return ref;
}

// One README example: kivo-render's picture, then the page with the same address settings
// and events; returns whether its canvas equals the picture.
async function oneExample(browser, base, c) {
  const started = Date.now();
  renderReference(c);

  const q = new URLSearchParams({ demo: c.demo, time: String(kTime), clock: 'virtual', ok: '1' });
  for (const s of c.sets) { const [k, v] = s.split('='); q.append(k, v); }
  if (c.answers.length) q.append('answer', c.answers.join(','));
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + 'kivo.html?' + q.toString());
  await page.waitForFunction('window.kivoReady === true', { timeout: 20000 });
  // Whole pixels: the browser's input rounds positions, which would move a click by one.
  const box = await (await page.$('#view')).boundingBox();
  if (box.x !== Math.round(box.x) || box.y !== Math.round(box.y)) throw new Error('the canvas is not on whole pixels');
  const events = c.events ? parseEvents(c.events) : [];
  for (const ev of events) {
    await page.evaluate((t) => window.kivoRunUntil(t), ev.at);
    await page.focus('#view');
    if (ev.action === 'key') {
      await pressKey(page, ev.args[0]);
    } else if (ev.action === 'click' || ev.action === 'rclick') {
      // Page coordinates to the centre of their block of canvas pixels, as kivo-render does.
      const packed = await page.evaluate(() => Module._kivo_page_size());
      const [pw, ph] = [Math.floor(packed / 65536), packed % 65536];
      const centre = (l, logical, device) => Math.floor(((2 * l + 1) * device) / (2 * logical));
      const x = centre(Number(ev.args[0]), pw, 1024), y = centre(Number(ev.args[1]), ph, 700);
      await page.mouse.click(box.x + x, box.y + y,
                             { button: ev.action === 'click' ? 'left' : 'right' });
    } else if (ev.action === 'command') {
      await page.evaluate((id) => Module._kivo_command(id), Number(ev.args[0]));
    } else {
      throw new Error(c.name + ': the browser test does not play "' + ev.action + '" events');
    }
  }
  await runToEnd(page, events.length ? events[events.length - 1].at : 0);
  const result = await compareCanvas(page, base + 'refs/' + c.name + '.png');
  const ok = errors.length === 0 && result.diff === 0;
  if (!ok) {
    await (await page.$('#view')).screenshot({ path: path.join(outDir, c.name + '-web.png') });
  }
  const line = `${ok ? 'ok  ' : 'FAIL'} ${c.name} (${((Date.now() - started) / 1000).toFixed(1)} s)` +
               (result.size ? ` size ${result.size}` : '') +
               (result.diff ? ` ${result.diff} pixels differ, first at ${result.first.x},${result.first.y}` : '') +
               (errors.length ? ' page errors: ' + errors.join('; ') : '');
  await page.close();
  return { ok, line };
}

// The keypad's digits and the main row's set Binomial's speed alike (a laptop has no keypad):
// the run stopped part way with keypad 3 must match kivo-render's, and kivo-render's with the
// main row's 3 must be that same picture.
async function keypadDigits(browser, base) {
  const example = (name, key) => {
    const events = path.resolve(outDir, name + '.events');
    fs.writeFileSync(events, `100 key ${key}\n4000 key esc\n`);
    return { demo: 'binomial', sets: [], answers: [], events, name };
  };
  const keypad = example('keypad', 'kp3');
  const r = await oneExample(browser, base, keypad);
  const mainRow = renderReference(example('keypad-main-row', '3'));
  if (!fs.readFileSync(mainRow).equals(fs.readFileSync(path.join(outDir, 'keypad.png')))) {
    return { ok: false, line: 'FAIL keypad digits: keypad 3 and the main row\'s 3 give different pictures' };
  }
  return { ok: r.ok, line: r.line.replace(' keypad ', ' keypad digits ') };
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const cases = examples();
  const checkNames = Object.keys(pageChecks);
  if (cases.length === 0 && !['windows', 'files', 'keypad', ...checkNames].some((j) => only.includes(j))) throw new Error('no examples found in ' + readme);
  const server = await serve([['/refs/', path.resolve(outDir) + '/'], ['/', path.resolve(webDir) + '/']]);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    // A long run at full speed is one call into the page.
    protocolTimeout: 900000,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1400,900'],
  });
  const jobs = cases.map((c) => () => oneExample(browser, base, c));
  if (only.length === 0 || only.includes('windows')) jobs.push(() => twoWindows(browser, base, outDir));
  if (only.length === 0 || only.includes('files')) jobs.push(() => filesAndClipboard(browser, base, outDir));
  if (only.length === 0 || only.includes('keypad')) jobs.push(() => keypadDigits(browser, base));
  const ctx = { browser, base, outDir, render, root, distDir: path.join(root, 'dist/web') };
  for (const name of checkNames) if (only.length === 0 || only.includes(name)) jobs.push(() => pageChecks[name](ctx));
  let failures = 0;
  try {
    for (const job of jobs) {
      const r = await job();
      if (!r.ok) ++failures;
      console.log(r.line);
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failures) {
    console.log(`${failures} checks differ from kivo-render (pictures in ${outDir})`);
    process.exit(1);
  }
  console.log(`all ${jobs.length} checks equal kivo-render's pictures and files`);
}

main().catch((e) => { console.error(e); process.exit(1); });
