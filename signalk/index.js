// SPDX-License-Identifier: GPL-3.0-or-later
// Velkaro on a Signal K server: slip over ground from the server's own
// speed over ground and engine revolutions, computed by the WebAssembly core
// exactly as `velkaro-cli live` computes it, published as
// propulsion.<id>.drive.propeller.slip, with the steady runs at
// /plugins/velkaro/runs and a notification when one ends.
'use strict'

const { loadCore, LiveSession } = require('./lib/live')

// Longer deltas than this are dropped unread: a subscription's deltas carry
// one value each, a few hundred bytes.
const MAX_DELTA_BYTES = 64 * 1024
// The runs kept for /runs; the oldest go first.
const MAX_RUNS = 1000
// The status line is written at most this often.
const STATUS_EVERY_MS = 1000

module.exports = function (app) {
  const plugin = {
    id: 'velkaro',
    name: 'Velkaro slip over ground',
    description: 'Propeller slip over ground from GPS speed and engine revolutions, ' +
      'smoothed, with the steady runs'
  }

  plugin.schema = {
    type: 'object',
    required: ['pitch', 'gearRatio'],
    properties: {
      pitch: { type: 'number', title: 'Propeller pitch (inches)', exclusiveMinimum: 0, default: 19 },
      gearRatio: { type: 'number', title: 'Gear ratio (engine turns per propeller turn)', exclusiveMinimum: 0, default: 2 },
      cup: { type: 'boolean', title: 'Cupped propeller', default: false },
      engine: { type: 'string', title: 'Engine (Signal K propulsion id; empty: the first seen)', default: '' },
      source: { type: 'string', title: 'Speed source label (empty: the first fresh one, as velkaro-cli live)', default: '' },
      window: { type: 'number', title: 'Smoothing window (seconds)', exclusiveMinimum: 0, maximum: 86400, default: 3 },
      steady: { type: 'number', title: 'Steady run at least (seconds)', exclusiveMinimum: 0, maximum: 86400, default: 10 }
    }
  }

  let state = null // the running session and what it holds
  let generation = 0 // a start that is overtaken by stop() does nothing

  function selfContext () {
    return app.selfContext || ('vessels.' + app.selfId)
  }

  function statusText () {
    const s = state.session.status()
    const dropped = s.dropped + state.tooLong + state.failed
    let text = `${s.updates} updates, ${s.runs} steady runs, dropped ${dropped}`
    if (dropped > 0) {
      const kinds = []
      if (s.dropped > 0) kinds.push(s.droppedText)
      if (state.tooLong > 0) kinds.push(`delta too long ${state.tooLong}`)
      if (state.failed > 0) kinds.push(`unreadable ${state.failed}`)
      text += ` (${kinds.join(', ')})`
    }
    if (s.engines.length > 0) {
      text += `; engines ${s.engines.slice(0, 4).join(', ')}${s.engines.length > 4 ? ', …' : ''}`
    }
    return text
  }

  // At most once a second, and always after the last delta.
  function showStatus () {
    if (!state.statusTimer) {
      state.statusTimer = setTimeout(() => {
        if (state) {
          state.statusTimer = null
          app.setPluginStatus(statusText())
        }
      }, STATUS_EVERY_MS)
    }
  }

  function publish (events) {
    for (const text of events.publish) {
      const delta = JSON.parse(text)
      delta.context = selfContext()
      app.handleMessage(plugin.id, delta)
    }
    for (const run of events.runs) {
      state.runs.push(run)
      if (state.runs.length > MAX_RUNS) state.runs.shift()
      app.handleMessage(plugin.id, {
        context: selfContext(),
        updates: [{
          values: [{
            path: 'notifications.velkaro.steadyRun',
            value: {
              state: 'normal',
              method: [],
              message: `Steady run ${run.from} to ${run.to}, engine ${run.engine}: ` +
                `${run.rpm} rpm, ${run.speed_kmh} km/h, slip ${run.slip} %`,
              run
            }
          }]
        }]
      })
    }
  }

  function onDelta (delta) {
    if (!state) return
    const now = Date.now()
    try {
      const text = typeof delta === 'string' ? delta : JSON.stringify(delta)
      if (text === undefined || text.length > MAX_DELTA_BYTES) {
        state.tooLong++
      } else {
        publish(state.session.line(text, now))
      }
    } catch (e) {
      // Nothing a delta holds may stop the plugin or the server.
      state.failed++
      app.debug('delta not read: %s', e.message)
    }
    showStatus()
  }

  plugin.start = function (options, restartPlugin) {
    const mine = ++generation
    loadCore().then((core) => {
      if (mine !== generation) return
      let session
      try {
        // The plugin publishes the slip deltas and keeps the runs: no
        // formatted updates needed.
        session = new LiveSession(core, Object.assign({}, options, { updates: false }))
      } catch (e) {
        app.setPluginError(e.message)
        return
      }
      state = { session, options, runs: [], unsubscribes: [], tooLong: 0, failed: 0, statusTimer: null }
      // The server's hello names our vessel, as a WebSocket client is told.
      const hello = typeof app.getHello === 'function'
        ? app.getHello()
        : { name: 'signalk-server', version: '0', self: selfContext() }
      session.line(JSON.stringify(hello), Date.now())
      const subscription = JSON.parse(core.subscribe())
      app.subscriptionmanager.subscribe(subscription, state.unsubscribes,
        (error) => app.setPluginError(`subscription: ${error}`), onDelta)
      app.setPluginStatus(statusText())
    }).catch((e) => {
      app.setPluginError(`the WebAssembly core cannot be loaded: ${e.message}`)
    })
  }

  plugin.stop = function () {
    generation++
    if (state) {
      clearTimeout(state.statusTimer)
      for (const unsubscribe of state.unsubscribes) {
        try { unsubscribe() } catch (e) { app.debug('unsubscribe: %s', e.message) }
      }
      state.unsubscribes = []
      try {
        publish(state.session.finish())
      } catch (e) {
        app.debug('finish: %s', e.message)
      }
      state.session.close()
      state = null
    }
  }

  plugin.registerWithRouter = function (router) {
    router.get('/runs', (req, res) => {
      res.json(state ? state.runs : [])
    })
    // The status line, as the admin page shows it.
    router.get('/status', (req, res) => {
      res.json({ status: state ? statusText() : 'stopped' })
    })
    // The web app runs the same session in the browser, with these options.
    router.get('/settings', (req, res) => {
      res.json(state ? state.options : null)
    })
  }

  return plugin
}
