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
    noPlugin: 'Das Velkaro-Plugin ist nicht eingeschaltet.', run: (r) =>
      `${time(r.from)}–${time(r.to)}  ${num(r.rpm)} U/min  ${num(r.speed_kmh)} km/h  Schlupf ${num(r.slip)} %`
  },
  en: {
    slip: 'Slip (smoothed)', rpm: 'Engine speed (rpm)', speed: 'GPS speed',
    theory: 'Theoretical (km/h)', chart: 'Speed over rpm', runs: 'Steady runs',
    calculator: 'Calculator', night: 'Night', day: 'Day', connected: 'connected',
    connecting: 'connecting …', login: 'This server asks for a login.', user: 'User',
    password: 'Password', signIn: 'Log in', loginFailed: 'Login failed',
    noPlugin: 'The Velkaro plugin is not enabled.', run: (r) =>
      `${time(r.from)}–${time(r.to)}  ${num(r.rpm)} rpm  ${num(r.speed_kmh)} km/h  slip ${num(r.slip)} %`
  }
}
const lang = /^en\b/i.test(navigator.language || '') ? 'en' : 'de'
const T = TEXTS[lang]
const STALE_MS = 2000
const $ = (id) => document.getElementById(id)

// The core's number texts; a decimal comma in German.
function num (value) {
  if (value === null || value === undefined) return '–'
  const text = String(value)
  return lang === 'de' ? text.replace('.', ',') : text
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
  $('slip').textContent = u && u.slip_smoothed !== null ? num(u.slip_smoothed) + ' %' : '–'
  $('rpm').textContent = u ? num(u.rpm) : '–'
  $('speed').textContent = u ? `${num(u.speed_kmh)} km/h · ${num(u.speed_kn)} kn` : '–'
  $('theory').textContent = u ? num(u.theoretical_kmh) : '–'
}

function drawChart () {
  const canvas = $('chart')
  const ctx = canvas.getContext('2d')
  const style = getComputedStyle(document.body)
  const fg = style.getPropertyValue('--fg').trim()
  const dim = style.getPropertyValue('--dim').trim()
  const accent = style.getPropertyValue('--accent').trim()
  ctx.clearRect(0, 0, canvas.width, canvas.height)
  const all = points.concat(runs.map((r) => [r.rpm, r.speed_kmh]))
  const maxRpm = Math.max(1000, ...all.map((p) => p[0]))
  const maxSpeed = Math.max(10, ...all.map((p) => p[1]))
  const pad = 30
  const x = (rpm) => pad + (canvas.width - pad - 10) * rpm / maxRpm
  const y = (kmh) => canvas.height - pad - (canvas.height - pad - 10) * kmh / maxSpeed
  ctx.strokeStyle = dim
  ctx.beginPath()
  ctx.moveTo(pad, 10); ctx.lineTo(pad, canvas.height - pad); ctx.lineTo(canvas.width - 10, canvas.height - pad)
  ctx.stroke()
  ctx.fillStyle = dim
  ctx.font = '12px sans-serif'
  ctx.fillText(num(maxRpm), canvas.width - 50, canvas.height - 10)
  ctx.fillText(num(maxSpeed), 2, 20)
  ctx.fillStyle = fg
  for (const [rpm, kmh] of points) ctx.fillRect(x(rpm) - 1, y(kmh) - 1, 3, 3)
  ctx.fillStyle = accent
  for (const r of runs) {
    ctx.beginPath()
    ctx.arc(x(r.rpm), y(r.speed_kmh), 6, 0, 2 * Math.PI)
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
      item.textContent = T.run(r)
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
