// The page as people use it, in headless Chromium against kivo-render: the keyboard alone
// from load to Save Picture, menus and dialogs, the status line's keys, refused addresses,
// the accessibility tree, a phone, a tablet's taps, a sharp picture at devicePixelRatio 2, a
// course page's iframe, the settings and the language, Copy Link and the one-file page.
// Each check is a function (ctx) => {ok, line}; browser_test.cjs runs them by name.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const kTime = 1000;
const ID_SAVE_PICTURE = 32776;
const ID_EXPORT_DATA = 32777;

// kivo-render's picture (and what else it is asked for) under OUT_DIR; exit 3 (cut off
// waiting for input) still writes it.
function render(ctx, name, args) {
  const ref = path.join(ctx.outDir, name + '.png');
  try { execFileSync(ctx.render, [...args, '-o', ref], { stdio: 'pipe' }); } catch (e) { if (e.status !== 3) throw e; }
  return ref;
}
// What kivo-render says on its standard error for a command line it refuses.
function renderRefusal(ctx, args) {
  const r = spawnSync(ctx.render, [...args, '-o', path.join(ctx.outDir, 'refused.png')], { encoding: 'utf8' });
  return r.stderr.trim().replace(/^kivo-render: /, '');
}

async function newPage(ctx, problems, viewport) {
  const page = await ctx.browser.newPage();
  await page.setViewport(viewport || { width: 1400, height: 900 });
  page.on('pageerror', (e) => problems.push('page error: ' + e));
  return page;
}
async function load(page, ctx, query) {
  await page.goto(ctx.base + 'kivo.html?' + new URLSearchParams(query).toString());
  await page.waitForFunction('window.kivoReady === true', { timeout: 20000 });
}
const idle = (page) => page.evaluate(async () => { while (!window.kivoRunToIdle(2000)) { /* on */ } return Module._kivo_now(); });
const until = (page, t) => page.evaluate((t) => window.kivoRunUntil(t), t);
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  if (!e) return 'none';
  return e.closest('#dialog') ? 'in dialog' : e.closest('#box') ? 'in box' : e.id || e.tagName.toLowerCase();
});
async function combo(page, mod, code) {
  await page.keyboard.down(mod);
  await page.keyboard.press(code);
  await page.keyboard.up(mod);
}
// The menu holding `command` by its letters: Alt and the popup's, then the item's.
async function menuByKeys(page, command) {
  const menu = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())));
  const letter = (t) => /&(.)/.exec(t)[1].toUpperCase();
  const popup = menu.popups.find((p) => p.items.some((i) => i.command === command));
  await combo(page, 'Alt', 'Key' + letter(popup.text));
  await page.keyboard.press('Key' + letter(popup.items.find((i) => i.command === command).text));
}
async function downloads(page, ctx, name) {
  const dir = path.resolve(ctx.outDir, 'downloads-' + name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  return async (ext) => {
    for (let i = 0; i < 100; ++i) {
      const f = fs.readdirSync(dir).filter((n) => n.endsWith(ext));
      if (f.length) return path.join(dir, f[0]);
      await new Promise((r) => setTimeout(r, 50));
    }
    return null;
  };
}
// The canvas against a PNG, pixel for pixel: the number of pixels that differ.
async function canvasDiff(frame, ctx, file) {
  const url = ctx.base + 'refs/' + path.basename(file);
  return frame.evaluate(async (url) => {
    const bmp = await createImageBitmap(await (await fetch(url)).blob(), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const off = new OffscreenCanvas(bmp.width, bmp.height).getContext('2d');
    off.drawImage(bmp, 0, 0);
    const want = off.getImageData(0, 0, bmp.width, bmp.height).data;
    const view = document.getElementById('view');
    if (view.width !== bmp.width || view.height !== bmp.height) return -1;
    const got = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
    let diff = 0;
    for (let i = 0; i < want.length; i += 4) if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) ++diff;
    return diff;
  }, url);
}
function result(name, started, problems) {
  return { ok: problems.length === 0, line: (problems.length ? 'FAIL' : 'ok  ') + ` ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)` +
           (problems.length ? ': ' + problems.join('; ') : '') };
}

// One demonstration of each family with the keyboard alone, from the page's first screen:
// Enter on "Choose a demonstration", the New list by arrows and Enter, its settings dialog
// by Enter, its keys, Save Picture by the menu's letters; the download is kivo-render's PNG.
// The focus is where the next key needs it after every dialog.
async function keyboardOnly(ctx) {
  const started = Date.now();
  const problems = [];
  const anovaKeys = path.join(ctx.outDir, 'anova-keys.events');
  fs.writeFileSync(anovaKeys, fs.readFileSync(path.join(ctx.root, 'examples/anova.events'), 'utf8')
    .split('\n').filter((l) => !/\bclick\b/.test(l)).join('\n'));
  const families = [
    { demo: 'binomial', keys: [] },
    { demo: 'central-limit', keys: [[3000, 'Digit0']] },
    // Correlation from the list of demonstrations, by Tab: a window opened from the New list
    // takes its points from the list's run (its seed is that run's), as on the desktop.
    { demo: 'correlation', events: 'examples/correlation.events', noDialog: true, viaList: true },
    { demo: 'alpha', keys: [] },
    { demo: 'anova', keys: [], events: anovaKeys, box: 'no', noDialog: true },
  ];
  for (const f of families) {
    const args = [f.demo, '--time', String(kTime)];
    if (f.events) args.push('--events', path.resolve(ctx.root, f.events));
    if (f.box) args.push('--answer', f.box);
    if (f.demo === 'central-limit') {
      const ev = path.join(ctx.outDir, 'cl-keys.events');
      fs.writeFileSync(ev, '3000 key 0\n');
      args.push('--events', ev);
    }
    const ref = render(ctx, 'keyboard-' + f.demo, args);
    const page = await newPage(ctx, problems);
    await load(page, ctx, { time: String(kTime), clock: 'virtual' });
    const file = await downloads(page, ctx, f.demo);
    const say = (what) => problems.push(`${f.demo}: ${what}`);
    if ((await focused(page)) !== 'firstnew') say('the first screen does not have the focus on its button');
    if (f.viaList) {
      for (let i = 0; i < 40; ++i) {
        if (await page.evaluate((d) => document.activeElement && document.activeElement.dataset.name === d, f.demo)) break;
        await page.keyboard.press('Tab');
      }
      await page.keyboard.press('Enter');
      await until(page, 0);
    } else {
      await page.keyboard.press('Enter');
      await until(page, 0);
      if ((await focused(page)) !== 'in dialog') { say('the New list opened without the focus'); await page.close(); continue; }
      const names = await page.evaluate(() => Module.UTF8ToString(Module._kivo_list()).trim().split('\n').map((l) => l.split('\t')[0]));
      await page.keyboard.press('Home');
      for (let i = 0; i < names.indexOf(f.demo); ++i) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await until(page, 0);
    }
    if (f.box) {
      if ((await focused(page)) !== 'in box') say('the message box opened without the focus');
      // Tab to No, as on the desktop.
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await until(page, 0);
    }
    if (!f.noDialog) {
      if ((await focused(page)) !== 'in dialog') say('its settings dialog opened without the focus');
      await page.keyboard.press('Enter');
      await until(page, 0);
    }
    if ((await focused(page)) !== 'view') say(`after the dialogs the focus is on ${await focused(page)}, not the picture`);
    const events = f.events ? fs.readFileSync(path.resolve(ctx.root, f.events), 'utf8').split('\n')
      .filter((l) => /^\d+\s+key\s/.test(l.trim())).map((l) => { const [at, , k] = l.trim().split(/\s+/); return [Number(at), k === 'space' ? 'Space' : 'Digit' + k]; }) : f.keys || [];
    for (const [at, code] of events) {
      await until(page, at);
      await page.keyboard.press(code);
    }
    await idle(page);
    await menuByKeys(page, ID_SAVE_PICTURE);
    await until(page, await page.evaluate(() => Module._kivo_now()));
    const png = await file('.png');
    if (!png) say('Save Picture downloaded nothing');
    else if (!fs.readFileSync(png).equals(fs.readFileSync(ref))) say(`${path.basename(png)} is not kivo-render's picture`);
    if ((await focused(page)) !== 'view') say('after Save Picture the focus left the picture');
    await page.close();
  }
  return result('keyboard alone, one demonstration of each family', started, problems);
}

// Menus over a run: Esc closing a menu, or a menu's letter, is not the demonstration's key.
// A Binomial closed with Esc from its menu goes on to the end, as kivo-render's untouched
// run; Alt+D and Save Picture's letter in Correlation leave its pairs as they were.
async function menusOverARun(ctx) {
  const started = Date.now();
  const problems = [];
  const ref = render(ctx, 'menu-binomial', ['binomial', '--time', String(kTime)]);
  let page = await newPage(ctx, problems);
  await load(page, ctx, { demo: 'binomial', time: String(kTime), clock: 'virtual', ok: '1' });
  await until(page, 500);
  await page.focus('#view');
  await combo(page, 'Alt', 'KeyD');
  if (!(await page.$('.popup'))) problems.push('Alt+D opened no menu');
  await page.keyboard.press('Escape');
  if ((await focused(page)) !== 'view') problems.push('Esc on the menu left the focus on ' + (await focused(page)));
  await idle(page);
  if (await canvasDiff(page, ctx, ref)) problems.push('Esc on a menu stopped the Binomial run');
  await page.close();

  const corr = render(ctx, 'menu-correlation', ['correlation', '--time', String(kTime)]);
  page = await newPage(ctx, problems);
  const file = await downloads(page, ctx, 'menu-correlation');
  await load(page, ctx, { demo: 'correlation', time: String(kTime), clock: 'virtual' });
  await idle(page);
  await page.focus('#view');
  await menuByKeys(page, ID_SAVE_PICTURE);
  await idle(page);
  const png = await file('.png');
  if (await canvasDiff(page, ctx, corr)) problems.push('the menu\'s letter reached Correlation');
  if (!png || !fs.readFileSync(png).equals(fs.readFileSync(corr))) problems.push('Save Picture is not the untouched Correlation');
  await page.close();
  return result('Esc and letters on a menu during a run', started, problems);
}

// Dialogs: the list is out of reach under one (a click on another demonstration changes
// nothing, the first window keeps its dialog), Tab stays inside, F1 opens the dialog's own
// help topic, Esc cancels and the focus goes back to the picture.
async function dialogs(ctx) {
  const started = Date.now();
  const problems = [];
  const page = await newPage(ctx, problems);
  await load(page, ctx, { demo: 'central-limit', time: String(kTime), clock: 'virtual' });
  await until(page, 0);
  if ((await focused(page)) !== 'in dialog') problems.push('the settings dialog opened without the focus');
  const caption = await page.$eval('#dialog .caption', (e) => e.textContent);
  await page.$eval('#demos button[data-name="alpha"]', (b) => b.click());
  await until(page, 0);
  const windows = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())).windows.length);
  if (windows !== 1 || (await page.$eval('#dialog .caption', (e) => e.textContent)) !== caption) {
    problems.push(`the list opened another window under the dialog (${windows} windows)`);
  }
  if (!(await page.$eval('#list', (e) => e.inert))) problems.push('the list is not inert under the dialog');
  const controls = await page.$$eval('#dialog input, #dialog button, #dialog select', (els) => els.length);
  for (let i = 0; i < controls + 2; ++i) {
    await page.keyboard.press('Tab');
    if ((await focused(page)) !== 'in dialog') { problems.push(`Tab ${i + 1} left the dialog for ${await focused(page)}`); break; }
  }
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  if ((await focused(page)) !== 'in dialog') problems.push('Shift+Tab left the dialog');
  // F1: the dialog's topic, 0x20000 + its resource number (103 for Central Limit's).
  await page.keyboard.press('F1');
  await until(page, 0);
  const help = await page.$eval('#helpframe', (f) => f.getAttribute('src') || '');
  if (help !== 'help/20067.html') problems.push('F1 in the dialog opened ' + JSON.stringify(help));
  if (!(await page.$('#dialog'))) problems.push('F1 closed the dialog');
  await page.keyboard.press('Escape');
  await until(page, 0);
  if (await page.$('#dialog')) problems.push('Esc left the dialog open');
  if ((await focused(page)) !== 'view') problems.push('after the dialog the focus is on ' + (await focused(page)));
  if (await page.$eval('#list', (e) => e.inert)) problems.push('the list stayed inert after the dialog');
  // The start hint's window: Start Demo asks again, the list now opens a second window.
  await page.$eval('#demos button[data-name="alpha"]', (b) => b.click());
  await until(page, 0);
  if ((await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())).windows.length)) !== 2) {
    problems.push('the list does not open a window once the dialog is gone');
  }
  await page.close();
  return result('dialogs: focus, Tab, F1, the list blocked', started, problems);
}

// The status line gives the keys of the window shown, as the desktop's does: a table of
// demonstrations at a moment of their run, and what the line must say then.
async function statusHints(ctx) {
  const started = Date.now();
  const problems = [];
  const cases = [
    { q: { demo: 'central-limit', ok: '1' }, at: 1000, hint: '1-9 speed, 0 full speed, Space or Num Lock one sample at a time, Esc stop' },
    { q: { demo: 'binomial', ok: '1' }, at: 500, hint: '1-9 speed, 0 full speed, Space one step at a time, Esc stop' },
    { q: { demo: 'binomial-spinner', ok: '1' }, at: 2900, hint: 'Press any key to spin' },
    { q: { demo: 'correlation' }, at: 500, hint: '1-9 interchange that many pairs; the right button asks how many' },
    { q: { demo: 'bootstrap', ok: '1' }, at: 1000, hint: '1-9 speed, 0 full speed, Num Lock one resample at a time, Esc stop' },
    { q: { demo: 'randomization', ok: '1' }, at: 1000, hint: '1-9 speed, 0 full speed, Num Lock one shuffle at a time, Esc stop' },
    // A dialog's keys are its own: the idle message, as on the desktop.
    { q: { demo: 'central-limit' }, at: 0, hint: 'For Help, press F1' },
    { q: { demo: 'alpha', ok: '1' }, at: 500, hint: 'For Help, press F1' },
  ];
  for (const c of cases) {
    const page = await newPage(ctx, problems);
    await load(page, ctx, { ...c.q, time: String(kTime), clock: 'virtual' });
    await until(page, c.at);
    await page.evaluate(() => window.kivoUpdateWords());
    const shown = await page.$eval('#status', (e) => e.textContent);
    if (shown !== c.hint) problems.push(`${c.q.demo} at ${c.at} ms says "${shown}"`);
    await page.close();
  }
  return result('the status line\'s keys per demonstration', started, problems);
}

// Settings in the address that do not fit are refused in kivo-render's words.
async function refusedAddresses(ctx) {
  const started = Date.now();
  const problems = [];
  const cases = [
    { q: { demo: 'central-limit', m_nShape: '99' }, args: ['central-limit', '--set', 'm_nShape=99'], dialog: true },
    { q: { demo: 'central-limit', m_nosuch: '1' }, args: ['central-limit', '--set', 'm_nosuch=1'], dialog: true },
    { q: { demo: 'alpha', m_nDistribution: '7' }, args: ['alpha', '--set', 'm_nDistribution=7'], dialog: true },
    { q: { demo: 'regression', m_nSamples: '5' }, args: ['regression', '--set', 'm_nSamples=5'] },
    { q: { demo: 'nosuch' }, args: ['nosuch'], prefix: "unknown demonstration 'nosuch'" },
  ];
  for (const c of cases) {
    const want = c.prefix || renderRefusal(ctx, c.args);
    const page = await newPage(ctx, problems);
    await load(page, ctx, { ...c.q, time: String(kTime), clock: 'virtual' });
    await until(page, 0);
    const box = await page.$eval('#box', (e) => e.textContent).catch(() => '');
    const said = await page.evaluate(() => window.kivoAddressProblem || '');
    if (!said.startsWith(want) || !box.includes(said)) problems.push(`${new URLSearchParams(c.q)}: "${said}", kivo-render "${want}"`);
    // Nothing ran on settings it was not given: the dialog waits to be put right, or (a
    // demonstration refused before it opens) no window opened.
    const state = await page.evaluate(() => ({ dialog: !!document.getElementById('dialog'),
      windows: JSON.parse(Module.UTF8ToString(Module._kivo_menu())).windows.length }));
    if (c.dialog ? !state.dialog : state.windows !== 0) problems.push(`${new URLSearchParams(c.q)} ran all the same`);
    await page.close();
  }
  return result('bad settings in the address refused', started, problems);
}

// Chromium's accessibility tree: the picture is an image named by the view's description
// (kivo-render --describe), kept current; dialog fields have their labels, in the order on
// screen; a message box is an alert dialog; the status line and the announcements are polite
// live regions.
async function accessibility(ctx) {
  const started = Date.now();
  const problems = [];
  const sets = ['m_nSamples=1000', 'm_nSampleSize=4', 'm_nShape=0'];
  const described = execFileSync(ctx.render, ['central-limit', '--time', String(kTime), ...sets.flatMap((s) => ['--set', s]), '--describe'],
                                 { encoding: 'utf8' }).trim();
  const page = await newPage(ctx, problems);
  const q = { demo: 'central-limit', time: String(kTime), clock: 'virtual' };
  for (const s of sets) { const [k, v] = s.split('='); q[k] = v; }
  await load(page, ctx, q);
  await idle(page);
  await page.evaluate(() => window.kivoUpdateWords());
  const cdp = await page.createCDPSession();
  const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => !n.ignored);
  const value = (n, k) => (n[k] && n[k].value) || '';
  let nodes = await tree();
  const image = nodes.find((n) => value(n, 'role') === 'image' && value(n, 'name').length > 20);
  if (!image) problems.push('the picture is no named image in the tree');
  else if (value(image, 'name') !== described) problems.push(`the picture is named "${value(image, 'name').slice(0, 80)}", kivo-render says "${described.slice(0, 80)}"`);
  const live = nodes.filter((n) => (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'));
  if (live.length < 2) problems.push(`${live.length} polite live regions, not the status line and the announcements`);
  // A fresh window's dialog: every field named by its label, in the order on screen.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyN');
  await page.keyboard.up('Control');
  await until(page, await page.evaluate(() => Module._kivo_now()));
  await page.keyboard.press('Home');
  const names = await page.evaluate(() => Module.UTF8ToString(Module._kivo_list()).trim().split('\n').map((l) => l.split('\t')[0]));
  for (let i = 0; i < names.indexOf('students-t'); ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await until(page, await page.evaluate(() => Module._kivo_now()));
  nodes = await tree();
  const dialog = nodes.find((n) => value(n, 'role') === 'dialog');
  if (!dialog || !value(dialog, 'name')) problems.push('the settings dialog is no named dialog');
  const fields = nodes.filter((n) => ['textbox', 'textField'].includes(value(n, 'role')));
  if (fields.length === 0) problems.push('roles in the dialog: ' + [...new Set(nodes.map((n) => value(n, 'role')))].join(','));
  const fieldNames = fields.map((n) => value(n, 'name'));
  if (fields.length < 2 || fieldNames.some((n) => !n)) problems.push('dialog fields without labels: ' + JSON.stringify(fieldNames));
  if (!/Samples/i.test(fieldNames[0] || '') || !/Size/i.test(fieldNames[1] || '')) problems.push('the fields come in the order ' + JSON.stringify(fieldNames));
  const radios = nodes.filter((n) => value(n, 'role') === 'radio').map((n) => value(n, 'name'));
  if (radios.length < 4 || radios.some((n) => !n)) problems.push('radio buttons ' + JSON.stringify(radios));
  // A refused entry's message box.
  await page.$eval('#dialog input[type=text]', (e) => { e.value = 'x'; });
  await page.keyboard.press('Enter');
  await until(page, await page.evaluate(() => Module._kivo_now()));
  nodes = await tree();
  const alert = nodes.find((n) => value(n, 'role') === 'alertdialog');
  if (!alert || !/Please enter/.test(value(alert, 'description') + value(alert, 'name'))) problems.push('the message box is no alert dialog with its text');
  // The menus: the highlighted item has the focus.
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await until(page, await page.evaluate(() => Module._kivo_now()));
  await combo(page, 'Alt', 'KeyD');
  const item = await page.evaluate(() => { const e = document.activeElement; return e && e.getAttribute('role') ? e.getAttribute('role') + ':' + e.textContent : ''; });
  if (!/^menuitem/.test(item)) problems.push('a menu opened by keyboard gives no item the focus');
  await page.keyboard.press('Escape');
  await page.close();
  // What a run says as it goes reaches the announcements' live region: a speed key's pace.
  const run = await newPage(ctx, problems);
  await load(run, ctx, { demo: 'central-limit', time: String(kTime), clock: 'virtual', ok: '1' });
  await until(run, 1000);
  await run.focus('#view');
  await run.keyboard.press('Digit5');
  await until(run, 1000);
  await run.waitForFunction(() => document.getElementById('announce').textContent !== '', { timeout: 2000 }).catch(() => {});
  const said = await run.evaluate(() => window.kivoAnnounced);
  if (!said.some((t) => /^speed 5/.test(t))) problems.push('the speed key announced nothing: ' + JSON.stringify(said));
  if (!(await run.$eval('#announce', (e) => e.textContent))) problems.push('the live region stayed empty');
  await run.close();
  return result('the accessibility tree', started, problems);
}

// A phone, 390 x 844 at three device pixels a CSS pixel: the whole picture on screen, its
// shape kept, no page wider than the screen; a tap on a spinner waiting for any key spins it
// (the picture is kivo-render's with a space at that moment); the on-screen digit sets the
// speed as keypad 3 does.
async function phone(ctx) {
  const started = Date.now();
  const problems = [];
  const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  let page = await newPage(ctx, problems, viewport);
  const ev = path.join(ctx.outDir, 'tap.events');
  fs.writeFileSync(ev, '3000 key space\n');
  const ref = render(ctx, 'phone-tap', ['binomial-spinner', '--time', String(kTime), '--set', 'm_nProbChoice=1', '--events', ev]);
  await load(page, ctx, { demo: 'binomial-spinner', time: String(kTime), clock: 'virtual', m_nProbChoice: '1' });
  await until(page, 3000);
  const box = await (await page.$('#view')).boundingBox();
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  if (box.x < 0 || box.y < 0 || box.x + box.width > 390.01 || box.y + box.height > 844.01 || width > 390) {
    problems.push(`the picture is at ${JSON.stringify(box)} on a page ${width} px wide`);
  }
  if (Math.abs(box.width / box.height - 1024 / 700) > 0.01) problems.push('the picture lost its shape: ' + box.width + 'x' + box.height);
  if (!(await page.$eval('#touch', (e) => getComputedStyle(e).display !== 'none'))) problems.push('no on-screen keys on a phone');
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
  const d = await canvasDiff(page, ctx, ref);
  if (d) problems.push(`after a tap the spinner differs from kivo-render's with a key in ${d} pixels`);
  await page.screenshot({ path: path.join(ctx.outDir, 'phone.png') });
  await page.close();

  const kp = path.join(ctx.outDir, 'touch-kp.events');
  fs.writeFileSync(kp, '100 key kp3\n4000 key esc\n');
  const kref = render(ctx, 'touch-keys', ['binomial', '--time', String(kTime), '--events', kp]);
  page = await newPage(ctx, problems, viewport);
  await load(page, ctx, { demo: 'binomial', time: String(kTime), clock: 'virtual', ok: '1' });
  await until(page, 100);
  await page.tap('#touch button[data-key="Numpad3"]');
  await until(page, 4000);
  await page.tap('#touch button[data-key="Escape"]');
  await idle(page);
  if (await canvasDiff(page, ctx, kref)) problems.push('the on-screen 3 and Esc are not keypad 3 and Esc');
  // A long press (the browser's context menu from a touch) is the right button: Correlation
  // asks how many pairs. Headless Chromium makes no long press of its own: the events are
  // those a phone's browser sends.
  await page.goto(ctx.base + 'kivo.html?demo=correlation&clock=virtual&time=1000');
  await page.waitForFunction('window.kivoReady === true');
  await idle(page);
  await page.evaluate(() => {
    const v = document.getElementById('view');
    const r = v.getBoundingClientRect();
    const at = { clientX: r.x + 50, clientY: r.y + 50, bubbles: true, cancelable: true };
    v.dispatchEvent(new PointerEvent('pointerdown', { ...at, pointerType: 'touch' }));
    v.dispatchEvent(new MouseEvent('contextmenu', at));
  });
  await until(page, await page.evaluate(() => Module._kivo_now()));
  if (!(await page.$('#dialog'))) problems.push('a long press on Correlation asked nothing');
  // A settings dialog fits the phone.
  await page.goto(ctx.base + 'kivo.html?demo=central-limit&clock=virtual');
  await page.waitForFunction('window.kivoReady === true');
  await until(page, 0);
  const dlg = await (await page.$('#dialog')).boundingBox();
  if (dlg.x < 0 || dlg.x + dlg.width > 390.5 || dlg.y + dlg.height > 844.5) problems.push('the dialog does not fit: ' + JSON.stringify(dlg));
  await page.screenshot({ path: path.join(ctx.outDir, 'phone-dialog.png') });
  await page.close();
  return result('a phone: the whole picture, a tap, on-screen keys, a dialog that fits', started, problems);
}

// The number of colours in a box of a screenshot: smoothing adds shades between a text's
// colour and its background, whole-pixel scaling none.
async function coloursIn(page, clip) {
  const shot = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (b64) => {
    const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(bmp.width, bmp.height).getContext('2d');
    c.drawImage(bmp, 0, 0);
    const d = c.getImageData(0, 0, bmp.width, bmp.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, shot);
}

// devicePixelRatio 2: the picture's text as sharp as at 1 (as few colours in a text's box),
// and drawn over whole device pixels.
async function sharpness(ctx) {
  const started = Date.now();
  const problems = [];
  const counts = [];
  for (const dpr of [1, 2]) {
    const page = await newPage(ctx, problems, { width: 1400, height: 900, deviceScaleFactor: dpr });
    await load(page, ctx, { demo: 'alpha', time: String(kTime), clock: 'virtual', ok: '1' });
    await idle(page);
    const box = await (await page.$('#view')).boundingBox();
    const scale = box.width / 1024;
    // The heading's box at the top left of Alpha's picture.
    counts.push(await coloursIn(page, { x: box.x + 20 * scale, y: box.y + 10 * scale, width: 300 * scale, height: 40 * scale }));
    if ((box.width * dpr) % 1024 !== 0) problems.push(`at ${dpr} the picture is ${box.width * dpr} device pixels wide`);
    await page.close();
  }
  if (counts[0] < 2) problems.push('no text in the box measured');
  if (counts[1] > counts[0]) problems.push(`a text's box has ${counts[1]} colours at devicePixelRatio 2, ${counts[0]} at 1`);
  return result(`sharp at devicePixelRatio 2 (${counts.join(' and ')} colours)`, started, problems);
}

// A course page with a 1000 x 600 iframe of embed=1: one demonstration, no list or menus,
// the whole picture inside the frame, kivo-render's pixels.
async function embedded(ctx) {
  const started = Date.now();
  const problems = [];
  const sets = { m_nSamples: '1000', m_nSampleSize: '4', m_nShape: '0' };
  const ref = render(ctx, 'embed', ['central-limit', '--time', String(kTime), ...Object.entries(sets).flatMap(([k, v]) => ['--set', `${k}=${v}`])]);
  const src = 'kivo.html?' + new URLSearchParams({ demo: 'central-limit', embed: '1', time: String(kTime), clock: 'virtual', ...sets });
  fs.writeFileSync(path.join(ctx.outDir, 'course.html'), `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Week 3</title></head>
<body style="font:16px serif;max-width:1040px;margin:20px auto"><h1>Week 3: the Central Limit Theorem</h1>
<p>Watch the means of samples of four from a uniform population pile up.</p>
<iframe src="/${src}" width="1000" height="600" title="Kivo: Central Limit"></iframe>
<p>What happens with samples of sixteen?</p></body></html>`);
  const page = await newPage(ctx, problems, { width: 1100, height: 800 });
  await page.goto(ctx.base + 'refs/course.html');
  const frameEl = await page.waitForSelector('iframe');
  const frame = await frameEl.contentFrame();
  await frame.waitForFunction('window.kivoReady === true', { timeout: 20000 });
  await idle(frame);
  const inFrame = await frame.evaluate(() => {
    const r = document.getElementById('view').getBoundingClientRect();
    const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
    return { r: { x: r.x, y: r.y, w: r.width, h: r.height }, list: shown('list'), menu: shown('menubar'), bar: shown('bar'),
             iw: innerWidth, ih: innerHeight, sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight };
  });
  if (inFrame.list || inFrame.menu || inFrame.bar) problems.push('the list, menus or buttons are shown in embed mode');
  const r = inFrame.r;
  if (r.x < 0 || r.y < 0 || r.x + r.w > inFrame.iw + 0.01 || r.y + r.h > inFrame.ih + 0.01 || inFrame.sw > inFrame.iw || inFrame.sh > inFrame.ih) {
    problems.push('the picture is cropped in the frame: ' + JSON.stringify(inFrame));
  }
  if (await canvasDiff(frame, ctx, ref)) problems.push('the embedded picture is not kivo-render\'s');
  await page.screenshot({ path: path.join(ctx.outDir, 'course.png') });
  await page.close();
  return result('an iframe on a course page with embed=1', started, problems);
}

// The settings and the language from the address, pixel for pixel as kivo-render's options,
// and remembered: the same page opened again without them keeps them.
async function settings(ctx) {
  const started = Date.now();
  const problems = [];
  const cases = [
    // Demonstrations whose aids ask for no prediction: the page asks for one where the
    // desktop does, kivo-render never without a click.
    { q: { aids: '1' }, args: ['--aids'], demo: 'alpha', sets: { m_nDistribution: '1' } },
    { q: { contrast: 'high' }, args: ['--contrast', 'high'], demo: 'central-limit', sets: { m_nSamples: '1000' } },
    { q: { lang: 'de' }, args: ['--lang', 'de'], demo: 'alpha', sets: { m_nDistribution: '1' } },
    { q: { lang: 'de', aids: '1' }, args: ['--lang', 'de', '--aids'], demo: 'alpha', sets: { m_nTails: '1' }, shot: 'german-aids' },
  ];
  for (const c of cases) {
    const ref = render(ctx, 'settings-' + Object.keys(c.q).join('-'), [c.demo, '--time', String(kTime), ...c.args,
      ...Object.entries(c.sets).flatMap(([k, v]) => ['--set', `${k}=${v}`])]);
    // A browser context of its own: storage starts empty.
    const context = await ctx.browser.createBrowserContext();
    const page = await context.newPage();
    page.on('pageerror', (e) => problems.push('page error: ' + e));
    await page.setViewport({ width: 1400, height: 900 });
    const base = { demo: c.demo, time: String(kTime), clock: 'virtual', ...c.sets };
    await load(page, ctx, { ...base, ...c.q });
    await idle(page);
    const label = JSON.stringify(c.q);
    let d = await canvasDiff(page, ctx, ref);
    if (d) {
      problems.push(`${label}: ${d} pixels differ from kivo-render ${c.args.join(' ')}`);
      await (await page.$('#view')).screenshot({ path: ref.replace(/\.png$/, '-web.png') });
    }
    if (c.shot) await page.screenshot({ path: path.join(ctx.outDir, c.shot + '.png') });
    // Opened again without them: remembered.
    await load(page, ctx, base);
    await idle(page);
    d = await canvasDiff(page, ctx, ref);
    if (d) problems.push(`${label} was not remembered (${d} pixels differ)`);
    if (c.q.lang && (await page.evaluate(() => document.documentElement.lang)) !== c.q.lang) problems.push(`${label}: the page's lang is not ${c.q.lang}`);
    await context.close();
  }
  // The View menu's choice is kept as well: Teaching Aids off again from its menu.
  const context = await ctx.browser.createBrowserContext();
  const page = await context.newPage();
  await load(page, ctx, { aids: '1' });
  await page.evaluate(() => Module._kivo_command(32780));
  await idle(page);
  await page.evaluate(() => buildMenuBar());
  await load(page, ctx, {});
  const aids = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._kivo_menu())).popups.flatMap((p) => p.items).find((i) => i.command === 32780));
  if (!aids || aids.checked) problems.push('Teaching Aids turned off on the menu came back on');
  await context.close();
  return result('aids, contrast and language from the address, remembered', started, problems);
}

// Copy Link: the address on the clipboard opens the same run, with its settings and clock,
// anywhere: the picture it gives equals the first window's.
async function copyLink(ctx) {
  const started = Date.now();
  const problems = [];
  const page = await newPage(ctx, problems);
  await ctx.browser.defaultBrowserContext().overridePermissions(ctx.base.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  // Settings typed into the dialog, not the address, and a clock of its own.
  await load(page, ctx, { demo: 'zentral-limit', time: '123456', clock: 'virtual' });
  await until(page, 0);
  await page.$eval('#dialog input[type=text]', (e) => { e.value = '1000'; });
  await page.keyboard.press('Enter');
  await idle(page);
  await page.focus('#view');
  await combo(page, 'Alt', 'KeyD');
  await page.keyboard.press('KeyL');
  await page.waitForFunction('window.kivoLinkCopied === true', { timeout: 5000 }).catch(() => problems.push('Copy Link put nothing on the clipboard'));
  const link = await page.evaluate(() => navigator.clipboard.readText()).catch(() => '');
  const first = await page.evaluate(() => { const v = document.getElementById('view'); return Array.from(v.getContext('2d').getImageData(0, 0, v.width, v.height).data.filter((_, i) => i % 4 !== 3)); });
  await page.close();
  if (!/demo=zentral-limit/.test(link) || !/m_nSamples=1000/.test(link)) { problems.push('the link is ' + JSON.stringify(link)); return result('Copy Link', started, problems); }
  const again = await newPage(ctx, problems);
  await again.goto(link + '&clock=virtual');
  await again.waitForFunction('window.kivoReady === true');
  await idle(again);
  const second = await again.evaluate(() => { const v = document.getElementById('view'); return Array.from(v.getContext('2d').getImageData(0, 0, v.width, v.height).data.filter((_, i) => i % 4 !== 3)); });
  let diff = 0;
  for (let i = 0; i < first.length; ++i) if (first[i] !== second[i]) ++diff;
  if (diff) problems.push(`the link's run differs from the first in ${diff} values`);
  await again.close();
  return result('Copy Link opens the same run', started, problems);
}

// The one-file page from a folder (file://), where a page may fetch nothing beside it:
// kivo-render's picture; and dist/web holds the page's files alone.
async function oneFile(ctx) {
  const started = Date.now();
  const problems = [];
  const ref = render(ctx, 'one-file', ['power', '--time', String(kTime), '--set', 'm_fSampleSize=9']);
  // dist/web as it is, on a stick: its index.html opens the one-file page there.
  const folder = path.resolve(ctx.outDir, 'usb-stick');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.cpSync(ctx.distDir, folder, { recursive: true });
  const page = await newPage(ctx, problems);
  await page.goto('file://' + folder + '/index.html?demo=power&time=1000&clock=virtual&m_fSampleSize=9');
  await page.waitForFunction(() => /kivo-offline\.html$/.test(location.pathname), { timeout: 5000 })
    .catch(() => problems.push('index.html did not open the one-file page from a folder'));
  await page.waitForFunction('window.kivoReady === true', { timeout: 20000 }).catch(() => problems.push('the one-file page never got ready from a folder'));
  if (problems.length === 0) {
    await idle(page);
    // The reference read through the page's own canvas: a file:// page may not fetch.
    const png = fs.readFileSync(ref).toString('base64');
    const diff = await page.evaluate(async (b64) => {
      const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob(), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const off = new OffscreenCanvas(bmp.width, bmp.height).getContext('2d');
      off.drawImage(bmp, 0, 0);
      const want = off.getImageData(0, 0, bmp.width, bmp.height).data;
      const v = document.getElementById('view');
      const got = v.getContext('2d').getImageData(0, 0, v.width, v.height).data;
      let n = 0;
      for (let i = 0; i < want.length; i += 4) if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) ++n;
      return n;
    }, png);
    if (diff) problems.push(`${diff} pixels differ from kivo-render`);
  }
  const distFiles = fs.readdirSync(ctx.distDir).sort();
  const wanted = ['index.html', 'kivo.html', 'kivo.js', 'kivo-core.js', 'kivo-core.wasm', 'kivo-offline.html', 'help'];
  for (const w of wanted) if (!distFiles.includes(w)) problems.push(`dist/web has no ${w}`);
  const extra = distFiles.filter((f) => !wanted.includes(f) && !/^(NOTICE|COPYING|LICENSE)/.test(f));
  if (extra.length) problems.push('dist/web also holds ' + extra.join(', '));
  await page.close();
  return result('the one-file page from a folder, and dist/web', started, problems);
}

// Bootstrap and the Randomization Test as every other demonstration: in the list and the
// New list; their dialogs' fields named, F1 to their own topic in each language; runs with
// the aids, in high contrast and in German and Spanish (whose glyphs the atlas must hold)
// pixel for pixel kivo-render's, with its Save Picture, Export Data and --describe.
async function inference(ctx) {
  const started = Date.now();
  const problems = [];
  const keys = fs.readFileSync(path.join(ctx.root, 'examples/inference.events'), 'utf8').split('\n')
    .filter((l) => /^\d+\s+key\s+\d$/.test(l.trim())).map((l) => { const [at, , k] = l.trim().split(/\s+/); return [Number(at), 'Digit' + k]; });
  const boot = { m_nDataSet: '1', m_nStatistic: '1', m_lResamples: '1000' };
  const rand = { m_nDataSet: '0', m_nTails: '1', m_lShuffles: '1000' };
  const runs = [
    { demo: 'bootstrap', sets: boot, q: { aids: '1' }, args: ['--aids'] },
    { demo: 'randomization', sets: rand, q: { contrast: 'high' }, args: ['--contrast', 'high'] },
    // Every statistic's caption is fitted to the width by its own words, at a size of its own.
    { demo: 'bootstrap', sets: { m_nDataSet: '2', m_nStatistic: '2', m_nLevel: '2', m_lResamples: '400' }, q: { lang: 'de', aids: '1' }, args: ['--lang', 'de', '--aids'] },
    { demo: 'bootstrap', sets: { m_nDataSet: '3', m_nStatistic: '3', m_lResamples: '400' }, q: { lang: 'es', aids: '1' }, args: ['--lang', 'es', '--aids'] },
    { demo: 'randomization', sets: { m_nDataSet: '1', m_nStatistic: '1', m_nTails: '1', m_lShuffles: '400' }, q: { lang: 'de', aids: '1' }, args: ['--lang', 'de', '--aids'] },
    { demo: 'randomization', sets: rand, q: { lang: 'es', aids: '1' }, args: ['--lang', 'es', '--aids'] },
  ];
  const events = path.join(ctx.root, 'examples/inference.events');
  for (const c of runs) {
    const label = `${c.demo} ${JSON.stringify(c.q)}`;
    const args = [c.demo, '--time', String(kTime), ...c.args, ...Object.entries(c.sets).flatMap(([k, v]) => ['--set', `${k}=${v}`]), '--events', events];
    const name = 'inference-' + c.demo + '-' + Object.entries(c.q).map(([k, v]) => k + v).join('-');
    const refCsv = path.join(ctx.outDir, name + '.csv');
    const ref = render(ctx, name, [...args, '--csv', refCsv]);
    const described = execFileSync(ctx.render, [...args, '--describe'], { encoding: 'utf8' }).trim();
    // A browser context of its own: the settings are not kept for the next.
    const context = await ctx.browser.createBrowserContext();
    const page = await context.newPage();
    page.on('pageerror', (e) => problems.push('page error: ' + e));
    await page.setViewport({ width: 1400, height: 900 });
    const file = await downloads(page, ctx, name);
    await load(page, ctx, { demo: c.demo, time: String(kTime), clock: 'virtual', ok: '1', ...c.sets, ...c.q });
    await page.focus('#view');
    for (const [at, code] of keys) {
      await until(page, at);
      await page.keyboard.press(code);
    }
    await idle(page);
    const d = await canvasDiff(page, ctx, ref);
    if (d) {
      problems.push(`${label}: ${d} pixels differ from kivo-render`);
      await (await page.$('#view')).screenshot({ path: ref.replace(/\.png$/, '-web.png') });
    }
    await page.evaluate(() => window.kivoUpdateWords());
    const named = await page.$eval('#view', (e) => e.getAttribute('aria-label'));
    if (named !== described) problems.push(`${label}: the picture is named "${named}", kivo-render --describe says "${described}"`);
    await menuByKeys(page, ID_SAVE_PICTURE);
    await idle(page);
    const png = await file('.png');
    if (!png || !fs.readFileSync(png).equals(fs.readFileSync(ref))) problems.push(`${label}: Save Picture is not kivo-render's PNG`);
    await menuByKeys(page, ID_EXPORT_DATA);
    await idle(page);
    const csv = await file('.csv');
    if (!csv || fs.readFileSync(csv, 'utf8') !== fs.readFileSync(refCsv, 'utf8')) problems.push(`${label}: Export Data is not kivo-render's --csv`);
    await context.close();
  }

  // The dialogs, reached three ways: the New list in English, the page's list in German, the
  // address in Spanish. Their fields and radio buttons named, F1 to their topic in the language.
  // Each dialog's fields in screen order: the class's own data, then the count.
  const dialogs = [{ demo: 'bootstrap', topic: '20083', fields: [/^Your data/, /Resamples/] },
                   { demo: 'randomization', topic: '20085', fields: [/^Your data/, /Shuffles/] }];
  for (const lang of ['en', 'de', 'es']) {
    for (const dl of dialogs) {
      const label = `${dl.demo} in ${lang}`;
      const context = await ctx.browser.createBrowserContext();
      const page = await context.newPage();
      page.on('pageerror', (e) => problems.push('page error: ' + e));
      await page.setViewport({ width: 1400, height: 900 });
      if (lang === 'es') {
        await load(page, ctx, { demo: dl.demo, time: String(kTime), clock: 'virtual', lang });
      } else {
        await load(page, ctx, { time: String(kTime), clock: 'virtual', lang });
        const names = await page.evaluate(() => Module.UTF8ToString(Module._kivo_list()).trim().split('\n').map((l) => l.split('\t')[0]));
        if (!names.includes(dl.demo)) { problems.push(`${label}: not in the program's list`); await context.close(); continue; }
        if (lang === 'en') {
          await page.keyboard.press('Enter');
          await until(page, 0);
          const options = await page.$$eval('#dialog select option', (os) => os.map((o) => o.textContent));
          if (options.length !== names.length) problems.push(`${label}: the New list has ${options.length} rows for ${names.length} types`);
          await page.keyboard.press('Home');
          for (let i = 0; i < names.indexOf(dl.demo); ++i) await page.keyboard.press('ArrowDown');
          await page.keyboard.press('Enter');
        } else {
          const button = await page.$(`#demos button[data-name="${dl.demo}"]`);
          if (!button) { problems.push(`${label}: not in the page's list`); await context.close(); continue; }
          await button.evaluate((b) => b.click());
        }
      }
      await until(page, 0);
      if ((await focused(page)) !== 'in dialog') problems.push(`${label}: its dialog opened without the focus`);
      const cdp = await page.createCDPSession();
      const nodes = (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => !n.ignored);
      const value = (n, k) => (n[k] && n[k].value) || '';
      const fields = nodes.filter((n) => ['textbox', 'textField'].includes(value(n, 'role'))).map((n) => value(n, 'name'));
      const radios = nodes.filter((n) => value(n, 'role') === 'radio').map((n) => value(n, 'name'));
      if (fields.length !== dl.fields.length || fields.some((f) => !f) ||
          (lang === 'en' && dl.fields.some((want, i) => !want.test(fields[i])))) {
        problems.push(`${label}: fields named ${JSON.stringify(fields)}`);
      }
      if (radios.length < 6 || radios.some((n) => !n)) problems.push(`${label}: radio buttons ${JSON.stringify(radios)}`);
      await page.keyboard.press('F1');
      await until(page, 0);
      const help = await page.$eval('#helpframe', (f) => f.getAttribute('src') || '');
      const want = 'help/' + (lang === 'en' ? '' : lang + '/') + dl.topic + '.html';
      if (help !== want) problems.push(`${label}: F1 opened ${JSON.stringify(help)}, not ${want}`);
      else if (!fs.existsSync(path.join(ctx.distDir, want))) problems.push(`${label}: dist/web has no ${want}`);
      if (!(await page.$('#dialog'))) problems.push(`${label}: F1 closed the dialog`);
      await context.close();
    }
  }
  return result('Bootstrap and Randomization Test: list, dialogs, runs, files, words', started, problems);
}

module.exports = {
  keyboard: keyboardOnly, menus: menusOverARun, dialogs, hints: statusHints, address: refusedAddresses,
  accessibility, phone, sharp: sharpness, embed: embedded, settings, link: copyLink, 'one-file': oneFile,
  inference,
};
