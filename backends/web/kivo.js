// The page around the framework: the demonstration list, the canvas, keys and clicks,
// dialogs and message boxes as HTML, the help panel, and the loop that turns the
// framework's loop a slice at a time so the page never blocks.
'use strict';

const ID_START_DEMO = 32775, ID_HELP = 57669, ID_HELP_INDEX = 57666, ID_HELP_USING = 57667;
const IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;
const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);
const canvas = $('view');
const ctx = canvas.getContext('2d');
let image = null;
let running = false;
let lastStep = 0;

// --- The loop ----------------------------------------------------------------------
// A zero delay through a message port: setTimeout(0) would be held back to 4 ms.
const port = new MessageChannel();
let timer = null, soonPending = false;
port.port1.onmessage = () => { soonPending = false; tick(); };
function schedule(ms) {
  if (timer !== null) { clearTimeout(timer); timer = null; }
  if (ms <= 0) {
    if (!soonPending) { soonPending = true; port.port2.postMessage(0); }
  } else {
    timer = setTimeout(() => { timer = null; tick(); }, ms);
  }
}
function tick() {
  lastStep = Module._kivo_step(12);
  if (lastStep >= 0) schedule(lastStep);
}
// Input arrived: the loop turns at once (on the virtual clock, when the page says).
let virtualClock = false;
function wake() { if (!virtualClock) schedule(0); }

// The virtual clock (?clock=virtual): turns the loop, moving the clock to each timer, until
// the clock reaches `until` (a timer due then waits for input given at that moment) or
// nothing is due any more. Returns the clock.
window.kivoRunUntil = (until) => {
  for (;;) {
    const r = Module._kivo_step(0);
    lastStep = r;
    if (r === 0) continue;
    const now = Module._kivo_now();
    if (r > 0 && now + r < until) {
      Module._kivo_advance(now + r);
      continue;
    }
    Module._kivo_advance(until);
    Module._kivo_paint();
    return Module._kivo_now();
  }
};

// --- Called from the framework -----------------------------------------------------
let paintAsked = false;
function kivoPaintSoon() {
  if (paintAsked) return;
  paintAsked = true;
  requestAnimationFrame(() => { paintAsked = false; Module._kivo_paint(); });
}
function kivoShowPicture(ptr, w, h) {
  if (!image || image.width !== w || image.height !== h) image = ctx.createImageData(w, h);
  const src = new Uint32Array(Module.HEAPU32.buffer, ptr, w * h);
  const dst = image.data;
  for (let i = 0, j = 0; i < src.length; ++i, j += 4) {
    const p = src[i];
    dst[j] = (p >>> 16) & 255; dst[j + 1] = (p >>> 8) & 255; dst[j + 2] = p & 255; dst[j + 3] = 255;
  }
  ctx.putImageData(image, 0, 0);
}
function kivoStatus(run) {
  running = !!run;
  $('status').textContent = running ? 'Running — Esc stops, 0 runs the rest at full speed' : 'Ready';
}
function kivoTitle(t) { $('title').textContent = t; }
function kivoShowNothing() {
  ctx.fillStyle = '#c0c0c0';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  $('title').textContent = '';
  $('status').textContent = 'Choose a demonstration';
}

// File > Open: the browser's file chooser; only the name is used, nothing is read.
function kivoChooseFile(extensions) {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = extensions;
  const chosen = (name) => {
    Module.ccall('kivo_open_file', null, ['string'], [name]);
    canvas.focus();
    wake();
  };
  input.onchange = () => chosen(input.files.length ? input.files[0].name : null);
  input.oncancel = () => chosen(null);
  input.click();
}

// Save, Save Picture, Export Data: the bytes the desktop would write, as a download.
function kivoDownload(name, bytes, type) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}
// Copy: the picture and its numbers on the clipboard, where the browser allows it.
function kivoCopy(png, tsv) {
  const refused = (why) => showBox('The browser did not let the page use the clipboard' + (why ? ' (' + why + ')' : '') +
                                   '.\n\nSave Picture and Export Data give the picture and its numbers as files.',
                                   'Copy', 0, () => {});
  if (!navigator.clipboard || !window.ClipboardItem) { refused('not offered on this page'); return; }
  navigator.clipboard.write([new ClipboardItem({ 'image/png': new Blob([png], { type: 'image/png' }),
                                                 'text/plain': new Blob([tsv], { type: 'text/plain' }) })])
    .then(() => { $('status').textContent = 'The picture and its numbers are on the clipboard'; window.kivoCopied = true; },
          (e) => refused(e && e.message));
}
// Print (and its preview, which the browser's print dialog is): the picture under its heading.
function kivoPrint(png, heading) {
  const out = $('printout');
  out.querySelector('pre').textContent = heading;
  const img = out.querySelector('img');
  if (img.src) URL.revokeObjectURL(img.src);
  img.onload = () => { window.kivoPrinted = true; window.print(); };
  img.src = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
}

// --- The menu bar: the framework's menus for the window shown -----------------------
// Windows came or went: the menu bar and the window list are built afresh once the
// framework is done with them.
let framesPending = false;
function kivoFramesChanged() {
  if (framesPending) return;
  framesPending = true;
  setTimeout(() => { framesPending = false; Module._kivo_show_active(); buildMenuBar(); }, 0);
}
function menuData() { return JSON.parse(Module.UTF8ToString(Module._kivo_menu())); }
function closeMenus() {
  for (const p of document.querySelectorAll('.popup')) p.remove();
  for (const s of document.querySelectorAll('#menubar > span')) s.classList.remove('open');
}
function menuText(el, text) {
  // "&New\tCtrl+N": the key beside the command, the access letter underlined.
  const [label, key] = text.split('\t');
  const name = document.createElement('span');
  const m = /&(.)/.exec(label);
  if (m) {
    const u = document.createElement('u');
    u.textContent = m[1];
    name.append(label.slice(0, m.index), u, label.slice(m.index + 2));
  } else {
    name.textContent = label;
  }
  el.append(name);
  if (key) { const k = document.createElement('span'); k.className = 'key'; k.textContent = key; el.append(k); }
}
function buildMenuBar() {
  const data = menuData();
  const bar = $('menubar');
  closeMenus();
  bar.textContent = '';
  data.popups.forEach((popup, i) => {
    const head = document.createElement('span');
    head.setAttribute('role', 'menuitem');
    menuText(head, popup.text);
    head.onmousedown = (ev) => {
      ev.preventDefault();
      // Under a dialog or a message box the menus are out of reach, as on the desktop.
      if ($('dialog') || $('box')) return;
      const wasOpen = head.classList.contains('open');
      closeMenus();
      if (!wasOpen) openPopup(head, i);
    };
    bar.append(head);
  });
  const list = $('windows');
  list.textContent = '';
  for (const w of data.windows) {
    const b = document.createElement('button');
    b.textContent = w.title;
    b.dataset.window = w.id;
    b.classList.toggle('active', w.active);
    b.onclick = () => activate(w.id);
    list.append(b);
  }
}
function activate(id) {
  Module._kivo_activate(id);
  buildMenuBar();
  canvas.focus();
  wake();
}
// The states are asked as the popup opens, as the desktop's command update does.
function openPopup(head, index) {
  const data = menuData();
  const popup = data.popups[index];
  const el = document.createElement('div');
  el.className = 'popup';
  el.setAttribute('role', 'menu');
  el.dataset.index = index;
  el.style.left = head.offsetLeft + 'px';
  const items = popup.items.slice();
  if (popup.windowList && data.windows.length) {
    items.push({ text: '' });
    data.windows.forEach((w, n) => items.push({ text: (n < 9 ? '&' + (n + 1) : n + 1) + ' ' + w.title.replace(/&/g, '&&'),
                                                 window: w.id, enabled: true, checked: w.active }));
  }
  for (const item of items) {
    if (!item.text) { el.append(document.createElement('hr')); continue; }
    const row = document.createElement('div');
    row.setAttribute('role', 'menuitem');
    menuText(row, item.text);
    if (!item.enabled) row.classList.add('disabled');
    if (item.note) row.title = item.note;
    if (item.checked) row.classList.add('checked');
    if (item.command) row.dataset.command = item.command;
    if (item.window) row.dataset.window = item.window;
    row.kivoChoose = () => {
      if (!item.enabled) return;
      closeMenus();
      if (item.window) activate(item.window);
      else { Module._kivo_command(item.command); buildMenuBar(); canvas.focus(); wake(); }
    };
    row.onmouseup = (ev) => { ev.preventDefault(); row.kivoChoose(); };
    // Only a moving mouse takes the highlight: a popup opened by keyboard under a resting
    // pointer keeps its first item.
    row.onmousemove = (ev) => { if (ev.movementX || ev.movementY) highlight(row); };
    el.append(row);
  }
  head.classList.add('open');
  $('menubar').append(el);
  return el;
}
function highlight(row) {
  for (const r of document.querySelectorAll('.popup div.current')) r.classList.remove('current');
  if (row) row.classList.add('current');
}
// The access letter of a menu text ("&Demo": d), lower case.
function accessLetter(el) {
  const u = el.querySelector('u');
  return u ? u.textContent.toLowerCase() : '';
}
// Opens popup `index` by keyboard, its first item highlighted.
function openPopupByKey(index) {
  const heads = document.querySelectorAll('#menubar > span');
  if (heads.length === 0) return;
  index = (index + heads.length) % heads.length;
  closeMenus();
  const el = openPopup(heads[index], index);
  highlight(el.querySelector('div'));
}
document.addEventListener('mousedown', (ev) => { if (!ev.target.closest('#menubar')) closeMenus(); });
// The menus by keyboard, as on the desktop: Alt and a popup's letter opens it; the arrows
// move, Enter or an item's letter chooses, Esc closes.
document.addEventListener('keydown', (ev) => {
  const popup = document.querySelector('.popup');
  if (popup) {
    const rows = [...popup.querySelectorAll('div')];
    const at = rows.findIndex((r) => r.classList.contains('current'));
    const letter = ev.key.length === 1 ? ev.key.toLowerCase() : '';
    if (ev.key === 'Escape') closeMenus();
    else if (ev.key === 'ArrowDown') highlight(rows[(at + 1) % rows.length]);
    else if (ev.key === 'ArrowUp') highlight(rows[(at - 1 + rows.length) % rows.length]);
    else if (ev.key === 'ArrowRight') openPopupByKey(Number(popup.dataset.index) + 1);
    else if (ev.key === 'ArrowLeft') openPopupByKey(Number(popup.dataset.index) - 1);
    else if (ev.key === 'Enter') { if (at >= 0) rows[at].kivoChoose(); }
    else if (letter && rows.some((r) => accessLetter(r) === letter)) rows.find((r) => accessLetter(r) === letter).kivoChoose();
    else if (ev.key !== 'Alt') return;
    ev.preventDefault();
    ev.stopPropagation();
    return;
  }
  if (!ev.altKey || ev.ctrlKey || !/^Key[A-Z]$/.test(ev.code) || $('dialog') || $('box')) return;
  const letter = ev.code.slice(3).toLowerCase();
  const index = [...document.querySelectorAll('#menubar > span')].findIndex((h) => accessLetter(h) === letter);
  if (index < 0) return;
  ev.preventDefault();
  ev.stopPropagation();
  openPopupByKey(index);
}, true);

// Dialog units of the templates' 8-point font, in pixels.
const DLU_X = 1.75, DLU_Y = 1.875;
function kivoShowDialog(json) {
  const form = JSON.parse(json);
  kivoHideDialog();
  const dlg = document.createElement('form');
  dlg.className = 'modal';
  dlg.id = 'dialog';
  dlg.innerHTML = '<div class="caption"></div><div class="body"></div>';
  dlg.querySelector('.caption').textContent = form.caption;
  const body = dlg.querySelector('.body');
  body.style.width = Math.round(form.w * DLU_X) + 'px';
  body.style.height = Math.round(form.h * DLU_Y) + 'px';
  let group = 0, focusEl = null;
  const edits = [];
  for (const c of form.controls) {
    let el;
    const label = c.text.replace(/&(.)/g, '$1');
    if (c.kind === 'edit') {
      // Numbers pasted one a line need an edit of several lines.
      el = document.createElement(c.multiline ? 'textarea' : 'input');
      if (!c.multiline) el.type = 'text';
      el.value = c.text;
      edits.push([c.id, el]);
    } else if (c.kind === 'button' || c.kind === 'default') {
      el = document.createElement('button');
      el.type = c.kind === 'default' ? 'submit' : 'button';
      el.textContent = label;
      el.onclick = (ev) => { ev.preventDefault(); submit(c.id); };
    } else if (c.kind === 'radio' || c.kind === 'check') {
      if (c.kind === 'radio' && c.group) ++group;
      el = document.createElement('label');
      const box = document.createElement('input');
      box.type = c.kind === 'radio' ? 'radio' : 'checkbox';
      box.name = 'g' + group;
      box.checked = c.checked;
      box.onclick = (ev) => { ev.preventDefault(); submit(c.id); };
      el.append(box, ' ' + label);
    } else if (c.kind === 'list') {
      el = document.createElement('select');
      el.size = Math.max(2, c.items.length);
      c.items.forEach((t, i) => { const o = new Option(t, i); o.selected = i === c.selection; el.add(o); });
      el.onchange = () => Module._kivo_dialog_select(c.id, el.selectedIndex);
      el.ondblclick = () => { Module._kivo_dialog_select(c.id, el.selectedIndex); submit(IDOK); };
    } else if (c.kind === 'icon') {
      el = document.createElement('span');
    } else {
      el = document.createElement('span');
      el.textContent = label;
    }
    el.dataset.id = c.id;
    if (!c.enabled) el.disabled = true;
    Object.assign(el.style, { left: c.x * DLU_X + 'px', top: c.y * DLU_Y + 'px',
                              width: c.w * DLU_X + 'px', height: c.h * DLU_Y + 'px' });
    body.append(el);
    if (c.id === form.focus) focusEl = el;
  }
  function submit(id) {
    for (const [eid, el] of edits) Module.ccall('kivo_dialog_text', null, ['number', 'string'], [eid, el.value]);
    Module._kivo_dialog_click(id);
    wake();
  }
  dlg.onsubmit = (ev) => { ev.preventDefault(); submit(IDOK); };
  dlg.onkeydown = (ev) => { if (ev.key === 'Escape') { ev.preventDefault(); submit(IDCANCEL); } };
  $('area').append(dlg);
  // The refused entry (the framework says why in a message box) gets the focus, selected.
  dialogFocus = () => { if (focusEl) { focusEl.focus(); if (focusEl.select) focusEl.select(); } };
  setTimeout(dialogFocus, 0);
}
let dialogFocus = () => {};
function kivoHideDialog() { const d = $('dialog'); if (d) d.remove(); }

function kivoShowBox(text, caption, type) {
  showBox(text, caption, type, (r) => { Module._kivo_box_answer(r); wake(); });
}
function showBox(text, caption, type, done) {
  const box = document.createElement('div');
  box.className = 'modal';
  box.id = 'box';
  box.style.zIndex = 10;
  box.innerHTML = '<div class="caption"></div><div class="body"></div><div class="buttons"></div>';
  box.querySelector('.caption').textContent = caption || 'Kivo';
  box.querySelector('.body').textContent = text;
  const kinds = (type & 15) === 4 ? [['Yes', IDYES], ['No', IDNO]]
              : (type & 15) === 1 ? [['OK', IDOK], ['Cancel', IDCANCEL]] : [['OK', IDOK]];
  for (const [t, r] of kinds) {
    const b = document.createElement('button');
    b.textContent = t;
    b.onclick = () => { box.remove(); done(r); if ($('dialog')) dialogFocus(); else canvas.focus(); };
    box.querySelector('.buttons').append(b);
  }
  $('area').append(box);
  box.querySelector('button').focus();
}

function kivoShowHelp(page) {
  $('help').classList.add('open');
  $('helpframe').src = 'help/' + page + '.html';
}
$('helpframe').onload = () => {
  const doc = $('helpframe').contentDocument;
  if (!doc) return;
  // A missing topic says so, as the desktop's help does.
  if (!doc.body || /404|not found/i.test(doc.title)) {
    doc.body.innerHTML = '<p>There is no help topic for this item.</p>';
  }
  // "context:0x20087" names a topic by its number.
  for (const a of doc.querySelectorAll('a[href^="context:"]')) {
    a.href = Number(a.getAttribute('href').slice(8)).toString(16) + '.html';
  }
};
$('helpclose').onclick = () => $('help').classList.remove('open');
$('helpindex').onclick = () => kivoShowHelp('index');
$('helpusing').onclick = () => kivoShowHelp('using');

// --- Input -------------------------------------------------------------------------
function mods(ev) { return (ev.shiftKey ? 0x1000 : 0) | (ev.ctrlKey ? 0x2000 : 0) | (ev.altKey ? 0x4000 : 0); }
function onKey(ev, down) {
  if ($('dialog') || $('box')) return;
  // The program names the key (web_platform.cpp); one it does not take stays the browser's.
  const typedDigit = /^\d$/.test(ev.key) ? 1 : 0;
  const taken = Module.ccall('kivo_key', 'number', ['string', 'number', 'number', 'number'],
                             [ev.code, typedDigit, down ? 1 : 0, mods(ev)]);
  if (!taken) return;
  ev.preventDefault();
  wake();
}
canvas.addEventListener('keydown', (ev) => onKey(ev, true));
canvas.addEventListener('keyup', (ev) => onKey(ev, false));
function onMouse(ev, down) {
  if (ev.button !== 0 && ev.button !== 2) return;
  canvas.focus();
  ev.preventDefault();
  Module._kivo_mouse(ev.button, down ? 1 : 0, ev.offsetX, ev.offsetY, mods(ev));
  wake();
}
canvas.addEventListener('mousedown', (ev) => onMouse(ev, true));
canvas.addEventListener('mouseup', (ev) => onMouse(ev, false));
canvas.addEventListener('contextmenu', (ev) => ev.preventDefault());
$('start').onclick = () => { Module._kivo_command(ID_START_DEMO); canvas.focus(); wake(); };
$('helpkey').onclick = () => { Module._kivo_command(ID_HELP); wake(); };
$('index').onclick = () => { Module._kivo_command(ID_HELP_INDEX); wake(); };

// --- The demonstrations ------------------------------------------------------------
// One more window beside those open, as New does.
function openAnother(name) {
  if (!Module.ccall('kivo_open_another', 'number', ['string'], [name])) return;
  canvas.focus();
  wake();
}
// A fresh program, with the demonstration of the address in the only window.
function open(name, fromAddress) {
  kivoHideDialog();
  const box = $('box');
  if (box) box.remove();
  Module._kivo_start(params.has('time') ? Number(params.get('time')) : Math.floor(Date.now() / 1000));
  virtualClock = params.get('clock') === 'virtual';
  if (virtualClock) Module._kivo_virtual_clock();
  if (fromAddress) {
    // Settings in the address answer the first dialog with OK, as the render tool's --set.
    let answered = params.get('ok') === '1';
    for (const [k, v] of params) {
      if (k.startsWith('m_')) {
        Module.ccall('kivo_answer_first_dialog', null, ['string', 'string'], [k, v]);
        answered = false;
      }
    }
    if (answered) Module.ccall('kivo_answer_first_dialog', null, ['string', 'string'], ['', '']);
    for (const a of (params.get('answer') || '').split(',').filter(Boolean)) Module._kivo_answer_box(a === 'yes' ? 1 : 0);
  }
  if (!Module.ccall('kivo_open', 'number', ['string'], [name])) return;
  canvas.focus();
  wake();
}

// For tests and the curious: the demonstration has finished and nothing is pending.
window.kivoIdle = () => lastStep !== 0 && Module._kivo_idle() === 1;
window.kivoReady = false;

var Module = {
  locateFile: (path) => path,
  onRuntimeInitialized() {
    const names = Module.UTF8ToString(Module._kivo_list()).trim().split('\n').map((l) => l.split('\t'));
    for (const [name, title] of names) {
      const b = document.createElement('button');
      b.textContent = title;
      b.dataset.name = name;
      b.onclick = () => openAnother(name);
      $('demos').append(b);
    }
    $('status').textContent = 'Choose a demonstration';
    if (!params.has('demo')) {
      Module._kivo_start(params.has('time') ? Number(params.get('time')) : Math.floor(Date.now() / 1000));
      virtualClock = params.get('clock') === 'virtual';
      if (virtualClock) Module._kivo_virtual_clock();
    }
    buildMenuBar();
    window.kivoReadyAt = performance.now();
    window.kivoReady = true;
    if (params.has('demo')) open(params.get('demo'), true);
  },
};
