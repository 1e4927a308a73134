// SPDX-License-Identifier: GPL-3.0-or-later
// The page's glue: it moves texts between the fields and the core (velkaro.js
// or velkaro-stream.js, the C++ core compiled to WebAssembly) and words its
// own headings. Every number comes from the core as a text, and so do the
// calculator's warnings and errors; a refused table or solve comes as a kind
// (with the field and the numbers concerned) that this script words in the
// page's language, as the planner words the same kinds. This script computes
// nothing.
'use strict';

(function () {
  const TEXTS = {
    de: {
      loading: 'Rechenkern wird geladen …',
      loadFailed: 'Der Rechenkern ließ sich nicht laden: ',
      calculatorTitle: 'Geschwindigkeit und Schlupf',
      reminder: 'ALLE Änderungen IMMER mit " neu berechnen bestätigen!!!!!!!',
      pitch: 'Steigung',
      pitchInches: 'Steigung (Zoll)',
      gearRatio: 'Getriebeuntersetzung',
      engineRpm: 'Drehzahl',
      slip: 'Schlupf',
      slipPercent: 'Schlupf (%)',
      cup: 'Prop mit " CUP "',
      speedsTitle: 'Geschwindigkeit',
      knots: 'Knoten',
      gpsSpeed: 'GPS gemessene Geschwindigkeit',
      slipAdvice: 'Schlupf links auf 0 lassen!',
      slipResult: '% Schlupf',
      warning: 'Warnung',
      error: 'Fehler',
      tableTitle: 'Geschwindigkeitstabelle',
      tableHint: (sep, max) => `Listen mit „${sep}“ getrennt; ein Bereich ist VON:BIS:SCHRITT ` +
        `(z. B. 4500:6000:250). Höchstens ${max} Zellen.`,
      pitchList: 'Steigungen (Zoll)',
      rpmList: 'Drehzahlen (U/min)',
      gearList: 'Getriebeuntersetzungen',
      slipList: 'Schlupf (%)',
      units: 'Einheiten',
      tableRun: 'Tabelle berechnen',
      noUnit: 'Bitte mindestens eine Einheit wählen.',
      blockTitle: (unit, gear, slip, cup) =>
        `${unit} bei Getriebeuntersetzung ${gear}, Schlupf ${slip} %, ${cup ? 'mit Cup' : 'ohne Cup'}`,
      corner: 'U/min \\ Steigung',
      fromDefaults: '* eine Eingabe ist keine Zahl: ab ihr gelten die Vorgaben, wie im Fenster',
      solveTitle: 'Eine Unbekannte lösen',
      unknown: 'Gesucht',
      speed: 'Geschwindigkeit',
      solveRun: 'Lösen',
      withCup: 'mit Cup',
      footer: 'Velkaro rechnet im Browser, ohne Netz: derselbe Rechenkern wie das Programm.',
      // The names of the fields in refusals and warnings.
      fields: { pitch: 'Steigung', gear: 'Untersetzung', rpm: 'Drehzahl', slip: 'Schlupf',
        speed: 'Geschwindigkeit', grid: 'Geschwindigkeiten', unit: 'Einheit', unknown: 'Gesucht' },
      problems: {
        rangeNotThreeParts: (p) => `${p.name} „${p.item}“: ein Bereich ist VON:BIS:SCHRITT`,
        rangeNotNumbers: (p) => `${p.name} „${p.item}“: VON, BIS und SCHRITT müssen Zahlen sein`,
        stepNotAboveZero: (p) => `${p.name} „${p.item}“: die Schrittweite muss über 0 liegen`,
        fromAboveTo: (p) => `${p.name} „${p.item}“: VON liegt über BIS`,
        tooManyCells: (p) => p.cells === null
          ? `${p.name}: über 10^15 Zellen, mehr als ${p.limit}`
          : `${p.name}: ${p.cells} Zellen, mehr als ${p.limit}`,
        noNumber: (p) => `${p.name}: keine Zahl`,
        notAboveZero: (p) => `${p.name}: muss über 0 liegen`,
        slipOutside: (p) => `${p.name}: ${p.value} % liegt außerhalb von 0 bis 100 %`,
        notAUnit: (p) => `${p.name}: km/h, mph oder Knoten`,
        notAnUnknown: (p) => `${p.name}: Steigung, Untersetzung, Drehzahl, Schlupf oder Geschwindigkeit`,
      },
      failures: {
        invalidOperation: 'Ungültige Gleitkommaoperation.',
        divisionByZero: 'Gleitkommadivision durch Null.',
        overflow: 'Gleitkommaüberlauf.',
      },
      unknownFailure: 'Unbekannter Fehler.',
      cellNote: (c) => `Steigung ${c.pitch}, Untersetzung ${c.gear}, Drehzahl ${c.rpm}, Schlupf ${c.slip}: `,
    },
    en: {
      loading: 'Loading the calculator …',
      loadFailed: 'The calculator could not be loaded: ',
      calculatorTitle: 'Speed and slip',
      reminder: 'Confirm EVERY change with "Neu berechnen"!',
      pitch: 'pitch',
      pitchInches: 'pitch (inches)',
      gearRatio: 'gear ratio',
      engineRpm: 'RPM',
      slip: 'Prop-slip',
      slipPercent: 'slip (%)',
      cup: 'Prop with cup',
      speedsTitle: 'Speed',
      knots: 'knots',
      gpsSpeed: 'GPS measured Speed',
      slipAdvice: 'Leave slip on the left to zero!',
      slipResult: '% slip',
      warning: 'Warning',
      error: 'Error',
      tableTitle: 'Speed table',
      tableHint: (sep, max) => `Lists separated by "${sep}"; a range is FROM:TO:STEP ` +
        `(e.g. 4500:6000:250). At most ${max} cells.`,
      pitchList: 'pitches (inches)',
      rpmList: 'engine speeds (rpm)',
      gearList: 'gear ratios',
      slipList: 'slips (%)',
      units: 'Units',
      tableRun: 'Make table',
      noUnit: 'Choose at least one unit.',
      blockTitle: (unit, gear, slip, cup) =>
        `${unit} at gear ratio ${gear}, slip ${slip} %, ${cup ? 'with cup' : 'no cup'}`,
      corner: 'rpm \\ pitch',
      fromDefaults: '* an input is no number: defaults stand in from it on, as in the window',
      solveTitle: 'Solve for one unknown',
      unknown: 'Unknown',
      speed: 'speed',
      solveRun: 'Solve',
      withCup: 'with cup',
      footer: 'Velkaro computes in the browser, offline: the same core as the program.',
      fields: { pitch: 'Pitch', gear: 'Gear ratio', rpm: 'Engine speed', slip: 'Slip',
        speed: 'Speed', grid: 'Speeds', unit: 'Unit', unknown: 'Unknown' },
      problems: {
        rangeNotThreeParts: (p) => `${p.name} '${p.item}': a range is FROM:TO:STEP`,
        rangeNotNumbers: (p) => `${p.name} '${p.item}': FROM, TO and STEP must be numbers`,
        stepNotAboveZero: (p) => `${p.name} '${p.item}': the step must be above zero`,
        fromAboveTo: (p) => `${p.name} '${p.item}': FROM is above TO`,
        tooManyCells: (p) => p.cells === null
          ? `${p.name}: over 10^15 cells, more than ${p.limit}`
          : `${p.name}: ${p.cells} cells, more than ${p.limit}`,
        noNumber: (p) => `${p.name}: not a number`,
        notAboveZero: (p) => `${p.name}: must be above 0`,
        slipOutside: (p) => `${p.name}: ${p.value} % lies outside 0 to 100 %`,
        notAUnit: (p) => `${p.name}: km/h, mph or knots`,
        notAnUnknown: (p) => `${p.name}: pitch, gear ratio, engine speed, slip or speed`,
      },
      failures: {
        invalidOperation: 'Invalid floating point operation.',
        divisionByZero: 'Floating point division by zero.',
        overflow: 'Floating point overflow.',
      },
      unknownFailure: 'Unknown failure.',
      cellNote: (c) => `Pitch ${c.pitch}, gear ratio ${c.gear}, engine speed ${c.rpm}, slip ${c.slip}: `,
    },
  };
  const UNIT_NAMES = { kmh: 'km/h', mph: 'mph', kn: null }; // kn: the language's word

  const preferred = (navigator.languages && navigator.languages[0]) || navigator.language || 'de';
  const language = /^en\b/i.test(preferred) ? 'en' : 'de';
  const t = TEXTS[language];
  // The decimal separator of the browser's locale, as the program takes the system's.
  let separator = ',';
  try {
    const part = new Intl.NumberFormat(preferred).formatToParts(1.5).find((p) => p.type === 'decimal');
    separator = part && part.value.length === 1 ? part.value : separator;
  } catch (e) {
    separator = language === 'en' ? '.' : ',';
  }

  const $ = (id) => document.getElementById(id);
  const unitName = (option) => UNIT_NAMES[option] || t.knots;

  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-text]')) {
    const text = t[element.dataset.text];
    if (typeof text === 'string') {
      element.textContent = text;
    }
  }
  $('solve-unit').setAttribute('aria-label', t.speed);

  let core = null;

  // One call into the core: a JSON request in, a JSON answer out. A failure
  // inside comes back as {"failure": text}; one of the module itself is
  // caught here, so nothing reaches the console.
  function call(name, request) {
    const text = JSON.stringify(Object.assign({ separator }, request));
    const size = core.lengthBytesUTF8(text) + 1;
    const pointer = core._malloc(size);
    if (!pointer) {
      return { failure: 'out of memory' };
    }
    try {
      core.stringToUTF8(text, pointer, size);
      return JSON.parse(core.UTF8ToString(core['_velkaro_' + name](pointer)));
    } catch (e) {
      return { failure: String(e && e.message ? e.message : e) };
    } finally {
      core._free(pointer);
    }
  }

  // Each message is [class, text, label]: the label is the class's own
  // (warning or error) unless given.
  function showMessages(box, messages) {
    box.replaceChildren();
    for (const [kind, text, labelText] of messages) {
      const line = document.createElement('p');
      line.className = kind;
      const label = document.createElement('strong');
      label.textContent = (labelText || (kind === 'warning' ? t.warning : t.error)) + ': ';
      const body = document.createElement('span');
      body.className = 'text';
      body.textContent = text;
      line.append(label, body);
      box.append(line);
    }
  }

  // A refusal or warning kind in the page's words: {problem, field, ...}.
  function problemText(kind) {
    const word = t.problems[kind.problem];
    if (!word) return t.unknownFailure;
    return word(Object.assign({ name: t.fields[kind.field] || kind.field }, kind));
  }

  // An arithmetic failure in the page's words.
  function failureText(kind) {
    return t.failures[kind] || t.unknownFailure;
  }

  // The calculator's answer: its warning and error texts are the window's
  // own and shown as they come.
  function answerMessages(answer) {
    const messages = [];
    if (answer.warning) messages.push(['warning', answer.warning]);
    if (answer.error) messages.push(['error', answer.error]);
    if (answer.failure) messages.push(['error', answer.failure]);
    return messages;
  }

  // A table's or a solve's answer: refusals, warnings and failures by kind.
  // A warning without a kind is the speed command's (the window's text).
  function kindMessages(answer) {
    const messages = [];
    if (answer.implausible) messages.push(['warning', problemText(answer.implausible)]);
    else if (answer.warning) messages.push(['warning', answer.warning]);
    if (answer.error) messages.push(['error', answer.mathFailure ? failureText(answer.mathFailure) : answer.error]);
    if (answer.problem) messages.push(['error', problemText(answer)]);
    if (answer.failure) messages.push(['error', answer.failure]);
    return messages;
  }

  // The main window: its texts go to the core and come back as the command
  // leaves them.
  const WINDOW_FIELDS = ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5'];
  const WINDOW_RESULTS = ['StaticText1', 'StaticText2', 'StaticText3', 'StaticText5'];

  function runWindowCommand(name) {
    const request = { CheckBox1: $('CheckBox1').checked };
    for (const id of WINDOW_FIELDS) request[id] = $(id).value;
    for (const id of WINDOW_RESULTS) request[id] = $(id).textContent;
    const answer = call(name, request);
    if (!answer.failure) {
      for (const id of WINDOW_FIELDS) {
        if ($(id).value !== answer[id]) $(id).value = answer[id];
      }
      for (const id of WINDOW_RESULTS) $(id).textContent = answer[id];
    }
    showMessages($('calculator-messages'), answerMessages(answer));
  }

  function cellText(cell, unit) {
    return (cell.mathFailure ? failureText(cell.mathFailure) : cell[unit]) + (cell.warning ? '*' : '');
  }

  function renderTable(answer, units, cupped) {
    const output = $('table-output');
    output.replaceChildren();
    if (!answer.blocks) return;
    const fragment = document.createDocumentFragment();
    for (const block of answer.blocks) {
      const marked = block.rows.some((row) => row.cells.some((cell) => cell.warning));
      for (const unit of units) {
        const figure = document.createElement('div');
        figure.className = 'table-block';
        const table = document.createElement('table');
        const caption = table.createCaption();
        caption.textContent = t.blockTitle(unitName(unit), block.gear, block.slip, cupped);
        const head = table.createTHead().insertRow();
        const corner = document.createElement('th');
        corner.scope = 'col';
        corner.textContent = t.corner;
        head.append(corner);
        for (const pitch of block.pitches) {
          const th = document.createElement('th');
          th.scope = 'col';
          th.textContent = pitch;
          head.append(th);
        }
        const body = table.createTBody();
        for (const row of block.rows) {
          const tr = body.insertRow();
          const th = document.createElement('th');
          th.scope = 'row';
          th.textContent = row.rpm;
          tr.append(th);
          for (const cell of row.cells) {
            const td = tr.insertCell();
            td.textContent = cellText(cell, unit);
            if (cell.error) td.className = 'cell-error';
          }
        }
        figure.append(table);
        if (marked) {
          const note = document.createElement('p');
          note.className = 'footnote';
          note.textContent = t.fromDefaults;
          figure.append(note);
        }
        fragment.append(figure);
      }
    }
    output.append(fragment);
  }

  function runTable(event) {
    event.preventDefault();
    const units = [...document.querySelectorAll('input[name=unit]:checked')].map((box) => box.value);
    if (units.length === 0) {
      $('table-output').replaceChildren();
      showMessages($('table-messages'), [['error', t.noUnit]]);
      return;
    }
    const answer = call('table', {
      pitch: $('table-pitch').value,
      rpm: $('table-rpm').value,
      gear: $('table-gear').value,
      slip: $('table-slip').value,
      cup: $('table-cup').checked,
    });
    const messages = kindMessages(answer);
    // A cell's warning (the window's text) or failure, after the cell's inputs.
    for (const note of answer.notes || []) {
      if (note.warning) messages.push(['note', t.cellNote(note) + note.warning, t.warning]);
      if (note.mathFailure) messages.push(['note', t.cellNote(note) + failureText(note.mathFailure), t.error]);
    }
    showMessages($('table-messages'), messages);
    renderTable(answer, units, $('table-cup').checked);
  }

  function selectedUnknown() {
    return document.querySelector('input[name=unknown]:checked').value;
  }

  // The unknown's own field is not read: it is shown empty and off.
  function markUnknown() {
    const unknown = selectedUnknown();
    for (const name of ['pitch', 'gear', 'rpm', 'slip', 'speed']) {
      const field = $('solve-' + name);
      field.disabled = name === unknown;
    }
  }

  function definition(list, term, value) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    list.append(dt, dd);
    return dd;
  }

  const SOLVE_TERMS = { pitch: 'pitchInches', gear: 'gearRatio', rpm: 'engineRpm', slip: 'slipPercent' };

  function runSolve(event) {
    event.preventDefault();
    const unknown = selectedUnknown();
    const unit = $('solve-unit').value;
    const request = { unknown, unit, cup: $('solve-cup').checked };
    for (const name of ['pitch', 'gear', 'rpm', 'slip', 'speed']) {
      if (name !== unknown) request[name] = $('solve-' + name).value;
    }
    const answer = call('solve', request);
    showMessages($('solve-messages'), kindMessages(answer));
    const list = $('solve-output');
    list.replaceChildren();
    if (!answer.inUse) return;
    for (const name of ['pitch', 'gear', 'rpm', 'slip']) {
      if (name in answer.inUse) {
        definition(list, t[SOLVE_TERMS[name]], answer.inUse[name]).dataset.name = name;
      }
    }
    if (unknown === 'speed') {
      if (answer.speeds) {
        for (const option of ['kmh', 'mph', 'kn']) {
          const dd = definition(list, t.speed + ' (' + unitName(option) + ')', answer.speeds[option]);
          dd.dataset.name = 'speed-' + option;
          dd.classList.add('solved');
        }
      }
      return;
    }
    definition(list, t.speed + ' (' + unitName(unit) + (request.cup ? ', ' + t.withCup : '') + ')',
      answer.inUse.speed).dataset.name = 'speed';
    if (answer.value !== null && answer.value !== undefined) {
      const dd = definition(list, t[SOLVE_TERMS[unknown]], answer.value);
      dd.dataset.name = unknown;
      dd.classList.add('solved');
    }
  }

  function start(module) {
    core = module;
    const limits = call('limits', {});
    $('table-hint').textContent = t.tableHint(limits.listSeparator || ',', limits.maxCells || 10000);
    $('SpeedmitohneSchlupf1').addEventListener('click', () => runWindowCommand('speed'));
    $('Schlupf1').addEventListener('click', () => runWindowCommand('slip'));
    $('table-form').addEventListener('submit', runTable);
    $('solve-form').addEventListener('submit', runSolve);
    for (const radio of document.querySelectorAll('input[name=unknown]')) {
      radio.addEventListener('change', markUnknown);
    }
    markUnknown();
    for (const id of ['SpeedmitohneSchlupf1', 'Schlupf1', 'table-run', 'solve-run']) {
      $(id).disabled = false;
    }
    $('loading').textContent = '';
    $('loading').hidden = true;
    document.body.dataset.ready = 'true';
    performance.mark('velkaro-ready');
  }

  // The core, which velkaro-load.js began to load before the page was parsed.
  const loaded = window.velkaroCore || Promise.reject(new Error('velkaro-load.js'));
  loaded.then(([module, kind]) => {
    document.body.dataset.core = kind;
    start(module);
  }, (e) => {
    $('loading').textContent = t.loadFailed + String(e && e.message ? e.message : e);
  });
})();
