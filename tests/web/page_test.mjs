// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator page in headless Chromium, against velkaro-cli (native):
// types into the fields, presses the page's buttons, reads the shown texts and
// compares them with what `velkaro-cli replay`, `table` and `solve` give for
// the same inputs, in German and in English (each with its locale's decimal
// separator). A refused table or solve, and a solve's warning, are the page's
// own words in each language (literals below); velkaro-cli must refuse or warn
// in the same cases. The page is opened over http from a server on this
// machine (the module streamed from its own .wasm) for German and from
// file:// (the packed module) for English, and once more over http with the
// .wasm missing, where it falls back to the packed module. Prints the median
// time to the first result on each path (of --loads loads, 5 by default)
// and the page's gzipped size.
//
//   node tests/web/page_test.mjs --page build-wasm/web/index.html \
//        --cli build/cli/velkaro-cli [--screenshots docs] [--loads 5]
//
// Exit 0 when all agree, 1 on a difference, 77 (skipped) without Chromium,
// without puppeteer-core (npm ci in tests/web) or without the page or the CLI.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const SKIP = 77;
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const pagePath = path.resolve(args.page || 'build-wasm/web/index.html');
const cliPath = path.resolve(args.cli || 'build/cli/velkaro-cli');
const chromiumPath = args.chromium || process.env.CHROMIUM || '/usr/bin/chromium';

function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(SKIP);
}

for (const [file, what] of [[pagePath, 'the page'], [cliPath, 'velkaro-cli'], [chromiumPath, 'Chromium']]) {
  if (!fs.existsSync(file)) skip(`${what} is missing (${file})`);
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (e) {
  skip('puppeteer-core is not installed (run npm ci in tests/web)');
}

// ---------------------------------------------------------------- the cases
// In a case "." stands for the language's decimal separator, "@" for the
// other one (a separator the window refuses) and "|" for the list separator.
const SPEED = 'Neu berechnen';
const SLIP = 'Schlupf berechnen';
const SESSIONS = [
  { why: 'worked example, then slips above and below the theoretical speed',
    steps: [{ type: { Edit4: '21', Edit3: '2', Edit1: '5500', Edit2: '10' }, menu: SPEED },
      { type: { Edit5: '40' }, menu: SLIP }, { type: { Edit5: '90' }, menu: SLIP }] },
  { why: 'a fresh window takes the defaults, with and without cup',
    steps: [{ menu: SPEED }, { tick: true, menu: SPEED }, { type: { Edit5: '12.125' }, menu: SLIP }] },
  { why: 'a decimal held just below its tie rounds down (73.02), with cup after',
    steps: [{ type: { Edit4: '23', Edit3: '2.07', Edit1: '5750', Edit2: '25' }, menu: SPEED },
      { tick: true, menu: SPEED }] },
  { why: 'letters stop the conversion: warning, defaults from there on',
    steps: [{ type: { Edit4: '21', Edit3: 'abc', Edit1: '5500', Edit2: '10' }, menu: SPEED }] },
  { why: 'the other decimal separator is refused as the window refuses it',
    steps: [{ type: { Edit4: '21', Edit3: '2@07', Edit1: '5500', Edit2: '10' }, menu: SPEED }] },
  { why: 'an empty field and a number beyond the double range warn',
    steps: [{ type: { Edit4: '21', Edit3: '2', Edit1: '5500', Edit2: '' }, menu: SPEED },
      { type: { Edit2: '1e400' }, menu: SPEED }] },
  { why: 'slip before any speed: invalid operation, then division by zero',
    steps: [{ menu: SLIP }, { type: { Edit5: '40' }, menu: SLIP }] },
  { why: 'overflow ends the speed command after the fields are written back',
    steps: [{ type: { Edit4: '21', Edit3: '2', Edit1: '5500', Edit2: '10' }, menu: SPEED },
      { type: { Edit4: '1e300', Edit1: '1e300' }, menu: SPEED }] },
  { why: 'GPS speed as letters: the slip warning, then the stored speed',
    steps: [{ type: { Edit4: '21', Edit3: '2', Edit1: '5500', Edit2: '10' }, menu: SPEED },
      { type: { Edit5: 'Größe' }, menu: SLIP }, { type: { Edit5: '40.005' }, menu: SLIP },
      { type: { Edit5: 'x' }, menu: SLIP }] },
  { why: 'negative engine speed and slip above 100 pass through',
    steps: [{ type: { Edit4: '21', Edit3: '2', Edit1: '-5500', Edit2: '120' }, menu: SPEED }] },
];

const TABLES = [
  { why: 'a grid of ranges', pitch: '17:25:2', rpm: '4500:6000:500', gear: '2', slip: '10' },
  { why: 'lists of gear ratios and slips, with cup', pitch: '19|21', rpm: '5000|5500',
    gear: '2|2.33', slip: '0|100', cup: true },
  { why: 'a cell with letters is marked and reported', pitch: '21|x', rpm: '5500', gear: '', slip: '' },
  { why: 'a cell that overflows shows the error box text', pitch: '1e300', rpm: '1e300', gear: '2', slip: '0' },
  { why: 'a range of two parts is refused', pitch: '17:25', rpm: '5500', gear: '2', slip: '10',
    refused: { de: 'Steigung „17:25“: ein Bereich ist VON:BIS:SCHRITT',
      en: "Pitch '17:25': a range is FROM:TO:STEP" } },
  { why: 'a range downwards is refused', pitch: '21', rpm: '6000:4000:250', gear: '2', slip: '10',
    refused: { de: 'Drehzahl „6000:4000:250“: VON liegt über BIS',
      en: "Engine speed '6000:4000:250': FROM is above TO" } },
  { why: 'a range with letters is refused', pitch: '21', rpm: '4000:x:250', gear: '2', slip: '10',
    refused: { de: 'Drehzahl „4000:x:250“: VON, BIS und SCHRITT müssen Zahlen sein',
      en: "Engine speed '4000:x:250': FROM, TO and STEP must be numbers" } },
  { why: 'a step of zero is refused', pitch: '21', rpm: '5500', gear: '2:3:0', slip: '10',
    refused: { de: 'Untersetzung „2:3:0“: die Schrittweite muss über 0 liegen',
      en: "Gear ratio '2:3:0': the step must be above zero" } },
  { why: 'more cells than the bound are refused', pitch: '1:200:1', rpm: '1:200:1', gear: '2', slip: '10',
    refused: { de: 'Geschwindigkeiten: 40000 Zellen, mehr als 10000',
      en: 'Speeds: 40000 cells, more than 10000' } },
  { why: 'a huge range is refused at once', pitch: '1:1e18:1', rpm: '5500', gear: '2', slip: '10',
    refused: { de: 'Geschwindigkeiten: über 10^15 Zellen, mehr als 10000',
      en: 'Speeds: over 10^15 cells, more than 10000' } },
];

const SOLVES = [
  { why: 'slip from a measured speed', unknown: 'slip', pitch: '21', gear: '2', rpm: '5600', speed: '72', unit: 'kmh' },
  { why: 'pitch from a speed in km/h', unknown: 'pitch', gear: '2', rpm: '5500', slip: '10', speed: '79.21', unit: 'kmh' },
  { why: 'engine speed from mph', unknown: 'rpm', pitch: '21', gear: '2', slip: '10', speed: '49.23', unit: 'mph' },
  { why: 'gear ratio from knots, with cup', unknown: 'gear', pitch: '21', rpm: '5500', slip: '10', speed: '45.04', unit: 'kn', cup: true },
  { why: 'the speed is the speed command', unknown: 'speed', pitch: '21', gear: '2', rpm: '5500', slip: '10', unit: 'kmh' },
  { why: 'the speed command warns on letters', unknown: 'speed', pitch: '21', gear: 'x', rpm: '5500', slip: '10', unit: 'kmh' },
  { why: 'slip 100 divides by zero', unknown: 'rpm', pitch: '21', gear: '2', slip: '100', speed: '50', unit: 'kmh',
    says: { de: [['error', 'Gleitkommadivision durch Null.']], en: [['error', 'Floating point division by zero.']] } },
  { why: 'a slip below zero is shown with a warning', unknown: 'slip', pitch: '21', gear: '2', rpm: '5500', speed: '100', unit: 'kmh',
    says: { de: [['warning', 'Schlupf: -13,6221608662554 % liegt außerhalb von 0 bis 100 %']],
      en: [['warning', 'Slip: -13.6221608662554 % lies outside 0 to 100 %']] } },
  { why: 'a solved pitch of zero is shown with a warning', unknown: 'pitch', gear: '2', rpm: '5500', slip: '10', speed: '0', unit: 'kmh',
    says: { de: [['warning', 'Steigung: muss über 0 liegen']], en: [['warning', 'Pitch: must be above 0']] } },
  { why: 'letters are refused with the field named', unknown: 'slip', pitch: 'abc', gear: '2', rpm: '5500', speed: '70', unit: 'kmh',
    says: { de: [['error', 'Steigung: keine Zahl']], en: [['error', 'Pitch: not a number']] } },
  { why: 'a speed that is no number is refused', unknown: 'gear', pitch: '21', rpm: '5500', slip: '10', speed: '7o', unit: 'mph',
    says: { de: [['error', 'Geschwindigkeit: keine Zahl']], en: [['error', 'Speed: not a number']] } },
];

// The page's words for what velkaro-cli reports in English: an arithmetic
// failure (in a cell and in its note) and where a cell's note stands.
const FAILURE_WORDS = {
  'Invalid floating point operation.': { de: 'Ungültige Gleitkommaoperation.', en: 'Invalid floating point operation.' },
  'Floating point division by zero.': { de: 'Gleitkommadivision durch Null.', en: 'Floating point division by zero.' },
  'Floating point overflow.': { de: 'Gleitkommaüberlauf.', en: 'Floating point overflow.' },
};
const CELL_WORDS = {
  de: (c) => `Steigung ${c.pitch}, Untersetzung ${c.gear}, Drehzahl ${c.rpm}, Schlupf ${c.slip}: `,
  en: (c) => `Pitch ${c.pitch}, gear ratio ${c.gear}, engine speed ${c.rpm}, slip ${c.slip}: `,
};
// velkaro-cli's English sentences, which the German page never shows outside
// the calculator (whose texts are the window's own).
const ENGLISH = ['no number', 'not a number', 'a range is', 'FROM', 'must be', 'the step', 'cells',
  'lies outside', 'not above zero', 'Invalid floating', 'Floating point', 'Warning', 'Error', 'pitch', 'gear'];

function wordFailure(text, language) {
  const words = FAILURE_WORDS[text];
  if (!words) throw new Error(`no words for velkaro-cli's "${text}"`);
  return words[language.name];
}

const LANGUAGES = [
  { name: 'de', locale: 'de-DE', separator: ',', other: '.', list: ';', path: 'http' },
  { name: 'en', locale: 'en-US', separator: '.', other: ',', list: ',', path: 'file' },
];

// ------------------------------------------------------ the page's server
// A static server for the page's folder on the loopback address, as any
// static server serves it; /without-wasm/ serves the same folder as if
// velkaro-stream.wasm were not there. Only the folder's own files.
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };
const pageFolder = path.dirname(pagePath);
const server = http.createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const withoutWasm = name.startsWith('/without-wasm/');
  if (withoutWasm) name = name.slice('/without-wasm'.length);
  const file = path.join(pageFolder, path.normalize(name));
  const type = TYPES[path.extname(file)];
  if (request.method !== 'GET' || !type || path.dirname(file) !== pageFolder || !fs.existsSync(file) ||
      (withoutWasm && file.endsWith('.wasm'))) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
    return;
  }
  response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve, reject) => {
  server.once('error', reject);
  server.listen(0, '127.0.0.1', resolve);
});
// The server never holds the test open: it ends when the browsers do.
server.unref();
const served = `http://127.0.0.1:${server.address().port}`;
const PATHS = {
  file: { url: pathToFileURL(pagePath).href, core: 'packed' },
  http: { url: `${served}/${path.basename(pagePath)}`, core: 'stream' },
  fallback: { url: `${served}/without-wasm/${path.basename(pagePath)}`, core: 'packed' },
};

function localise(text, language) {
  return text.replace(/[.@|]/g, (c) => (c === '.' ? language.separator : c === '@' ? language.other : language.list));
}

// ------------------------------------------------------------ the CLI side
function cli(language, cliArgs, input) {
  const run = spawnSync(cliPath, ['--decimal-separator', language.separator, ...cliArgs],
    { input, encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  if (run.error) throw run.error;
  return { status: run.status, out: run.stdout, err: run.stderr };
}

function cliLines(text) {
  return text.split('\n').filter((line) => line !== '');
}

// A usage error's text, as the page shows it: without the program's name and
// the pointer to the help.
function usageText(err) {
  const match = /^velkaro-cli: (.*) \(see 'velkaro-cli [a-z]+ --help'\)$/.exec(err.trim());
  return match ? match[1] : null;
}

function replayExpectation(language, session) {
  const lines = session.steps.map((step) => {
    const line = { menu: step.menu };
    if (step.type) {
      line.type = Object.fromEntries(Object.entries(step.type).map(([k, v]) => [k, localise(v, language)]));
    }
    if (step.tick !== undefined) line.tick = step.tick;
    return JSON.stringify(line);
  });
  const run = cli(language, ['replay'], lines.join('\n') + '\n');
  if (run.status !== 0) throw new Error(`replay failed: ${run.err}`);
  return cliLines(run.out).map((line) => JSON.parse(line));
}

function optionArgs(language, item, names) {
  const list = [];
  for (const name of names) {
    if (item[name] !== undefined && item[name] !== '') list.push('--' + name, localise(item[name], language));
  }
  if (item.cup) list.push('--cup');
  return list;
}

// ----------------------------------------------------------- the page side
let failures = 0;
function check(what, shown, expected) {
  const a = JSON.stringify(shown);
  const b = JSON.stringify(expected);
  if (a !== b) {
    failures++;
    console.log(`FAIL ${what}\n  page: ${a}\n  want: ${b}`);
  }
}

// No page text names a command-line option, and the German page's table and
// solve show none of velkaro-cli's English sentences.
async function checkWords(page, language, what) {
  const texts = await page.evaluate(() => ({
    all: document.body.innerText,
    parts: ['table-messages', 'table-output', 'solve-messages', 'solve-output']
      .map((id) => document.getElementById(id).innerText).join('\n'),
  }));
  const options = texts.all.match(/--[a-z][a-z-]*/g) || [];
  check(`${what}: no option names`, options, []);
  if (language.name === 'de') {
    check(`${what}: no English sentences`, ENGLISH.filter((words) => texts.parts.includes(words)), []);
  }
}

async function typeInto(page, selector, text) {
  await page.focus(selector);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
}

async function setChecked(page, selector, checked) {
  if ((await page.$eval(selector, (box) => box.checked)) !== checked) {
    await page.focus(selector);
    await page.keyboard.press('Space');
  }
}

async function press(page, selector) {
  await page.focus(selector);
  await page.keyboard.press('Enter');
}

async function messages(page, box) {
  return page.$$eval(`#${box} p`, (lines) => lines.map((p) => [p.className, p.querySelector('.text').textContent]));
}

// Headless Chromium takes its language from neither --lang nor LANG: the
// page is told the browser's languages and locale as a browser set to that
// language tells them.
async function newPage(browser, language) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.setUserAgentOverride',
    { userAgent: await browser.userAgent(), acceptLanguage: language.locale });
  await session.send('Emulation.setLocaleOverride', { locale: language.locale });
  return page;
}

async function openPage(browser, language, way = PATHS[language.path]) {
  const page = await newPage(browser, language);
  const problems = [];
  page.on('console', (message) => {
    if (['error', 'warning', 'assert'].includes(message.type())) problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('dialog', async (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.problems = problems;
  await page.goto(way.url);
  // Generous: a busy machine may take long to compile the module.
  await page.waitForSelector('body[data-ready=true]', { timeout: 180000 });
  const [lang, core] = await page.evaluate(() => [document.documentElement.lang, document.body.dataset.core]);
  if (lang !== language.name) throw new Error(`the page chose ${lang} for ${language.locale}`);
  if (core !== way.core) throw new Error(`the page from ${way.url} loaded the ${core} module, not ${way.core}`);
  return page;
}

async function runSessions(browser, language) {
  const page = await openPage(browser, language);
  for (const session of SESSIONS) {
    const expected = replayExpectation(language, session);
    await page.reload();
    await page.waitForSelector('body[data-ready=true]', { timeout: 180000 });
    for (const [i, step] of session.steps.entries()) {
      for (const [field, text] of Object.entries(step.type || {})) {
        await typeInto(page, '#' + field, localise(text, language));
      }
      if (step.tick !== undefined) await setChecked(page, '#CheckBox1', step.tick);
      await press(page, step.menu === SPEED ? '#SpeedmitohneSchlupf1' : '#Schlupf1');
      const shown = await page.evaluate(() => {
        const texts = {};
        for (const id of ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5']) texts[id] = document.getElementById(id).value;
        texts.CheckBox1 = document.getElementById('CheckBox1').checked;
        for (const id of ['StaticText1', 'StaticText2', 'StaticText3', 'StaticText5']) {
          texts[id] = document.getElementById(id).textContent;
        }
        const text = (kind) => {
          const line = document.querySelector(`#calculator-messages p.${kind} .text`);
          return line ? line.textContent : null;
        };
        texts.warning = text('warning');
        texts.error = text('error');
        return texts;
      });
      check(`[${language.name}] ${session.why}, step ${i + 1}`, shown, expected[i]);
    }
  }
  return page;
}

async function runTables(page, language) {
  for (const table of TABLES) {
    await page.reload();
    await page.waitForSelector('body[data-ready=true]', { timeout: 180000 });
    for (const name of ['pitch', 'rpm', 'gear', 'slip']) {
      await typeInto(page, '#table-' + name, localise(table[name], language));
    }
    await setChecked(page, '#table-cup', Boolean(table.cup));
    for (const unit of ['kmh', 'mph', 'kn']) await setChecked(page, `input[name=unit][value=${unit}]`, true);
    await press(page, '#table-run');
    const shown = await page.evaluate(() => ({
      cells: [...document.querySelectorAll('#table-output table')].map((t) =>
        [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent))),
      messages: [...document.querySelectorAll('#table-messages p')].map((p) =>
        [p.className, p.querySelector('.text').textContent]),
    }));
    const run = cli(language, ['table', '--format', 'json', '--unit', 'kmh,mph,kn',
      ...optionArgs(language, table, ['pitch', 'rpm', 'gear', 'slip'])]);
    const what = `[${language.name}] table: ${table.why}`;
    await checkWords(page, language, what);
    if (table.refused || run.status === 2) {
      check(`${what} (velkaro-cli refuses it too)`, Boolean(table.refused && usageText(run.err)), run.status === 2);
      check(what, shown, { cells: [], messages: [['error', table.refused?.[language.name]]] });
      continue;
    }
    // The page's blocks: per gear ratio and slip, one table per unit, rows
    // of engine speeds headed by the rpm, a column per pitch.
    const rows = JSON.parse(run.out);
    const blocks = [];
    const keyOf = (row) => `${row.gear}\u0000${row.slip}`;
    const byBlock = new Map();
    for (const row of rows) {
      if (!byBlock.has(keyOf(row))) {
        byBlock.set(keyOf(row), new Map());
      }
      const block = byBlock.get(keyOf(row));
      if (!block.has(row.rpm)) block.set(row.rpm, []);
      block.get(row.rpm).push(row);
    }
    for (const block of byBlock.values()) {
      for (const unit of ['kmh', 'mph', 'kn']) {
        blocks.push([...block.entries()].map(([rpm, cells]) =>
          [rpm, ...cells.map((c) => (c.error ? wordFailure(c.error, language) : c[unit]) + (c.warning ? '*' : ''))]));
      }
    }
    // "pitch P, gear G, rpm R, slip S: Warning: the window's text" or
    // "...: Error: a failure", in the page's words.
    const notes = cliLines(run.err).map((line) => {
      const m = /^pitch (.*), gear (.*), rpm (.*), slip (.*): (Warning|Error): (.*)$/.exec(line);
      if (!m) return ['note', `velkaro-cli: ${line}`];
      const where = CELL_WORDS[language.name]({ pitch: m[1], gear: m[2], rpm: m[3], slip: m[4] });
      return ['note', where + (m[5] === 'Error' ? wordFailure(m[6], language) : m[6])];
    });
    check(what, shown, { cells: blocks, messages: notes });
  }
}

async function runSolves(page, language) {
  for (const item of SOLVES) {
    await page.reload();
    await page.waitForSelector('body[data-ready=true]', { timeout: 180000 });
    await page.focus(`input[name=unknown][value=${item.unknown}]`);
    await page.keyboard.press('Space');
    for (const name of ['pitch', 'gear', 'rpm', 'slip', 'speed']) {
      if (name !== item.unknown) await typeInto(page, '#solve-' + name, localise(item[name] ?? '', language));
    }
    await page.select('#solve-unit', item.unit);
    await setChecked(page, '#solve-cup', Boolean(item.cup));
    await press(page, '#solve-run');
    const shown = await page.evaluate(() => ({
      values: Object.fromEntries([...document.querySelectorAll('#solve-output dd')].map((dd) =>
        [dd.dataset.name, dd.textContent])),
      messages: [...document.querySelectorAll('#solve-messages p')].map((p) =>
        [p.className, p.querySelector('.text').textContent]),
    }));
    const options = optionArgs(language, item, ['pitch', 'gear', 'rpm', 'slip']);
    if (item.unknown !== 'speed') options.push('--' + item.unit, localise(item.speed, language));
    const run = cli(language, ['solve', ...options]);
    const what = `[${language.name}] solve: ${item.why}`;
    await checkWords(page, language, what);
    if (run.status === 2) {
      check(`${what} (velkaro-cli refuses it too)`, Boolean(item.says && usageText(run.err)), true);
      check(what, shown, { values: {}, messages: item.says?.[language.name] });
      continue;
    }
    // Labels fill a column of 13; a speed goes on below without a label.
    const names = { 'pitch': 'pitch', 'gear ratio': 'gear', 'engine speed': 'rpm', 'slip': 'slip', 'speed': 'speed' };
    const unitOptions = { 'km/h': 'kmh', 'mph': 'mph', 'knots': 'kn' };
    const values = {};
    let last = null;
    for (const line of cliLines(run.out)) {
      const label = line.slice(0, 13).trim();
      const [value, unit = ''] = line.slice(13).split(' ');
      last = label === '' ? last : names[label];
      const name = last === 'speed' && item.unknown === 'speed' ? 'speed-' + unitOptions[unit] : last;
      values[name] = value;
    }
    const notes = cliLines(run.err).map((line) => {
      const match = /^(Warning|Error): (.*)$/.exec(line);
      return [match[1].toLowerCase(), match[2]];
    });
    if (item.says) {
      // velkaro-cli warns or fails of the same kinds; the page words them.
      check(`${what} (velkaro-cli's kinds)`, notes.map(([kind]) => kind), item.says[language.name].map(([kind]) => kind));
      check(what, shown, { values, messages: item.says[language.name] });
    } else {
      check(what, shown, { values, messages: notes });
    }
  }
}

// Navigation start to the first result: the module loaded, then "Neu
// berechnen" pressed at once, either by the test (through the DevTools
// protocol, whose round trips count too) or by a script of the test inside
// the page the moment the page marks itself ready (the page's own time). A
// fresh page each time; the server sends nothing to be cached. Measured,
// never asserted: the result itself and the module the page chose are what
// is checked.
async function firstResult(browser, language, way, pressInside) {
  const page = await newPage(browser, language);
  if (pressInside) {
    await page.evaluateOnNewDocument(() => {
      new MutationObserver((changes, observer) => {
        if (document.body && document.body.dataset.ready === 'true') {
          observer.disconnect();
          document.getElementById('SpeedmitohneSchlupf1').click();
          window.velkaroFirstShown = performance.now();
        }
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-ready'] });
    });
  }
  await page.goto(way.url);
  await page.waitForSelector('body[data-ready=true]', { timeout: 180000 });
  const times = await page.evaluate(() => {
    let shown = window.velkaroFirstShown;
    if (shown === undefined) {
      document.getElementById('SpeedmitohneSchlupf1').click();
      shown = performance.now();
    }
    return { ready: performance.getEntriesByName('velkaro-ready')[0].startTime, shown,
      result: document.getElementById('StaticText1').textContent, core: document.body.dataset.core };
  });
  await page.close();
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function firstResults(browser, language) {
  const loads = Math.max(1, Number(args.loads || 5));
  const results = new Set();
  for (const [name, way] of Object.entries(PATHS)) {
    for (const pressInside of [false, true]) {
      const runs = [];
      for (let i = 0; i < loads; i++) runs.push(await firstResult(browser, language, way, pressInside));
      for (const run of runs) {
        results.add(run.result);
        if (run.core !== way.core) {
          failures++;
          console.log(`FAIL [${language.name}] ${name}: the page loaded the ${run.core} module, not ${way.core}`);
        }
      }
      console.log(`[${language.name}] ${name} (${way.core}), pressed ${pressInside ? 'in the page' : 'by the test'}: ` +
        `module ready ${median(runs.map((run) => run.ready)).toFixed(0)} ms, first result "${runs[0].result}" ` +
        `${median(runs.map((run) => run.shown)).toFixed(0)} ms after navigation start ` +
        `(median of ${loads}; ${runs.map((run) => run.shown.toFixed(0)).join(' ')})`);
    }
  }
  if (results.size !== 1) {
    failures++;
    console.log(`FAIL [${language.name}] the first result differs between the paths: ${[...results].join(' / ')}`);
  }
}

async function screenshots(browser, language, folder) {
  for (const [width, height] of [[360, 640], [1280, 800]]) {
    const page = await openPage(browser, language);
    await page.setViewport({ width, height });
    const values = { Edit4: '21', Edit3: '2', Edit1: '5500', Edit2: '10' };
    for (const [field, text] of Object.entries(values)) await typeInto(page, '#' + field, text);
    await press(page, '#SpeedmitohneSchlupf1');
    await typeInto(page, '#Edit5', localise('72.5', language));
    await press(page, '#Schlupf1');
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(folder, `web-${language.name}-${width}x${height}.png`) });
    await page.close();
  }
}

function gzippedSize() {
  const folder = path.dirname(pagePath);
  let total = 0;
  for (const file of ['index.html', 'velkaro-load.js', 'velkaro.js', 'velkaro-stream.js', 'velkaro-stream.wasm',
    'velkaro-page.js', 'velkaro-page.css']) {
    total += zlib.gzipSync(fs.readFileSync(path.join(folder, file)), { level: 9 }).length;
  }
  return total;
}

const started = Date.now();
for (const language of LANGUAGES) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', `--lang=${language.locale}`],
    protocolTimeout: 600000,
  });
  try {
    const page = await runSessions(browser, language);
    await runTables(page, language);
    await runSolves(page, language);
    if (page.problems.length) {
      failures++;
      console.log(`FAIL [${language.name}] the console or a dialog showed:\n  ${page.problems.join('\n  ')}`);
    }
    await firstResults(browser, language);
    if (args.screenshots) await screenshots(browser, language, args.screenshots);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
server.close();
console.log(`page with both modules: ${gzippedSize()} bytes gzipped`);
console.log(`${SESSIONS.length} sessions, ${TABLES.length} tables, ${SOLVES.length} solves in 2 languages: ` +
  `${failures ? failures + ' differences' : 'all agree'} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
process.exit(failures ? 1 : 0);
