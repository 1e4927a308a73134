// SPDX-License-Identifier: GPL-3.0-or-later
// The Velkaro web app: the server's speed over ground and engine
// revolutions, through the same WebAssembly live session as the plugin
// (every number from the core), shown large; the steady runs from the
// plugin; a speed-over-rpm chart. Values older than 2 s show as "–".
/* global createVelkaroLive */
'use strict'

const TEXTS = {
  de: {
    slip: 'Schlupf (geglättet)', rpm: 'Drehzahl (U/min)', speed: 'GPS-Geschwindigkeit',
    theory: 'Theoretisch (km/h)', chart: 'Geschwindigkeit über Drehzahl', runs: 'Gleichmäßige Fahrten',
    calculator: 'Rechner', night: 'Nacht', day: 'Tag', connected: 'verbunden',
    connecting: 'verbinde …', login: 'Dieser Server verlangt eine Anmeldung.', user: 'Benutzer',
    password: 'Passwort', signIn: 'Anmelden', loginFailed: 'Anmeldung fehlgeschlagen',
    noPlugin: 'Das Velkaro-Plugin ist nicht eingeschaltet.', run: (r, n) =>
      `${time(r.from)}–${time(r.to)}  ${n(r.rpm, 0)}\u00a0U/min  ${n(r.speed_kmh)}\u00a0km/h  Schlupf\u00a0${n(r.slip)}\u00a0%`
  },
  en: {
    slip: 'Slip (smoothed)', rpm: 'Engine speed (rpm)', speed: 'GPS speed',
    theory: 'Theoretical (km/h)', chart: 'Speed over rpm', runs: 'Steady runs',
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
  $('chart').setAttribute('aria-label', T.chart)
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

// Drawn at the canvas's size on screen (in device pixels, so that the
// labels read at phone size too), half as high as wide, at most 320 px and
// 60 % of the window (a phone held across).
function drawChart () {
  const canvas = $('chart')
  const cssWidth = canvas.clientWidth || 640
  const cssHeight = Math.round(Math.min(cssWidth / 2, 320, 0.6 * (window.innerHeight || 640)))
  const ratio = window.devicePixelRatio || 1
  if (canvas.width !== Math.round(cssWidth * ratio) || canvas.height !== Math.round(cssHeight * ratio)) {
    canvas.width = Math.round(cssWidth * ratio)
    canvas.height = Math.round(cssHeight * ratio)
  }
  const ctx = canvas.getContext('2d')
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0)
  const style = getComputedStyle(document.body)
  const fg = style.getPropertyValue('--fg').trim()
  const dim = style.getPropertyValue('--dim').trim()
  const accent = style.getPropertyValue('--accent').trim()
  ctx.clearRect(0, 0, cssWidth, cssHeight)
  const all = points.concat(runs.map((r) => [r.rpm, r.speed_kmh]))
  const maxRpm = Math.max(1000, ...all.map((p) => p[0]))
  const maxSpeed = Math.max(10, ...all.map((p) => p[1]))
  ctx.font = `12px ${style.fontFamily}`
  const rpmLabel = short(maxRpm, 0)
  const speedLabel = short(maxSpeed)
  const left = Math.ceil(ctx.measureText(speedLabel).width) + 8
  const bottom = 22
  const top = 8
  const right = 10
  const x = (rpm) => left + (cssWidth - left - right) * rpm / maxRpm
  const y = (kmh) => cssHeight - bottom - (cssHeight - bottom - top) * kmh / maxSpeed
  ctx.strokeStyle = dim
  ctx.lineWidth = 1
  ctx.beginPath()
  ctx.moveTo(left, top); ctx.lineTo(left, cssHeight - bottom); ctx.lineTo(cssWidth - right, cssHeight - bottom)
  ctx.stroke()
  ctx.fillStyle = dim
  ctx.textBaseline = 'top'
  ctx.textAlign = 'right'
  ctx.fillText(speedLabel, left - 4, top)
  ctx.fillText(rpmLabel, cssWidth - right, cssHeight - bottom + 5)
  ctx.textAlign = 'left'
  ctx.fillText('0', left - 4 - ctx.measureText('0').width, cssHeight - bottom + 5)
  ctx.fillStyle = fg
  for (const [rpm, kmh] of points) ctx.fillRect(x(rpm) - 1, y(kmh) - 1, 3, 3)
  ctx.fillStyle = accent
  for (const r of runs) {
    ctx.beginPath()
    ctx.arc(x(r.rpm), y(r.speed_kmh), 5, 0, 2 * Math.PI)
    ctx.fill()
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
    drawChart()
  } catch (e) {}
}

function handle (events) {
  for (const u of events.updates || []) {
    latest = { update: u, at: Date.now() }
    if (u.slip !== null) {
      points.push([u.rpm, u.speed_kmh])
      if (points.length > 600) points.shift()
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
createVelkaroLive().then((module) => {
  core = {
    open: module.cwrap('velkaro_open', 'number', ['string']),
    line: module.cwrap('velkaro_line', 'string', ['number', 'string', 'number']),
    subscribe: module.cwrap('velkaro_subscribe', 'string', [])
  }
  start()
})
