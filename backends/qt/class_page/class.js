// The students' side of a class session: join with the code, predict the run's centre and
// standard deviation by two taps on the axis or two fields, then see how it came out.
"use strict";
(function () {
  const T = {
    en: {
      code: "Session code", nick: "Nickname (optional)", joinButton: "Join", centre: "Centre",
      spread: "Standard deviation", send: "Send my prediction",
      tapCentre: "Tap where you expect the centre.", tapSpread: "Now tap one standard deviation away.",
      tapAgain: "Tap again to change, or send.",
      q: {
        "central-limit": "Where will the sample means lie?", "zentral-limit": "Where will the z scores lie?",
        "students-t": "Where will the t scores lie?", "variance": "Where will the sample variances lie?",
        "binomial": "Where will the 256 balls pile up, counted in moves to the right?"
      },
      qTail: "Predict their centre and their standard deviation.",
      // A question of one number.
      q1: {
        "confidence": "How many of the first {n} intervals will miss the population mean?",
        "power": "What power will the test have at n = {n}?"
      },
      qTail1: "Tap the axis or type your prediction.", value: "Your prediction", tapValue: "Tap where you expect it.",
      sent1: "Sent: {v}. Wait for the run.", yours1: "You predicted {v}: {off} away.",
      cls1: "The class predicted {c} on average ({n}).", axis1: "That is off the axis: it must lie between {lo} and {hi}.",
      result1: { "confidence": "{m} of the first {n} missed.", "power": "At n = {n} the power is {m}." },
      sent: "Sent: {c} ± {s}. Wait for the run.", already: "You have already sent your prediction.",
      closedNow: "Predictions are closed.", result: "The run gave {m} ± {d}.",
      yours: "You predicted {c} ± {s}: your centre was {off} away.", cls: "The class predicted {c} ± {s} ({n}).",
      lost: "The connection was lost. Reload the page to join again.",
      why: {
        code: "That code is wrong.", twice: "You have already sent your prediction.",
        axis: "That is off the axis: the centre must lie between {lo} and {hi}.", rate: "Not so fast: try again in a moment.",
        closed: "Predictions are closed.", join: "Join first.", size: "That message is too long.", format: "That was not understood."
      }
    },
    de: {
      code: "Sitzungscode", nick: "Spitzname (freiwillig)", joinButton: "Beitreten", centre: "Mitte",
      spread: "Standardabweichung", send: "Vorhersage senden",
      tapCentre: "Tippen Sie dorthin, wo Sie die Mitte erwarten.", tapSpread: "Tippen Sie jetzt eine Standardabweichung daneben.",
      tapAgain: "Nochmals tippen zum Ändern, oder senden.",
      q: {
        "central-limit": "Wo werden die Stichprobenmittel liegen?", "zentral-limit": "Wo werden die z-Werte liegen?",
        "students-t": "Wo werden die t-Werte liegen?", "variance": "Wo werden die Stichprobenvarianzen liegen?",
        "binomial": "Wo häufen sich die 256 Kugeln, gezählt in Schritten nach rechts?"
      },
      qTail: "Sagen Sie ihre Mitte und ihre Standardabweichung voraus.",
      q1: {
        "confidence": "Wie viele der ersten {n} Intervalle werden den Mittelwert der Population verfehlen?",
        "power": "Welche Power wird der Test bei n = {n} haben?"
      },
      qTail1: "Tippen Sie auf die Achse oder geben Sie Ihre Vorhersage ein.", value: "Ihre Vorhersage",
      tapValue: "Tippen Sie dorthin, wo Sie den Wert erwarten.",
      sent1: "Gesendet: {v}. Warten Sie auf den Lauf.", yours1: "Sie sagten {v} voraus: {off} daneben.",
      cls1: "Die Klasse sagte im Mittel {c} voraus ({n}).",
      axis1: "Das liegt außerhalb der Achse: der Wert muss zwischen {lo} und {hi} liegen.",
      result1: { "confidence": "{m} der ersten {n} haben ihn verfehlt.", "power": "Bei n = {n} ist die Power {m}." },
      sent: "Gesendet: {c} ± {s}. Warten Sie auf den Lauf.", already: "Sie haben Ihre Vorhersage schon gesendet.",
      closedNow: "Die Vorhersagen sind geschlossen.", result: "Der Lauf ergab {m} ± {d}.",
      yours: "Sie sagten {c} ± {s} voraus: Ihre Mitte lag {off} daneben.", cls: "Die Klasse sagte {c} ± {s} voraus ({n}).",
      lost: "Die Verbindung ist getrennt. Laden Sie die Seite neu, um wieder beizutreten.",
      why: {
        code: "Der Code ist falsch.", twice: "Sie haben Ihre Vorhersage schon gesendet.",
        axis: "Das liegt außerhalb der Achse: die Mitte muss zwischen {lo} und {hi} liegen.",
        rate: "Nicht so schnell: versuchen Sie es gleich nochmals.", closed: "Die Vorhersagen sind geschlossen.",
        join: "Treten Sie zuerst bei.", size: "Die Nachricht ist zu lang.", format: "Das wurde nicht verstanden."
      }
    },
    es: {
      code: "Código de la sesión", nick: "Apodo (opcional)", joinButton: "Unirse", centre: "Centro",
      spread: "Desviación estándar", send: "Enviar mi predicción",
      tapCentre: "Toque donde espera el centro.", tapSpread: "Ahora toque a una desviación estándar de él.",
      tapAgain: "Toque otra vez para cambiar, o envíe.",
      q: {
        "central-limit": "¿Dónde quedarán las medias muestrales?", "zentral-limit": "¿Dónde quedarán las puntuaciones z?",
        "students-t": "¿Dónde quedarán las puntuaciones t?", "variance": "¿Dónde quedarán las varianzas muestrales?",
        "binomial": "¿Dónde se amontonarán las 256 bolas, contadas en pasos a la derecha?"
      },
      qTail: "Prediga su centro y su desviación estándar.",
      q1: {
        "confidence": "¿Cuántos de los primeros {n} intervalos no cubrirán la media de la población?",
        "power": "¿Qué potencia tendrá la prueba con n = {n}?"
      },
      qTail1: "Toque el eje o escriba su predicción.", value: "Su predicción", tapValue: "Toque donde lo espera.",
      sent1: "Enviado: {v}. Espere a la ejecución.", yours1: "Predijo {v}: a {off} del resultado.",
      cls1: "La clase predijo {c} de media ({n}).", axis1: "Eso está fuera del eje: debe estar entre {lo} y {hi}.",
      result1: { "confidence": "{m} de los primeros {n} no la cubrieron.", "power": "Con n = {n} la potencia es {m}." },
      sent: "Enviado: {c} ± {s}. Espere a la ejecución.", already: "Ya ha enviado su predicción.",
      closedNow: "Las predicciones están cerradas.", result: "La ejecución dio {m} ± {d}.",
      yours: "Predijo {c} ± {s}: su centro quedó a {off}.", cls: "La clase predijo {c} ± {s} ({n}).",
      lost: "Se perdió la conexión. Recargue la página para unirse de nuevo.",
      why: {
        code: "El código no es correcto.", twice: "Ya ha enviado su predicción.",
        axis: "Eso está fuera del eje: el centro debe estar entre {lo} y {hi}.", rate: "No tan rápido: inténtelo en un momento.",
        closed: "Las predicciones están cerradas.", join: "Únase primero.", size: "El mensaje es demasiado largo.",
        format: "No se ha entendido."
      }
    }
  };
  const langs = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"]);
  let lang = "en";
  for (const l of langs) {
    const two = String(l).slice(0, 2).toLowerCase();
    if (T[two]) { lang = two; break; }
  }
  const t = T[lang];
  document.documentElement.lang = lang;
  const $ = (id) => document.getElementById(id);
  const fill = (s, v) => s.replace(/\{(\w+)\}/g, (_, k) => (k in v ? v[k] : ""));
  // Two decimals, and no "-0.00" for what rounds to zero.
  const num = (x) => (Math.abs(x) < 0.005 ? 0 : Number(x)).toLocaleString(lang, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  for (const el of document.querySelectorAll("[data-t]")) el.textContent = t[el.dataset.t];

  // The page's own id, so that a reload does not make a second student.
  let id = sessionStorage.getItem("kivoId");
  if (!id) {
    const b = new Uint8Array(12);
    crypto.getRandomValues(b);
    id = Array.from(b, (x) => x.toString(16).padStart(2, "0")).join("");
    sessionStorage.setItem("kivoId", id);
  }
  const fromHash = location.hash.replace(/[^0-9]/g, "").slice(0, 6);
  if (fromHash.length === 6) $("code").value = fromHash;

  let ws = null, lo = 0, hi = 1, mine = null, centre = null, spread = null, closing = false;
  // A question of one number: no spread; `given` is the number it names, `whole` a count.
  let one = false, given = 0, whole = false, demo = "";
  const val = (x) => (whole ? String(Math.round(x)) : num(x));
  const givenText = () => Number(given).toLocaleString(lang, { maximumFractionDigits: 2 });
  const status = (s) => { $("status").textContent = s || ""; };
  const show = (name) => { for (const s of ["join", "predict", "done"]) $(s).hidden = s !== name; };

  // The axis: values lo to hi across x 20 to 340.
  const X0 = 20, X1 = 340, svgNS = "http://www.w3.org/2000/svg";
  const xOf = (v) => X0 + ((v - lo) / (hi - lo)) * (X1 - X0);
  const valueOf = (x) => lo + ((x - X0) / (X1 - X0)) * (hi - lo);
  function el(name, attrs, text) {
    const e = document.createElementNS(svgNS, name);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function drawAxis() {
    const svg = $("axis");
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    svg.appendChild(el("line", { x1: X0, y1: 60, x2: X1, y2: 60, stroke: "#000", "stroke-width": 2 }));
    for (let i = 0; i <= 4; ++i) {
      const v = lo + ((hi - lo) * i) / 4, x = xOf(v);
      svg.appendChild(el("line", { x1: x, y1: 55, x2: x, y2: 66, stroke: "#000" }));
      svg.appendChild(el("text", { x: x, y: 84, "font-size": 13, "text-anchor": "middle" }, val(v)));
    }
    if (centre !== null) {
      const c = xOf(centre);
      if (spread !== null) {
        const a = Math.max(X0, xOf(centre - spread)), b = Math.min(X1, xOf(centre + spread));
        svg.appendChild(el("line", { x1: a, y1: 30, x2: b, y2: 30, stroke: "#c00", "stroke-width": 4 }));
      }
      svg.appendChild(el("line", { x1: c, y1: 12, x2: c, y2: 60, stroke: "#c00", "stroke-width": 4 }));
    }
    if (one) $("step").textContent = centre === null ? t.tapValue : t.tapAgain;
    else $("step").textContent = centre === null ? t.tapCentre : spread === null ? t.tapSpread : t.tapAgain;
  }
  $("axis").addEventListener("click", (ev) => {
    const svg = $("axis"), r = svg.getBoundingClientRect();
    const x = ((ev.clientX - r.left) / r.width) * 360;
    let v = Math.min(hi, Math.max(lo, valueOf(x)));
    if (one) {
      if (whole) v = Math.round(v);
      centre = v;
      $("centre").value = whole ? String(v) : v.toFixed(2);
    } else if (centre === null || spread !== null) {
      centre = v;
      spread = null;
      $("centre").value = v.toFixed(2);
      $("spread").value = "";
    } else {
      spread = Math.abs(v - centre);
      $("spread").value = spread.toFixed(2);
    }
    drawAxis();
  });
  for (const f of ["centre", "spread"]) {
    $(f).addEventListener("input", () => {
      const c = parseFloat($("centre").value), s = parseFloat($("spread").value);
      centre = isFinite(c) ? c : null;
      spread = centre !== null && isFinite(s) && s >= 0 ? s : null;
      drawAxis();
    });
  }

  function send(obj) { if (ws && ws.readyState === 1) ws.send(JSON.stringify(obj)); }
  function onMessage(ev) {
    let m;
    try { m = JSON.parse(ev.data); } catch (e) { return; }
    if (m.t === "joined") {
      lo = m.lo; hi = m.hi; demo = m.demo;
      one = m.one === true; given = Number(m.given) || 0; whole = one && m.whole === true;
      if (one) {
        $("question").textContent = fill(t.q1[m.demo] || "", { n: givenText() }) + " " + t.qTail1;
        $("spreadLabel").hidden = true;
        $("spread").required = false;
        $("centreName").textContent = t.value;
        $("centre").min = String(lo);
        $("centre").max = String(hi);
        $("centre").step = whole ? "1" : "any";
        $("centre").inputMode = whole ? "numeric" : "decimal";
      } else {
        $("question").textContent = (t.q[m.demo] || "") + " " + t.qTail;
      }
      status("");
      if (m.answered) { show("done"); $("confirm").textContent = t.already; }
      else if (!m.open) { show("done"); $("confirm").textContent = t.closedNow; }
      else { show("predict"); drawAxis(); }
    } else if (m.t === "accepted") {
      mine = one ? { c: m.value, s: 0 } : { c: m.centre, s: m.spread };
      show("done");
      $("confirm").textContent = one ? fill(t.sent1, { v: val(m.value) })
        : fill(t.sent, { c: num(m.centre), s: num(m.spread) });
    } else if (m.t === "refused") {
      const why = one && m.why === "axis" ? t.axis1 : t.why[m.why] || t.why.format;
      status(fill(why, { lo: val(lo), hi: val(hi) }));
      if (m.why === "twice") { show("done"); $("confirm").textContent = t.already; }
      if (m.why === "closed") { show("done"); $("confirm").textContent = t.closedNow; }
    } else if (m.t === "closed") {
      if (!mine) { show("done"); $("confirm").textContent = t.closedNow; }
    } else if (m.t === "result") {
      show("done");
      if (one) {
        // The run's number: whole for a count, to three decimals for a power.
        const res = whole ? val(m.mean)
          : Number(m.mean).toLocaleString(lang, { minimumFractionDigits: 3, maximumFractionDigits: 3 });
        let text = fill(t.result1[demo] || "{m}", { m: res, n: givenText() });
        if (mine) {
          $("confirm").textContent = "";
          text += " " + fill(t.yours1, { v: val(mine.c), off: val(Math.abs(mine.c - m.mean)) });
        }
        text += " " + fill(t.cls1, { c: num(m.classCentre), n: "n = " + m.n });
        $("result").textContent = text;
        closing = true;
        return;
      }
      let text = fill(t.result, { m: num(m.mean), d: num(m.sd) });
      // The result says what was sent: the wait is over.
      if (mine) $("confirm").textContent = "";
      if (mine) text += " " + fill(t.yours, { c: num(mine.c), s: num(mine.s), off: num(Math.abs(mine.c - m.mean)) });
      text += " " + fill(t.cls, { c: num(m.classCentre), s: num(m.classSpread), n: "n = " + m.n });
      $("result").textContent = text;
      closing = true;
    }
  }
  $("joinForm").addEventListener("submit", (ev) => {
    ev.preventDefault();
    const code = $("code").value.replace(/[^0-9]/g, "");
    if (ws && ws.readyState === 1) { send({ t: "join", code: code, id: id, nick: $("nick").value }); return; }
    ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
    ws.onopen = () => send({ t: "join", code: code, id: id, nick: $("nick").value });
    ws.onmessage = onMessage;
    ws.onclose = () => { if (!closing) status(t.lost); ws = null; };
  });
  $("answerForm").addEventListener("submit", (ev) => {
    ev.preventDefault();
    const c = parseFloat($("centre").value), s = parseFloat($("spread").value);
    if (one) {
      if (isFinite(c)) send({ t: "answer", value: c });
      return;
    }
    if (!isFinite(c) || !isFinite(s)) return;
    send({ t: "answer", centre: c, spread: Math.abs(s) });
  });
  // Nicknames are asked for only when the session wants them; the page learns so on
  // joining, so the field is offered to anyone who types one before.
  $("nick").hidden = $("nickLabel").hidden = !/[?&]nick/.test(location.search);
})();
