// SPDX-License-Identifier: GPL-3.0-or-later
// The Velkaro web app on a Signal K server in headless Chromium, at phone
// size, while signalk_plugin_test.py feeds the server. Prints one JSON line:
// the texts of #slip, #rpm, #speed and #theory once a slip shows, and the
// median time from a WebSocket message to the slip on screen (the next
// animation frame after the text changed).
//
//   node app_test.mjs --url http://127.0.0.1:PORT/velkaro-signalk/
//        [--password PW]  the server asks for a login: check that the app
//                         asks, then log in as admin
//        [--lang en]      the browser's language (default German)
//        [--screenshots DIR]  docs/signalk-app-{day,night}.png at 360×640
//
// Exit 0 with the JSON, 1 on a failure, 77 without Chromium or puppeteer-core.
import fs from 'node:fs';
import path from 'node:path';

const SKIP = 77;
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const chromiumPath = args.chromium || process.env.CHROMIUM || '/usr/bin/chromium';
const WAIT = 1000 * Number(process.env.LIVE_TEST_WAIT || 120);
// Until #slip shows a number (the feed goes through an engine stop, where it shows "–").
function slipOnScreen(page) {
  return page.waitForFunction(
    (pattern) => new RegExp(pattern).test(document.getElementById('slip').textContent),
    { timeout: WAIT, polling: 100 }, '^-?\\d+([.,]\\d+)? %$');
}

// The chart library's canvas in #chart: the counts it drew (its draw hook
// sets them), drawn at once here, against the app's points and runs, and the
// pixels of the live points' colour (the page's --fg, day or night) inside
// its plot area.
async function drawn(page, errors) {
  if (await page.evaluate(() => typeof uPlot) !== 'function') fail(`no chart library in the page: ${errors.join('; ')}`);
  await page.waitForFunction(() => Number(document.getElementById('chart').dataset.points) > 0,
    { timeout: WAIT, polling: 200 }).catch(() => fail('the chart drew no points'));
  const chart = await page.evaluate(() => {
    const box = document.getElementById('chart');
    const canvas = box.querySelector('canvas');
    if (typeof uPlot !== 'function' || !canvas) return { library: typeof uPlot, canvas: !!canvas };
    // The app's own state (top-level names of its script); drawn now, with
    // no message in between.
    changes++; // eslint-disable-line no-undef
    drawChart(); // eslint-disable-line no-undef
    const given = { points: points.length, runs: runs.length }; // eslint-disable-line no-undef
    const drew = { points: Number(box.dataset.points), runs: Number(box.dataset.runs) };
    const whole = canvas.getBoundingClientRect();
    const plot = box.querySelector('.u-over').getBoundingClientRect();
    const ratio = canvas.width / whole.width;
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const probe = document.createElement('canvas').getContext('2d');
    probe.fillStyle = getComputedStyle(document.body).getPropertyValue('--fg').trim();
    probe.fillRect(0, 0, 1, 1);
    const [r, g, b] = probe.getImageData(0, 0, 1, 1).data;
    let painted = 0;
    for (let y = Math.ceil((plot.top - whole.top) * ratio); y < Math.floor((plot.bottom - whole.top) * ratio); y++) {
      for (let x = Math.ceil((plot.left - whole.left) * ratio); x < Math.floor((plot.right - whole.left) * ratio); x++) {
        const i = 4 * (y * canvas.width + x);
        if (image[i] === r && image[i + 1] === g && image[i + 2] === b) painted++;
      }
    }
    return { library: typeof uPlot, canvas: true, given, drew, painted,
      size: [whole.width, whole.height], night: document.body.classList.contains('night') };
  });
  const text = JSON.stringify(chart);
  if (chart.library !== 'function' || !chart.canvas) fail(`no chart library or canvas: ${text}`);
  if (chart.drew.points !== chart.given.points || chart.drew.runs !== chart.given.runs) {
    fail(`the chart drew other points or runs than the app holds: ${text}`);
  }
  if (chart.painted === 0) fail(`no live point painted in the chart: ${text}`);
  return chart;
}

if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIP: Chromium is missing (${chromiumPath})`);
  process.exit(SKIP);
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (e) {
  console.log('SKIP: puppeteer-core is not installed (npm ci in tests/signalk)');
  process.exit(SKIP);
}

function fail(text) {
  console.log(`FAIL: ${text}`);
  process.exit(1);
}

const lang = args.lang || 'de';
const browser = await puppeteer.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', `--lang=${lang}`],
});
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // A refused request is counted by its response below (Chromium's console
  // also names it, without the address); every other console error counts.
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
      errors.push(`console: ${message.text()}`);
    }
  });
  // The server asks for a login by refusing the app's first request: that
  // refusal is the only one expected.
  let loginAsked = !args.password;
  page.on('response', (response) => {
    if (response.status() < 400) return;
    if (!loginAsked && [401, 403].includes(response.status())) {
      loginAsked = true;
      return;
    }
    errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  // Everything, the chart library too, comes from the server that serves the app.
  const origin = new URL(args.url).origin;
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('data:') && new URL(url).origin !== origin) errors.push(`fetched from elsewhere: ${url}`);
  });
  await page.setExtraHTTPHeaders({ 'Accept-Language': lang });
  await page.evaluateOnNewDocument((language) => {
    Object.defineProperty(navigator, 'language', { get: () => language });
    // Each WebSocket message's arrival and each change of #slip, for the
    // time from one to the other on screen.
    window.velkaroTimes = { messages: [], shown: [] };
    const Socket = window.WebSocket;
    window.WebSocket = class extends Socket {
      constructor(...a) {
        super(...a);
        this.addEventListener('message', () => window.velkaroTimes.messages.push(performance.now()));
      }
    };
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver(() => {
        const changed = performance.now();
        requestAnimationFrame(() => window.velkaroTimes.shown.push([changed, performance.now()]));
      }).observe(document.getElementById('slip'), { childList: true, characterData: true, subtree: true });
    });
  }, lang);
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2 });
  await page.goto(args.url, { waitUntil: 'load' });

  if (!args.password) {
    // No login asked where the server wants none.
    await page.waitForFunction(() => document.getElementById('values').offsetParent !== null, { timeout: WAIT });
    if (await page.$eval('#login', (e) => e.offsetParent !== null)) fail('a login asked on a server without security');
  }
  if (args.password) {
    await page.waitForFunction(() => document.getElementById('login').offsetParent !== null, { timeout: WAIT }).catch(() =>
      fail('the app does not ask for a login on a server that wants one'));
    if (await page.$eval('#values', (e) => e.offsetParent !== null)) fail('values shown before the login');
    await page.type('#user', 'admin');
    await page.type('#password', args.password);
    await page.click('#login-button');
  }
  const slipShown = (text) => /^-?\d+([.,]\d+)? %$/.test(text);
  await slipOnScreen(page).catch(async () =>
    fail(`no slip on screen: ${await page.$eval('#slip', (e) => e.textContent)}; ${errors}`));
  const texts = await page.evaluate(() => Object.fromEntries(
    ['slip', 'rpm', 'speed', 'theory', 'connection'].map((id) => [id, document.getElementById(id).textContent])));
  if (!slipShown(texts.slip)) fail(`#slip shows ${texts.slip}`);
  // A few seconds of updates for the timing.
  await new Promise((resolve) => setTimeout(resolve, 4000));
  if (args.screenshots) {
    // The pictures for the docs show a steady run in the list and the chart.
    await page.waitForFunction(() => document.querySelectorAll('#runs li').length > 0,
      { timeout: WAIT, polling: 200 }).catch(() => fail('no steady run listed for the screenshots'));
  }
  const chart = await drawn(page, errors);
  if (args.screenshots) {
    fs.mkdirSync(args.screenshots, { recursive: true });
    await slipOnScreen(page);
    await page.screenshot({ path: path.join(args.screenshots, 'signalk-app-day.png') });
  }
  // Night mode: the chart made again in red on black.
  await page.click('#night');
  const night = await drawn(page, errors);
  if (!night.night) fail('no night mode after a click on its button');
  if (args.screenshots) {
    await new Promise((resolve) => setTimeout(resolve, 1200));
    await slipOnScreen(page);
    await page.screenshot({ path: path.join(args.screenshots, 'signalk-app-night.png') });
  }
  const times = await page.evaluate(() => window.velkaroTimes);
  const delays = times.shown.map(([changed, painted]) => {
    const before = times.messages.filter((m) => m <= changed);
    return before.length ? painted - before[before.length - 1] : null;
  }).filter((d) => d !== null).sort((a, b) => a - b);
  const median = delays.length ? delays[Math.floor(delays.length / 2)] : null;
  if (errors.length) fail(`errors in the page: ${errors.join('; ')}`);
  console.log(JSON.stringify({ ...texts, medianMs: median, samples: delays.length,
    chart: { day: chart, night },
    runs: await page.$$eval('#runs li', (items) => items.map((i) => i.textContent)) }));
} finally {
  await browser.close();
}
