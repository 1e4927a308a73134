// SPDX-License-Identifier: GPL-3.0-or-later
// The Velkaro web app: the server's speed over ground and engine
// revolutions, through the same WebAssembly live session as the plugin
// (every number from the core), shown large; the steady runs from the
// plugin; a speed-over-rpm chart (uPlot, served with the app). Values
// older than 2 s show as "–".
/* global createVelkaroLive, uPlot */
'use strict'

const TEXTS = {
  de: {
    slip: 'Schlupf (geglättet)', rpm: 'Drehzahl (U/min)', speed: 'GPS-Geschwindigkeit',
    theory: 'Theoretisch (km/h)', chart: 'Geschwindigkeit über Drehzahl', runs: 'Gleichmäßige Fahrten',
    chartSpeed: 'GPS (km/h)', livePoints: 'Messpunkte',
    chartText: 'Diagramm: GPS-Geschwindigkeit über Drehzahl, Messpunkte und gleichmäßige Fahrten',
    calculator: 'Rechner', night: 'Nacht', day: 'Tag', connected: 'verbunden',
    connecting: 'verbinde …', login: 'Dieser Server verlangt eine Anmeldung.', user: 'Benutzer',
    password: 'Passwort', signIn: 'Anmelden', loginFailed: 'Anmeldung fehlgeschlagen',
    noPlugin: 'Das Velkaro-Plugin ist nicht eingeschaltet.', run: (r, n) =>
      `${time(r.from)}–${time(r.to)}  ${n(r.rpm, 0)}\u00a0U/min  ${n(r.speed_kmh)}\u00a0km/h  Schlupf\u00a0${n(r.slip)}\u00a0%`
  },
  en: {
    slip: 'Slip (smoothed)', rpm: 'Engine speed (rpm)', speed: 'GPS speed',
    theory: 'Theoretical (km/h)', chart: 'Speed over rpm', runs: 'Steady runs',
    chartSpeed: 'GPS (km/h)', livePoints: 'Live points',
    chartText: 'Chart: GPS speed over engine speed, live points and steady runs',
    calculator: 'Calculator', night: 'Night', day: 'Day', connected: 'connected',
    connecting: 'connecting …', login: 'This server asks for a login.', user: 'User',
    password: 'Password', signIn: 'Log in', loginFailed: 'Login failed',
    noPlugin: 'The Velkaro plugin is not enabled.', run: (r, n) =>
      `${time(r.from)}–${time(r.to)}  ${n(r.rpm, 0)}\u00a0rpm  ${n(r.speed_kmh)}\u00a0km/h  slip\u00a0${n(r.slip)}\u00a0%`
  }
}
const lang = /^en\b/i.test(navigator.language || '') ? 'en' : 'de'
const T = TEXTS[lang]
const STALE_MS = 2000
const $ = (id) => document.getElementById(id)

// The browser language's decimal separator, for every number shown.
const POINT = (() => {
  try {
    const part = new Intl.NumberFormat(navigator.language || lang).formatToParts(1.5)
      .find((p) => p.type === 'decimal')
    if (part) return part.value
  } catch (e) {}
  return lang === 'de' ? ',' : '.'
})()

// The core's number text as it came, with the browser's separator: the
// full value, for the title and screen readers.
function num (value) {
  if (value === null || value === undefined) return '–'
  return String(value).replace('.', POINT)
}
// The core's number rounded for display as the planner shows it: to
// `decimals` places (2, or 0 for rpm), the nearest, a tie to the even last
// digit, trailing zeros dropped. Only a display rounding: the values
// themselves come from the core.
function short (value, decimals = 2) {
  if (typeof value !== 'number' || !Number.isFinite(value)) return num(value)
  // toFixed rounds the exact binary value; an exact tie (only values with
  // an odd multiple of 1/2 or 1/8 there) goes up, so that one is redone.
  const tie = decimals === 0 ? value * 2 : value * 8
  let text
  if (Number.isInteger(tie) && tie % 2 !== 0) {
    const scaled = Math.floor(value * 10 ** decimals)
    const even = scaled % 2 === 0 ? scaled : scaled + 1
    text = (even / 10 ** decimals).toFixed(decimals)
  } else {
    text = value.toFixed(decimals)
  }
  if (text.includes('.')) text = text.replace(/\.?0+$/, '')
  if (/^-0$/.test(text)) text = '0'
  return text.replace('.', POINT)
}
// Shows `shown` in an element, the full values in its title and
// aria-description (or removes both when there is nothing to show).
function showIn (element, shown, full) {
  if (element.textContent !== shown) element.textContent = shown
  if (full && full !== shown) {
    element.title = full
    element.setAttribute('aria-description', full)
  } else {
    element.removeAttribute('title')
    element.removeAttribute('aria-description')
  }
}
function time (iso) {
  return String(iso).slice(11, 19)
}

let core = null
let session = 0
let latest = null // the latest update and when it came
const points = [] // (rpm, speed) of the updates with slip, the last 600
let runs = []

function label () {
  document.documentElement.lang = lang
  for (const [id, key] of [['slip-label', 'slip'], ['rpm-label', 'rpm'], ['speed-label', 'speed'],
    ['theory-label', 'theory'], ['chart-label', 'chart'], ['runs-label', 'runs'],
    ['calculator', 'calculator'], ['login-text', 'login'], ['user-label', 'user'],
    ['password-label', 'password'], ['login-button', 'signIn']]) {
    $(id).textContent = T[key]
  }
  $('chart').setAttribute('aria-label', T.chartText)
}

function setNight (on) {
  document.body.classList.toggle('night', on)
  $('night').textContent = on ? T.day : T.night
  $('night').setAttribute('aria-pressed', String(on))
  try { localStorage.setItem('velkaro-night', on ? '1' : '0') } catch (e) {}
}

function show () {
  const fresh = latest && Date.now() - latest.at <= STALE_MS
  const u = fresh ? latest.update : null
  const slip = u && u.slip_smoothed !== null ? u.slip_smoothed : null
  showIn($('slip'), slip !== null ? short(slip) + ' %' : '–', slip !== null ? num(slip) + ' %' : null)
  showIn($('rpm'), u ? short(u.rpm, 0) : '–', u ? num(u.rpm) : null)
  showSpeed(u)
  showIn($('theory'), u ? short(u.theoretical_kmh) : '–', u ? num(u.theoretical_kmh) : null)
}

// "km/h · kn", each half kept on one line (the line breaks at the dot).
function showSpeed (u) {
  const speed = $('speed')
  if (!u) {
    showIn(speed, '–', null)
    return
  }
  const halves = [[u.speed_kmh, 'km/h'], [u.speed_kn, 'kn']]
  const shown = halves.map(([v, unit]) => `${short(v)} ${unit}`)
  if (speed.textContent !== shown.join(' · ')) {
    const spans = shown.map((text) => {
      const span = document.createElement('span')
      span.textContent = text
      return span
    })
    speed.replaceChildren(spans[0], ' · ', spans[1])
  }
  showIn(speed, speed.textContent, halves.map(([v, unit]) => `${num(v)} ${unit}`).join(' · '))
}

// The speed-over-rpm chart (uPlot, drawn on a canvas): the live points and
// the steady runs as dots, at the width of the page, half as high as wide,
// at most 320 px and 60 % of the window (a phone held across). Made anew
// when the colours change (night mode); its data set again once a second
// when something came.
let chart = null
let chartWidth = 0
let chartNight = null
let chartShown = -1 // the `changes` shown
let changes = 0 // bumped with each new point or list of runs

function chartSize () {
  const width = Math.max(200, $('chart').clientWidth || 640)
  return { width, height: Math.round(Math.min(width / 2, 320, 0.6 * (window.innerHeight || 640))) }
}

// The points and runs on one rising rpm axis, as the chart takes them: the
// live speeds and the runs' speeds each with gaps where the other is.
function chartData () {
  const all = points.map(([rpm, kmh]) => [rpm, kmh, null])
    .concat(runs.map((r) => [r.rpm, null, r.speed_kmh]))
    .sort((a, b) => a[0] - b[0])
  return [all.map((p) => p[0]), all.map((p) => p[1]), all.map((p) => p[2])]
}

function makeChart () {
  const style = getComputedStyle(document.body)
  const color = (name) => style.getPropertyValue(name).trim()
  const fg = color('--fg')
  const dim = color('--dim')
  const line = color('--line')
  const accent = color('--accent')
  const font = `12px ${style.fontFamily}`
  const axis = (label, decimals, size) => ({
    label,
    size,
    stroke: dim,
    font,
    labelFont: font,
    labelSize: 18,
    grid: { stroke: line, width: 1 },
    ticks: { stroke: line, width: 1, size: 4 },
    values: (u, splits) => splits.map((v) => short(v, decimals))
  })
  const dots = (label, size, fill) => ({
    label,
    stroke: fill,
    fill,
    paths: () => null,
    points: { show: true, size, width: 1, stroke: fill, fill },
    value: () => ''
  })
  if (chart) chart.destroy()
  chart = new uPlot({
    ...chartSize(),
    class: 'chart',
    scales: {
      // From 0, with room above the highest point for its dot.
      x: { time: false, range: (u, min, max) => [0, Math.max(1000, 1.05 * (max || 0))] },
      y: { range: (u, min, max) => [0, Math.max(10, 1.1 * (max || 0))] }
    },
    axes: [axis(T.rpm, 0, 28), axis(T.chartSpeed, 2, 36)],
    series: [{ label: T.rpm }, dots(T.livePoints, 4, fg), dots(T.runs, 10, accent)],
    legend: { show: true, live: false },
    cursor: { show: false },
    hooks: {
      // What the chart drew, for the tests.
      draw: [(u) => {
        const count = (i) => u.data[i].filter((v) => v !== null).length
        $('chart').dataset.points = String(count(1))
        $('chart').dataset.runs = String(count(2))
      }]
    }
  }, chartData(), $('chart'))
  chartWidth = $('chart').clientWidth
  chartNight = document.body.classList.contains('night')
  chartShown = changes
}

// Drawn at once (not on the next microtask), so that what it drew is known
// when it returns. Made anew at another width (a phone turned) or in the
// other colours, both rare.
function drawChart () {
  if (typeof uPlot !== 'function') return
  const night = document.body.classList.contains('night')
  if (!chart || night !== chartNight || $('chart').clientWidth !== chartWidth) {
    makeChart()
  } else if (chartShown !== changes) {
    chartShown = changes
    chart.batch(() => chart.setData(chartData()))
  }
}

async function fetchJson (path) {
  const reply = await fetch(path, { credentials: 'same-origin' })
  if (reply.status === 401 || reply.status === 403) {
    const error = new Error('login')
    error.login = true
    throw error
  }
  if (!reply.ok) throw new Error(`HTTP ${reply.status}`)
  return reply.json()
}

async function refreshRuns () {
  try {
    runs = await fetchJson('/plugins/velkaro/runs')
    $('runs').replaceChildren(...runs.slice().reverse().map((r) => {
      const item = document.createElement('li')
      showIn(item, T.run(r, short), T.run(r, num))
      return item
    }))
    changes++
    drawChart()
  } catch (e) {}
}

function handle (events) {
  for (const u of events.updates || []) {
    latest = { update: u, at: Date.now() }
    if (u.slip !== null) {
      points.push([u.rpm, u.speed_kmh])
      if (points.length > 600) points.shift()
      changes++
    }
  }
  if ((events.runs || []).length > 0) setTimeout(refreshRuns, 500)
}

let retry = 1000
function connect () {
  $('connection').textContent = T.connecting
  const ws = new WebSocket(`${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.host}` +
    '/signalk/v1/stream?subscribe=none')
  ws.onopen = () => {
    retry = 1000
    $('connection').textContent = T.connected
    ws.send(core.subscribe())
  }
  ws.onmessage = (message) => {
    if (typeof message.data !== 'string' || message.data.length > 65536) return
    try {
      handle(JSON.parse(core.line(session, message.data, Date.now())))
    } catch (e) {}
    show()
  }
  ws.onclose = () => {
    $('connection').textContent = T.connecting
    setTimeout(connect, retry)
    retry = Math.min(retry * 2, 10000)
  }
}

async function login (event) {
  event.preventDefault()
  $('login-error').textContent = ''
  const reply = await fetch('/signalk/v1/auth/login', {
    method: 'POST',
    credentials: 'same-origin',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username: $('user').value, password: $('password').value })
  })
  if (!reply.ok) {
    $('login-error').textContent = T.loginFailed
    return
  }
  $('login').hidden = true
  start()
}

async function start () {
  let options
  try {
    options = await fetchJson('/plugins/velkaro/settings')
  } catch (e) {
    if (e.login) {
      $('login').hidden = false
      $('values').hidden = true
      $('user').focus()
    } else {
      $('connection').textContent = T.noPlugin
      setTimeout(start, 5000)
    }
    return
  }
  $('values').hidden = false
  drawChart()
  if (!options) {
    $('connection').textContent = T.noPlugin
    setTimeout(start, 5000)
    return
  }
  session = core.open(JSON.stringify(options))
  connect()
  refreshRuns()
  setInterval(refreshRuns, 10000)
  setInterval(show, 250)
}

label()
let night = false
try { night = localStorage.getItem('velkaro-night') === '1' } catch (e) {}
if (new URLSearchParams(location.search).get('night') === '1') night = true
setNight(night)
$('night').addEventListener('click', () => { setNight(!document.body.classList.contains('night')); drawChart() })
$('login').addEventListener('submit', login)
setInterval(drawChart, 1000)
window.addEventListener('resize', drawChart)
drawChart()
createVelkaroLive().then((module) => {
  core = {
    open: module.cwrap('velkaro_open', 'number', ['string']),
    line: module.cwrap('velkaro_line', 'string', ['number', 'string', 'number']),
    subscribe: module.cwrap('velkaro_subscribe', 'string', [])
  }
  start()
})
