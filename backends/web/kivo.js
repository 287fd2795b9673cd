// The page around the framework: the demonstration list, the canvas, keys and clicks,
// dialogs and message boxes as HTML, the help panel, and the loop that turns the
// framework's loop a slice at a time so the page never blocks.
'use strict';

const ID_FILE_NEW = 57600, ID_SAVE_PICTURE = 32776, ID_START_DEMO = 32775, ID_HELP = 57669, ID_HELP_INDEX = 57666, ID_HELP_USING = 57667;
// The settings the View menu turns on and off: High Contrast, Teaching Aids, Fixed Scale.
const ID_HIGH_CONTRAST = 32778, ID_TEACHING_AIDS = 32780, ID_FIXED_SCALE = 32784;
const CHECKABLE = new Set([ID_HIGH_CONTRAST, ID_TEACHING_AIDS, ID_FIXED_SCALE]);
const IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;
const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);
// On a course page (embed=1): one demonstration, no list or menus, fitted to its frame.
const embed = params.get('embed') === '1';
if (embed) document.body.classList.add('embed');
const canvas = $('view');
const ctx = canvas.getContext('2d');
let image = null;
let running = false;
let lastStep = 0;

// --- The page's own words ---------------------------------------------------------
// The program's texts come from its catalogues; these are the page's, around them.
const PAGE_TEXTS = {
  de: {
    'Kivo demonstrations': 'Kivo-Demonstrationen', 'Open windows': 'Offene Fenster', 'Demonstrations': 'Demonstrationen',
    'Start Demo': 'Demo starten', 'Help (F1)': 'Hilfe (F1)', 'Help Index': 'Hilfeindex', 'Language': 'Sprache',
    'Close': 'Schließen', 'Index': 'Index', 'Using Help': 'Hilfe verwenden', 'Help': 'Hilfe',
    'Kivo: statistics you can watch': 'Kivo: Statistik zum Zusehen',
    'Kivo shows how samples, means, spinners, tests and correlations behave, by drawing them step by step. Choose a demonstration from the list or from Demo, New (Ctrl+N); the keys each one understands are in the line at the bottom, and F1 opens its help.':
      'Kivo zeigt, wie sich Stichproben, Mittelwerte, Glücksräder, Tests und Korrelationen verhalten, indem es sie Schritt für Schritt zeichnet. Wählen Sie eine Demonstration aus der Liste oder unter Demo, Neu (Strg+N); welche Tasten sie versteht, steht in der Zeile unten, und F1 öffnet ihre Hilfe.',
    'New to Kivo? The Introduction says what each demonstration shows and how to use it.':
      'Neu bei Kivo? Die Einführung sagt, was jede Demonstration zeigt und wie man sie bedient.',
    'Read the Introduction': 'Einführung lesen', 'Choose a demonstration': 'Demonstration wählen',
    'No demonstration is open': 'Keine Demonstration ist offen', 'Keys': 'Tasten', 'Menus': 'Menüs',
    'Stop (Esc)': 'Anhalten (Esc)', 'One step (Num Lock)': 'Ein Schritt (Num)', 'Full speed (0)': 'Volle Geschwindigkeit (0)', 'Step': 'Schritt',
    'Copy &Link': '&Link kopieren', 'Yes': 'Ja', 'No': 'Nein', 'OK': 'OK', 'Cancel': 'Abbrechen',
    'The address was refused: ': 'Die Adresse wurde abgelehnt: ',
    'The link to this run is on the clipboard': 'Der Link zu diesem Lauf ist in der Zwischenablage',
    'The browser did not let the page use the clipboard. The address of this run:': 'Der Browser ließ die Seite nicht an die Zwischenablage. Die Adresse dieses Laufs:',
    'There is no help topic for this item.': 'Zu diesem Punkt gibt es kein Hilfethema.',
  },
  es: {
    'Kivo demonstrations': 'Demostraciones de Kivo', 'Open windows': 'Ventanas abiertas', 'Demonstrations': 'Demostraciones',
    'Start Demo': 'Iniciar demo', 'Help (F1)': 'Ayuda (F1)', 'Help Index': 'Índice de la ayuda', 'Language': 'Idioma',
    'Close': 'Cerrar', 'Index': 'Índice', 'Using Help': 'Uso de la ayuda', 'Help': 'Ayuda',
    'Kivo: statistics you can watch': 'Kivo: estadística que se ve',
    'Kivo shows how samples, means, spinners, tests and correlations behave, by drawing them step by step. Choose a demonstration from the list or from Demo, New (Ctrl+N); the keys each one understands are in the line at the bottom, and F1 opens its help.':
      'Kivo muestra cómo se comportan las muestras, las medias, las ruletas, los contrastes y las correlaciones dibujándolos paso a paso. Elija una demostración de la lista o en Demo, Nuevo (Ctrl+N); las teclas que entiende cada una están en la línea de abajo, y F1 abre su ayuda.',
    'New to Kivo? The Introduction says what each demonstration shows and how to use it.':
      '¿Es nuevo en Kivo? La introducción dice qué muestra cada demostración y cómo usarla.',
    'Read the Introduction': 'Leer la introducción', 'Choose a demonstration': 'Elegir una demostración',
    'No demonstration is open': 'No hay ninguna demostración abierta', 'Keys': 'Teclas', 'Menus': 'Menús',
    'Stop (Esc)': 'Detener (Esc)', 'One step (Num Lock)': 'Un paso (Bloq Num)', 'Full speed (0)': 'Máxima velocidad (0)', 'Step': 'Paso',
    'Copy &Link': 'Copiar en&lace', 'Yes': 'Sí', 'No': 'No', 'OK': 'Aceptar', 'Cancel': 'Cancelar',
    'The address was refused: ': 'Se rechazó la dirección: ',
    'The link to this run is on the clipboard': 'El enlace a esta ejecución está en el portapapeles',
    'The browser did not let the page use the clipboard. The address of this run:': 'El navegador no dejó a la página usar el portapapeles. La dirección de esta ejecución:',
    'There is no help topic for this item.': 'No hay ningún tema de ayuda para este elemento.',
  },
};
let pageLanguage = 'en';
function T(text) { return (PAGE_TEXTS[pageLanguage] || {})[text] || text; }
// The page's fixed texts (data-t) and accessible names (data-t-label) in the language.
function translatePage() {
  for (const el of document.querySelectorAll('[data-t]')) {
    el.dataset.t = el.dataset.t || el.textContent;
    el.textContent = T(el.dataset.t);
  }
  for (const el of document.querySelectorAll('[data-t-label]')) el.setAttribute('aria-label', T(el.dataset.tLabel));
}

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

// The virtual clock until nothing can happen any more but by input, however long the run:
// for up to `budgetMs` of real time a call. True once there.
window.kivoRunToIdle = (budgetMs) => {
  const end = performance.now() + budgetMs;
  while (performance.now() < end) {
    const r = Module._kivo_step(0);
    lastStep = r;
    if (r === 0) continue;
    if (r > 0) { Module._kivo_advance(Module._kivo_now() + r); continue; }
    Module._kivo_paint();
    return true;
  }
  Module._kivo_paint();
  return false;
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
// The status line gives the keys the window shown understands now, as the desktop's does;
// the canvas's accessible name is the picture in words. Both are asked a few times a second
// at most, not at every frame of a run.
let wordsPending = false, wordsAt = -1e9;
function kivoStatus(run) {
  running = !!run;
  if (wordsPending) return;
  // At once when the last update is a while ago, else once the while is over.
  const wait = Math.max(0, wordsAt + 150 - performance.now());
  // Never from inside the program's own call (a dialog shown in a turn): just after it.
  wordsPending = true;
  if (wait === 0) queueMicrotask(updateWords);
  else setTimeout(updateWords, wait);
}
function updateWords() {
  wordsPending = false;
  wordsAt = performance.now();
  if (!window.kivoReady) return;
  const hint = Module.UTF8ToString(Module._kivo_key_hint(modalOpen() ? 1 : 0));
  if ($('status').textContent !== hint) $('status').textContent = hint;
  const words = Module.UTF8ToString(Module._kivo_description());
  const name = words || $('title').textContent || 'Kivo';
  if (canvas.getAttribute('aria-label') !== name) canvas.setAttribute('aria-label', name);
}
window.kivoUpdateWords = updateWords;
// What a screen reader should hear as it happens, wherever the focus is: a polite live
// region, the newest text replacing one not yet spoken; a text shown in passing (a run's
// formula lines) gives way to one that matters for a second and a half, on the page's clock.
let announcedAt = -1e9;
let announceNext = '', announceTimer = 0;
window.kivoAnnounced = [];
function kivoAnnounce(text, passing) {
  const now = performance.now();
  if (passing && now - announcedAt < 1500) return;
  if (!passing) announcedAt = now;
  // For tests and the curious: the texts given to the live region, the last hundred.
  window.kivoAnnounced.push(text);
  if (window.kivoAnnounced.length > 100) window.kivoAnnounced.shift();
  // The region is emptied, then given the newest text a moment later: one timer however
  // many texts come meanwhile (a run's formula lines come thousands a second).
  announceNext = text;
  if (announceTimer) return;
  $('announce').textContent = '';
  announceTimer = setTimeout(() => {
    announceTimer = 0;
    $('announce').textContent = announceNext;
  }, 50);
}
// A dialog or a message box is up: the rest of the page is out of reach, as on the desktop.
function modalOpen() { return !!($('dialog') || $('box')); }
function modalChanged() {
  const open = modalOpen();
  for (const id of ['list', 'menubar', 'bar', 'view', 'touch']) { const el = $(id); if (el) el.inert = open; }
  if (open) closeMenus();
  kivoStatus(running);
}
// A window or a dialog came: the first screen has done its work.
function leaveFirstScreen() { document.body.classList.remove('first'); }
function kivoTitle(t) { $('title').textContent = t; if (t) leaveFirstScreen(); }
function kivoShowNothing() {
  ctx.fillStyle = '#c0c0c0';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  $('title').textContent = '';
  $('status').textContent = T('Choose a demonstration');
  canvas.setAttribute('aria-label', T('No demonstration is open'));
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
  const hadFocus = !!document.activeElement && !!document.activeElement.closest('.popup');
  for (const p of document.querySelectorAll('.popup')) p.remove();
  for (const s of document.querySelectorAll('#menubar > span')) { s.classList.remove('open'); s.setAttribute('aria-expanded', 'false'); }
  // A menu closed by keyboard gives the focus back to the picture.
  if (hadFocus && !modalOpen()) canvas.focus();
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
    head.setAttribute('aria-haspopup', 'menu');
    head.setAttribute('aria-expanded', 'false');
    head.tabIndex = -1;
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
  if (window.kivoReady) keepSettings();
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
  if (modalOpen()) return;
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
  // The page's own Copy Link, after Save Picture on the menu that has it.
  const at = items.findIndex((i) => i.command === ID_SAVE_PICTURE);
  if (at >= 0) items.splice(at + 1, 0, { text: T('Copy &Link'), enabled: !!JSON.parse(Module.UTF8ToString(Module._kivo_link())).demo, page: copyLink });
  if (popup.windowList && data.windows.length) {
    items.push({ text: '' });
    data.windows.forEach((w, n) => items.push({ text: (n < 9 ? '&' + (n + 1) : n + 1) + ' ' + w.title.replace(/&/g, '&&'),
                                                 window: w.id, enabled: true, checked: w.active }));
  }
  for (const item of items) {
    if (!item.text) { el.append(document.createElement('hr')); continue; }
    const row = document.createElement('div');
    row.setAttribute('role', item.window || item.checked || CHECKABLE.has(item.command) ? 'menuitemcheckbox' : 'menuitem');
    if (row.getAttribute('role') === 'menuitemcheckbox') row.setAttribute('aria-checked', item.checked ? 'true' : 'false');
    row.tabIndex = -1;
    menuText(row, item.text);
    if (!item.enabled) { row.classList.add('disabled'); row.setAttribute('aria-disabled', 'true'); }
    if (item.note) row.title = item.note;
    if (item.checked) row.classList.add('checked');
    if (item.command) row.dataset.command = item.command;
    if (item.window) row.dataset.window = item.window;
    row.kivoChoose = () => {
      if (!item.enabled) return;
      closeMenus();
      if (item.window) activate(item.window);
      else if (item.page) { canvas.focus(); item.page(); }
      else { Module._kivo_command(item.command); keepSettings(); buildMenuBar(); canvas.focus(); wake(); }
    };
    row.onmouseup = (ev) => { ev.preventDefault(); row.kivoChoose(); };
    // Only a moving mouse takes the highlight: a popup opened by keyboard under a resting
    // pointer keeps its first item.
    row.onmousemove = (ev) => { if (ev.movementX || ev.movementY) highlight(row); };
    el.append(row);
  }
  head.classList.add('open');
  head.setAttribute('aria-expanded', 'true');
  el.setAttribute('aria-label', head.textContent);
  $('menubar').append(el);
  return el;
}
// The highlighted item has the focus too, so a screen reader says it.
function highlight(row) {
  for (const r of document.querySelectorAll('.popup div.current')) r.classList.remove('current');
  if (row) { row.classList.add('current'); row.focus({ preventScroll: true }); }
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
// What Tab may reach in a dialog or message box, in the order on screen.
function focusables(root) {
  return [...root.querySelectorAll('input, button, select')].filter((e) => !e.disabled &&
    !(e.type === 'radio' && !e.checked && root.querySelector(`input[type=radio][name="${e.name}"]:checked`)));
}
// Tab and Shift+Tab go round inside the dialog, as on the desktop.
function keepTab(ev, root) {
  if (ev.key !== 'Tab') return;
  const all = focusables(root);
  if (all.length === 0) return;
  const at = all.indexOf(document.activeElement);
  const next = ev.shiftKey ? (at <= 0 ? all.length - 1 : at - 1) : (at + 1) % all.length;
  ev.preventDefault();
  all[next].focus();
}
// The control a static text names: an edit or list beside it on its line, or just under it.
function labelTargets(controls) {
  const named = new Map();
  const fields = controls.filter((c) => c.kind === 'edit' || c.kind === 'list');
  for (const f of fields) {
    let best = null, bestScore = Infinity;
    for (const c of controls) {
      if (c.kind !== 'static' || !c.text.trim()) continue;
      const sameLine = c.y < f.y + f.h && f.y < c.y + c.h && c.x + c.w <= f.x + 4;
      const above = c.y + c.h <= f.y + 4 && f.y - (c.y + c.h) < 14 && c.x < f.x + f.w && f.x < c.x + c.w;
      // Beside it: the nearest, its middle nearest the field's; else just above it.
      const middles = Math.abs(c.y + c.h / 2 - (f.y + f.h / 2));
      // A range in brackets names a field only when no words do.
      const range = /^\(/.test(c.text.trim()) ? 5000 : 0;
      const score = range + (sameLine ? f.x - (c.x + c.w) + 4 * middles : above ? 1000 + f.y - c.y : Infinity);
      if (score < bestScore) { best = c; bestScore = score; }
    }
    if (!best) continue;
    // A range written under the label ("(1000-50000)") is part of it.
    const under = controls.find((c) => c.kind === 'static' && c !== best && /^\(/.test(c.text.trim()) &&
      c.y >= best.y + best.h - 2 && c.y - (best.y + best.h) < 6 && c.x < best.x + best.w && best.x < c.x + c.w);
    named.set(f.index, under ? [best.index, under.index] : [best.index]);
  }
  return named;
}
let dialogSerial = 0;
function kivoShowDialog(json) {
  const form = JSON.parse(json);
  leaveFirstScreen();
  const old = $('dialog');
  // The same dialog shown again (a click changed it): the focus stays where it was.
  const keepFocus = old && old.contains(document.activeElement) ? document.activeElement.closest('[data-id]') : null;
  const keepId = keepFocus ? Number(keepFocus.dataset.id) : null;
  if (old) old.remove();
  const serial = ++dialogSerial;
  const dlg = document.createElement('form');
  dlg.className = 'modal';
  dlg.id = 'dialog';
  dlg.setAttribute('role', 'dialog');
  dlg.setAttribute('aria-modal', 'true');
  dlg.setAttribute('aria-labelledby', 'dialog-caption');
  dlg.innerHTML = '<div class="caption" id="dialog-caption"></div><div class="body"></div>';
  dlg.querySelector('.caption').textContent = form.caption;
  const body = dlg.querySelector('.body');
  body.style.width = Math.round(form.w * DLU_X) + 'px';
  body.style.height = Math.round(form.h * DLU_Y) + 'px';
  dlg.style.setProperty('--dialog-w', Math.round(form.w * DLU_X) + 'px');
  dlg.style.setProperty('--dialog-h', Math.round(form.h * DLU_Y) + 'px');
  let group = 0, focusEl = null, keepEl = null, firstEl = null;
  const edits = [];
  // Groups are counted in the template's order; the page then takes the order on screen.
  for (const c of form.controls) {
    if (c.kind === 'radio' && c.group) ++group;
    c.radioGroup = group;
  }
  // The order on screen, top to bottom and left to right, a radio group kept together where
  // its first button stands.
  form.controls.forEach((c, i) => { c.index = i; });
  const groupAt = new Map();
  for (const c of form.controls) if (c.kind === 'radio' && !groupAt.has(c.radioGroup)) groupAt.set(c.radioGroup, c);
  const place = (c) => (c.kind === 'radio' ? groupAt.get(c.radioGroup) : c);
  const controls = form.controls.slice().sort((a, b) => {
    const pa = place(a), pb = place(b);
    if (pa !== pb) return Math.abs(pa.y - pb.y) < 4 ? pa.x - pb.x : pa.y - pb.y;
    return a.index - b.index;
  });
  const labels = labelTargets(controls);
  // The first field on screen takes the focus (a button only where there is none), so that
  // Tab goes on from there in the order on screen.
  const takesFocus = (c) => c.enabled && (c.kind !== 'radio' || c.checked);
  const first = controls.find((c) => takesFocus(c) && ['edit', 'list', 'radio', 'check'].includes(c.kind)) ||
                controls.find((c) => takesFocus(c) && ['default', 'button'].includes(c.kind));
  const firstId = first ? first.id : null;
  for (const c of controls) {
    let el;
    const label = c.text.replace(/&(.)/g, '$1');
    if (c.kind === 'edit') {
      // Numbers pasted one a line need an edit of several lines.
      el = document.createElement(c.multiline ? 'textarea' : 'input');
      if (!c.multiline) el.type = 'text';
      el.value = c.text;
      el.inputMode = 'decimal';
      edits.push([c.id, el]);
    } else if (c.kind === 'button' || c.kind === 'default') {
      el = document.createElement('button');
      el.type = c.kind === 'default' ? 'submit' : 'button';
      el.textContent = label;
      el.onclick = (ev) => { ev.preventDefault(); submit(c.id); };
    } else if (c.kind === 'radio' || c.kind === 'check') {
      el = document.createElement('label');
      const box = document.createElement('input');
      box.type = c.kind === 'radio' ? 'radio' : 'checkbox';
      box.name = 'g' + c.radioGroup;
      box.checked = c.checked;
      box.dataset.id = c.id;
      box.onclick = (ev) => { ev.preventDefault(); submit(c.id); };
      if (!c.enabled) box.disabled = true;
      el.append(box, ' ' + label);
    } else if (c.kind === 'list') {
      el = document.createElement('select');
      el.size = Math.max(2, c.items.length);
      c.items.forEach((t, i) => { const o = new Option(t, i); o.selected = i === c.selection; el.add(o); });
      el.onchange = () => Module._kivo_dialog_select(c.id, el.selectedIndex);
      el.ondblclick = () => { Module._kivo_dialog_select(c.id, el.selectedIndex); submit(IDOK); };
    } else if (c.kind === 'icon') {
      el = document.createElement('span');
      el.setAttribute('aria-hidden', 'true');
    } else {
      el = document.createElement('span');
      el.textContent = label;
    }
    el.dataset.id = c.id;
    el.id = `d${serial}-${c.index}`;
    if (labels.has(c.index)) el.setAttribute('aria-labelledby', labels.get(c.index).map((i) => `d${serial}-${i}`).join(' '));
    if (!c.enabled) el.disabled = true;
    Object.assign(el.style, { left: c.x * DLU_X + 'px', top: c.y * DLU_Y + 'px',
                              width: c.w * DLU_X + 'px', height: c.h * DLU_Y + 'px' });
    body.append(el);
    const target = el.tagName === 'LABEL' ? el.querySelector('input') : el;
    if (c.id === form.focus) focusEl = target;
    if (c.id === firstId) firstEl = target;
    if (c.id === keepId) keepEl = target;
  }
  function submit(id) {
    for (const [eid, el] of edits) Module.ccall('kivo_dialog_text', null, ['number', 'string'], [eid, el.value]);
    Module._kivo_dialog_click(id);
    wake();
  }
  dlg.onsubmit = (ev) => { ev.preventDefault(); submit(IDOK); };
  dlg.onkeydown = (ev) => {
    if (ev.key === 'Escape') { ev.preventDefault(); submit(IDCANCEL); }
    // Enter in a list chooses its row, as the desktop's default button does.
    else if (ev.key === 'Enter' && ev.target.tagName === 'SELECT') {
      ev.preventDefault();
      Module._kivo_dialog_select(Number(ev.target.dataset.id), ev.target.selectedIndex);
      submit(IDOK);
    }
    // F1 opens the dialog's own help topic, as on the desktop.
    else if (ev.key === 'F1') { ev.preventDefault(); submit(ID_HELP); }
    else keepTab(ev, dlg);
  };
  if ($('box')) dlg.inert = true;
  $('area').append(dlg);
  fitModal(dlg);
  // The refused entry (the framework says why in a message box) gets the focus, selected;
  // else the field the dialog names, else its first.
  dialogFocus = () => {
    if (!dlg.isConnected) return;
    const el = keepEl || focusEl || firstEl || focusables(dlg)[0];
    if (!el) return;
    el.focus();
    if (el.select && !keepEl) el.select();
  };
  modalChanged();
  if (!$('box')) dialogFocus();
}
let dialogFocus = () => {};
// The focus goes back to the picture once nothing modal is left, so its keys work at once.
function afterModal() {
  modalChanged();
  if ($('box')) $('box').querySelector('button').focus();
  else if ($('dialog')) dialogFocus();
  else if (!document.body.classList.contains('first')) canvas.focus();
}
function kivoHideDialog() {
  const d = $('dialog');
  if (!d) return;
  d.remove();
  afterModal();
}
// A dialog or message box larger than the space it is shown in is scaled down to fit.
function fitModal(el) {
  el.style.transform = '';
  const area = $('area').getBoundingClientRect();
  const r = el.getBoundingClientRect();
  const k = Math.min(1, (Math.min(area.right, window.innerWidth) - r.left - 4) / r.width,
                     (window.innerHeight - r.top - 4) / r.height);
  el.classList.toggle('fitted', k < 1);
  if (k < 1) el.style.transform = `scale(${k})`;
}

function kivoShowBox(text, caption, type) {
  showBox(text, caption, type, (r) => { Module._kivo_box_answer(r); wake(); });
}
function showBox(text, caption, type, done) {
  const box = document.createElement('div');
  box.className = 'modal';
  box.id = 'box';
  box.style.zIndex = 10;
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-labelledby', 'box-caption');
  box.setAttribute('aria-describedby', 'box-text');
  box.innerHTML = '<div class="caption" id="box-caption"></div><div class="body" id="box-text"></div><div class="buttons"></div>';
  box.querySelector('.caption').textContent = caption || 'Kivo';
  box.querySelector('.body').textContent = text;
  const kinds = ((type & 15) === 4 ? [['Yes', IDYES], ['No', IDNO]]
              : (type & 15) === 1 ? [['OK', IDOK], ['Cancel', IDCANCEL]] : [['OK', IDOK]]).map(([t, r]) => [T(t), r]);
  if ($('dialog')) $('dialog').inert = true;
  for (const [t, r] of kinds) {
    const b = document.createElement('button');
    b.textContent = t;
    b.onclick = () => { box.remove(); if ($('dialog')) $('dialog').inert = false; done(r); afterModal(); };
    box.querySelector('.buttons').append(b);
  }
  box.onkeydown = (ev) => {
    if (ev.key === 'Escape' && kinds.length === 1) { ev.preventDefault(); box.querySelector('button').click(); }
    else keepTab(ev, box);
  };
  $('area').append(box);
  fitModal(box);
  modalChanged();
  box.querySelector('button').focus();
}
// Settings in the address that do not fit: refused in the render tool's words, the dialog
// left open with what it had.
function kivoAddressRefused(why) {
  window.kivoAddressProblem = why;
  showBox(T('The address was refused: ') + why, 'Kivo', 0, () => {});
}

function kivoShowHelp(page) {
  $('help').classList.add('open');
  // The topics in the page's language, where the help has them.
  $('helpframe').src = 'help/' + (pageLanguage === 'en' ? '' : pageLanguage + '/') + page + '.html';
}
$('helpframe').onload = () => {
  const doc = $('helpframe').contentDocument;
  if (!doc) return;
  // A missing topic says so, as the desktop's help does.
  if (!doc.body || /404|not found/i.test(doc.title)) {
    doc.body.innerHTML = '<p></p>';
    doc.body.firstChild.textContent = T('There is no help topic for this item.');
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
// The keys whose press went to the demonstration: only their release follows it, as on the
// desktop. A release whose press chose a menu item or closed a dialog stays the page's.
const held = new Set();
function onKey(ev, down) {
  if (modalOpen()) return;
  if (!down && !held.has(ev.code)) return;
  // The program names the key (web_platform.cpp); one it does not take stays the browser's.
  const typedDigit = /^\d$/.test(ev.key) ? 1 : 0;
  const taken = Module.ccall('kivo_key', 'number', ['string', 'number', 'number', 'number'],
                             [ev.code, typedDigit, down ? 1 : 0, mods(ev)]);
  if (!taken) return;
  if (down) held.add(ev.code); else held.delete(ev.code);
  ev.preventDefault();
  wake();
}
canvas.addEventListener('keydown', (ev) => onKey(ev, true));
canvas.addEventListener('keyup', (ev) => onKey(ev, false));
// A key held as the focus goes elsewhere is released there.
canvas.addEventListener('blur', () => held.clear());
// A point on the canvas as seen (it may be scaled to fit) in the canvas's own pixels.
function canvasPoint(ev) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor((ev.clientX - r.left) * canvas.width / r.width), Math.floor((ev.clientY - r.top) * canvas.height / r.height)];
}
function onMouse(ev, down) {
  if (ev.button !== 0 && ev.button !== 2) return;
  canvas.focus();
  ev.preventDefault();
  const [x, y] = canvasPoint(ev);
  Module._kivo_mouse(ev.button, down ? 1 : 0, x, y, mods(ev));
  wake();
}
// A key pressed and released from the page's own buttons or a tap.
function pressKey(code, typedDigit) {
  for (const down of [1, 0]) Module.ccall('kivo_key', 'number', ['string', 'number', 'number', 'number'], [code, typedDigit, down, 0]);
  wake();
}
// A tap on the picture where the demonstration waits for any key (a spinner, a drill, the
// next sample) is that key; elsewhere it is a click.
canvas.addEventListener('touchend', (ev) => {
  if (modalOpen() || !Module._kivo_waits_for_key()) return;
  ev.preventDefault();
  canvas.focus();
  pressKey('Space', 0);
});
for (const b of document.querySelectorAll('#touch button')) {
  b.onclick = () => { if (!modalOpen()) { pressKey(b.dataset.key, b.dataset.digit ? 1 : 0); canvas.focus(); } };
}

// --- The picture fitted to its space ------------------------------------------------
// As large as the space allows, keeping its shape: whole device pixels for every picture
// pixel where there is room (sharp at any devicePixelRatio), smoothed only where the picture
// must shrink below one device pixel each.
function fitCanvas() {
  const area = $('area');
  const aw = area.clientWidth, ah = area.clientHeight;
  if (!aw || !ah) return;
  const dpr = window.devicePixelRatio || 1;
  const s = Math.min(aw / canvas.width, ah / canvas.height);
  const whole = Math.floor(s * dpr);
  const cssWidth = whole >= 1 ? canvas.width * whole / dpr : canvas.width * s;
  // On a course page the picture stands in the middle of its frame, on whole pixels.
  canvas.style.marginLeft = embed ? Math.floor((aw - cssWidth) / 2) + 'px' : '';
  canvas.style.width = cssWidth + 'px';
  canvas.style.height = cssWidth * canvas.height / canvas.width + 'px';
  canvas.classList.toggle('shrunk', whole < 1);
  for (const m of document.querySelectorAll('.modal')) fitModal(m);
}
new ResizeObserver(fitCanvas).observe($('area'));
window.addEventListener('resize', fitCanvas);
matchMedia('(pointer: coarse)').addEventListener('change', showTouch);
function showTouch() {
  document.body.classList.toggle('touch', params.get('touch') === '1' || matchMedia('(pointer: coarse)').matches);
}
showTouch();
// On a phone the list folds away behind its button.
$('listtoggle').onclick = () => {
  const open = document.body.classList.toggle('listopen');
  $('listtoggle').setAttribute('aria-expanded', String(open));
  if (open) $('demos').querySelector('button').focus();
};
$('demos').addEventListener('click', () => { document.body.classList.remove('listopen'); $('listtoggle').setAttribute('aria-expanded', 'false'); });
canvas.addEventListener('mousedown', (ev) => onMouse(ev, true));
canvas.addEventListener('mouseup', (ev) => onMouse(ev, false));
// A long press on a touch screen is the right button (Correlation asks how many pairs).
let lastPointer = 'mouse';
canvas.addEventListener('pointerdown', (ev) => { lastPointer = ev.pointerType; });
canvas.addEventListener('contextmenu', (ev) => {
  ev.preventDefault();
  if (lastPointer !== 'touch' || modalOpen()) return;
  const [x, y] = canvasPoint(ev);
  for (const down of [1, 0]) Module._kivo_mouse(2, down, x, y, 0);
  wake();
});
$('start').onclick = () => { Module._kivo_command(ID_START_DEMO); canvas.focus(); wake(); };
$('helpkey').onclick = () => { Module._kivo_command(ID_HELP); wake(); };
$('index').onclick = () => { Module._kivo_command(ID_HELP_INDEX); wake(); };

// --- The demonstrations ------------------------------------------------------------
// One more window beside those open, as New does.
function openAnother(name) {
  if (modalOpen()) return;
  if (!Module.ccall('kivo_open_another', 'number', ['string'], [name])) return;
  canvas.focus();
  wake();
}
// A fresh program, with the demonstration of the address in the only window.
function open(name, fromAddress) {
  kivoHideDialog();
  const box = $('box');
  if (box) box.remove();
  startProgram();
  if (fromAddress) {
    // What the render tool refuses before anything plays, the page refuses too.
    const hasDialog = Module.ccall('kivo_has_dialog', 'number', ['string'], [name]);
    const sets = [...params.keys()].some((k) => k.startsWith('m_'));
    const why = hasDialog < 0 ? `unknown demonstration '${name}' (see the list of demonstrations)`
              : sets && hasDialog === 0 ? `${name} has no settings dialog for --set to answer` : '';
    if (why) { kivoAddressRefused(why); return; }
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

// --- Settings: remembered in the browser, settable in the address -----------------
// The View menu's High Contrast, Teaching Aids and Fixed Scale, and the language, from the
// address (aids=1, contrast=high, fixed=1, lang=de), else as last chosen here, else (the
// language) the browser's. What the address gives is remembered as a choice would be.
function stored(key) { try { return localStorage.getItem(key); } catch (e) { return null; } }
function store(key, value) { try { localStorage.setItem(key, value); } catch (e) { /* storage refused: this visit only */ } }
function chosenLanguage() {
  const known = ['en', 'de', 'es'];
  const asked = params.get('lang') || stored('kivo.lang') || (navigator.language || 'en').slice(0, 2).toLowerCase();
  return known.includes(asked) ? asked : 'en';
}
function settingsText() {
  const kept = stored('kivo.settings') || '';
  const flag = (name, key, on) => {
    if (!params.has(key)) { const m = new RegExp('^' + name + '=(\\d)', 'm').exec(kept); return m ? m[1] : '0'; }
    return params.get(key) === on ? '1' : '0';
  };
  return '[View]\nHighContrast=' + flag('HighContrast', 'contrast', 'high') + '\nTeachingAids=' + flag('TeachingAids', 'aids', '1') +
         '\nFixedScale=' + flag('FixedScale', 'fixed', '1') + '\n';
}
function configure() {
  const lang = chosenLanguage();
  Module.ccall('kivo_configure', null, ['string', 'string'], [settingsText(), lang]);
  document.documentElement.lang = lang;
  pageLanguage = lang;
  translatePage();
  $('lang').value = lang;
  if (params.has('lang')) store('kivo.lang', lang);
}
// The settings as the program left them, after each command that may change them.
function keepSettings() {
  const text = Module.UTF8ToString(Module._kivo_settings_text());
  if (text) store('kivo.settings', text);
}
function startProgram() {
  configure();
  Module._kivo_start(params.has('time') ? Number(params.get('time')) : Math.floor(Date.now() / 1000));
  virtualClock = params.get('clock') === 'virtual';
  if (virtualClock) Module._kivo_virtual_clock();
  keepSettings();
}
// Another language: the page starts again in it, as the desktop does.
$('lang').onchange = () => {
  store('kivo.lang', $('lang').value);
  if (params.has('lang')) { params.set('lang', $('lang').value); location.search = params.toString(); } else location.reload();
};
// Copy Link: the address that opens this window's demonstration again with its settings,
// its clock (and so its random numbers) and the page's settings, anywhere.
function linkOfWindow() {
  const link = JSON.parse(Module.UTF8ToString(Module._kivo_link()));
  if (!link.demo) return null;
  const q = new URLSearchParams({ demo: link.demo, time: String(link.time), ok: '1' });
  for (const [k, v] of link.members) q.append(k, v);
  const text = Module.UTF8ToString(Module._kivo_settings_text());
  if (/^TeachingAids=1/m.test(text)) q.set('aids', '1');
  if (/^FixedScale=1/m.test(text)) q.set('fixed', '1');
  if (/^HighContrast=1/m.test(text)) q.set('contrast', 'high');
  q.set('lang', document.documentElement.lang);
  if (embed) q.set('embed', '1');
  return location.href.split(/[?#]/)[0] + '?' + q.toString();
}
function copyLink() {
  const link = linkOfWindow();
  if (!link) return;
  window.kivoLink = link;
  const shown = () => showBox(T('The browser did not let the page use the clipboard. The address of this run:') + '\n\n' + link,
                              T('Copy &Link').replace('&', ''), 0, () => {});
  if (!navigator.clipboard || !navigator.clipboard.writeText) { shown(); return; }
  navigator.clipboard.writeText(link).then(() => { kivoAnnounce(T('The link to this run is on the clipboard')); window.kivoLinkCopied = true; }, shown);
}
$('intro').onclick = () => { document.body.classList.remove('first'); kivoShowHelp('20087'); };
$('firstnew').onclick = () => {
  document.body.classList.remove('first');
  canvas.focus();
  Module._kivo_command(ID_FILE_NEW);
  wake();
};

// For tests and the curious: the demonstration has finished and nothing is pending.
window.kivoIdle = () => lastStep !== 0 && Module._kivo_idle() === 1;
window.kivoReady = false;
window.addEventListener('pagehide', () => { if (window.kivoReady) keepSettings(); });

var Module = {
  locateFile: (path) => path,
  onRuntimeInitialized() {
    configure();
    const names = Module.UTF8ToString(Module._kivo_list()).trim().split('\n').map((l) => l.split('\t'));
    for (const [name, title] of names) {
      const b = document.createElement('button');
      b.textContent = title;
      b.dataset.name = name;
      b.onclick = () => openAnother(name);
      $('demos').append(b);
    }
    $('status').textContent = T('Choose a demonstration');
    if (!params.has('demo')) startProgram();
    buildMenuBar();
    window.kivoReadyAt = performance.now();
    window.kivoReady = true;
    if (params.has('demo')) open(params.get('demo'), true);
    else if (!embed) {
      // The first screen says what Kivo is and offers the Introduction, as the desktop's
      // first question does.
      document.body.classList.add('first');
      $('firstnew').focus();
    } else canvas.focus();
  },
};
