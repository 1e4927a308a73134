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
  await page.waitForFunction(
    (pattern) => new RegExp(pattern).test(document.getElementById('slip').textContent),
    { timeout: WAIT, polling: 100 }, '^-?\\d+([.,]\\d+)? %$').catch(async () =>
    fail(`no slip on screen: ${await page.$eval('#slip', (e) => e.textContent)}; ${errors}`));
  const texts = await page.evaluate(() => Object.fromEntries(
    ['slip', 'rpm', 'speed', 'theory', 'connection'].map((id) => [id, document.getElementById(id).textContent])));
  if (!slipShown(texts.slip)) fail(`#slip shows ${texts.slip}`);
  // A few seconds of updates for the timing.
  await new Promise((resolve) => setTimeout(resolve, 4000));
  const times = await page.evaluate(() => window.velkaroTimes);
  const delays = times.shown.map(([changed, painted]) => {
    const before = times.messages.filter((m) => m <= changed);
    return before.length ? painted - before[before.length - 1] : null;
  }).filter((d) => d !== null).sort((a, b) => a - b);
  const median = delays.length ? delays[Math.floor(delays.length / 2)] : null;
  if (args.screenshots) {
    fs.mkdirSync(args.screenshots, { recursive: true });
    await page.screenshot({ path: path.join(args.screenshots, 'signalk-app-day.png') });
    await page.click('#night');
    await new Promise((resolve) => setTimeout(resolve, 1200));
    await page.screenshot({ path: path.join(args.screenshots, 'signalk-app-night.png') });
  }
  if (errors.length) fail(`errors in the page: ${errors.join('; ')}`);
  console.log(JSON.stringify({ ...texts, medianMs: median, samples: delays.length,
    runs: await page.$$eval('#runs li', (items) => items.map((i) => i.textContent)) }));
} finally {
  await browser.close();
}
