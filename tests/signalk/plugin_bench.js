// SPDX-License-Identifier: GPL-3.0-or-later
// The plugin's own CPU time per delta, without a server: the packed plugin
// (its folder, e.g. build-wasm/signalk/package) started on a stand-in for
// the server's API, fed a run-up of speed and rpm deltas as the subscription
// hands them over. Prints microseconds per delta (the median of 5 rounds).
//   node tests/signalk/plugin_bench.js build-wasm/signalk/package
'use strict'

const path = require('path')
const folder = path.resolve(process.argv[2] || 'build-wasm/signalk/package')
const ROUND = 20000

let onDelta = null
let published = 0
const app = {
  selfId: 'urn:mrn:signalk:uuid:00000000-0000-4000-8000-000000000000',
  selfContext: 'vessels.urn:mrn:signalk:uuid:00000000-0000-4000-8000-000000000000',
  getHello: () => ({ name: 'bench', version: '2.23.0', self: app.selfContext }),
  subscriptionmanager: {
    subscribe: (subscription, unsubscribes, error, callback) => {
      onDelta = callback
      unsubscribes.push(() => { onDelta = null })
    }
  },
  handleMessage: () => { published++ },
  setPluginStatus: () => {},
  setPluginError: (text) => { throw new Error(text) },
  debug: () => {}
}

function delta (path, value, source, ms) {
  return {
    context: app.selfContext,
    updates: [{
      source: { label: source.split('.')[0], type: 'NMEA0183', talker: 'GP' },
      $source: source,
      timestamp: new Date(ms).toISOString(),
      values: [{ path, value }]
    }]
  }
}

async function main () {
  const plugin = require(folder)(app)
  plugin.start({ pitch: 21, gearRatio: 2 }, () => {})
  while (!onDelta) await new Promise((resolve) => setTimeout(resolve, 10))
  // Fresh timestamps every round: a value sent again with its old timestamp
  // is a resend, passed over cheaply, and would flatter the figure.
  let ms = Date.now()
  const makeRound = () => {
    const deltas = []
    for (let i = 0; i < ROUND; i += 2) {
      ms += 100
      const rpm = 2000 + (i % 40) * 50
      deltas.push(delta('navigation.speedOverGround', 7 + (i % 40) * 0.2, 'gps.GP', ms))
      deltas.push(delta('propulsion.port.revolutions', rpm / 60, 'eng.ENG', ms + 50))
    }
    return deltas
  }
  // Arriving 50 ms after their timestamps, as at 20 Hz on a boat, not all
  // within the same millisecond (which no window would ever age out).
  const realNow = Date.now
  const rounds = []
  for (let round = 0; round < 6; round++) {
    const deltas = makeRound()
    const start = process.cpuUsage()
    for (const d of deltas) {
      Date.now = () => Date.parse(d.updates[0].timestamp) + 50
      onDelta(d)
    }
    Date.now = realNow
    const used = process.cpuUsage(start)
    if (round > 0) rounds.push((used.user + used.system) / deltas.length)
  }
  plugin.stop()
  rounds.sort((a, b) => a - b)
  console.log(`plugin CPU per delta: ${rounds[2].toFixed(2)} us (median of ${rounds.length} rounds ` +
    `of ${ROUND}; ${published} deltas published)`)
}

main()
