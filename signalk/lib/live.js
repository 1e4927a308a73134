// SPDX-License-Identifier: GPL-3.0-or-later
// The live session of the WebAssembly core (live_api.cpp), for node: deltas
// in, updates, steady runs and slip deltas out. Every number comes from the
// core; this file only moves texts.
'use strict'

const fs = require('fs')
const path = require('path')

let loading = null

// The module, loaded once per process. Its bytes are read and compiled here
// (under node the module would fetch() them, which takes no file path) and
// then let go: the module would otherwise keep them for its life in the
// server.
function loadCore () {
  if (!loading) {
    const factory = require(path.join(__dirname, 'velkaro-live.js'))
    loading = new Promise((resolve, reject) => {
      factory({
        instantiateWasm (imports, receiveInstance) {
          const bytes = fs.readFileSync(path.join(__dirname, 'velkaro-live.wasm'))
          WebAssembly.instantiate(bytes, imports)
            .then(({ instance, module }) => receiveInstance(instance, module), reject)
          return {}
        }
      }).then(resolve, reject)
    }).then((core) => ({
      open: core.cwrap('velkaro_open', 'number', ['string']),
      error: core.cwrap('velkaro_error', 'string', []),
      line: core.cwrap('velkaro_line', 'string', ['number', 'string', 'number']),
      finish: core.cwrap('velkaro_finish', 'string', ['number']),
      status: core.cwrap('velkaro_status', 'string', ['number']),
      subscribe: core.cwrap('velkaro_subscribe', 'string', []),
      close: core.cwrap('velkaro_close', null, ['number'])
    }))
  }
  return loading
}

class LiveSession {
  constructor (core, options) {
    this.core = core
    this.id = core.open(JSON.stringify(options))
    if (this.id === 0) {
      throw new Error(core.error())
    }
  }

  // One delta (a text as the server sends it, or an object), arrived at
  // `arrivalMs`: {updates, runs, notes, publish}.
  line (text, arrivalMs) {
    return JSON.parse(this.core.line(this.id, text, arrivalMs))
  }

  finish () {
    return JSON.parse(this.core.finish(this.id))
  }

  status () {
    return JSON.parse(this.core.status(this.id))
  }

  close () {
    if (this.id) {
      this.core.close(this.id)
      this.id = 0
    }
  }
}

module.exports = { loadCore, LiveSession }
