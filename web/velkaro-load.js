// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the page's core at once, from the page's head, while the page is still
// parsed and worded (velkaro-page.js takes it from window.velkaroCore, with
// the kind it is). Over http(s) velkaro-stream.wasm is fetched and compiled
// while it downloads, in parallel with its small script; from file://, where
// a page may fetch no file, or when the separate file cannot be had,
// velkaro.js with the module packed inside.
'use strict';

(function () {
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(src));
      document.head.appendChild(script);
    });
  }

  function compileSeparate(file) {
    return fetch(file).then((response) => {
      if (!response.ok) throw new Error(file + ': ' + response.status);
      // A server that sends another type than application/wasm cannot stream.
      const type = response.headers.get('Content-Type') || '';
      if (WebAssembly.compileStreaming && type.split(';')[0].trim() === 'application/wasm') {
        return WebAssembly.compileStreaming(response);
      }
      return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
  }

  function loadStreamed() {
    const compiled = compileSeparate('velkaro-stream.wasm');
    return Promise.all([compiled, loadScript('velkaro-stream.js')]).then(([wasm]) =>
      new Promise((resolve, reject) => {
        createVelkaro({
          instantiateWasm(imports, done) {
            WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm), reject);
            return {};
          },
        }).then(resolve, reject);
      }));
  }

  function loadPacked() {
    return loadScript('velkaro.js').then(() => createVelkaro());
  }

  const served = location.protocol === 'http:' || location.protocol === 'https:';
  window.velkaroCore = served
    ? loadStreamed().then((module) => [module, 'stream'], () => loadPacked().then((module) => [module, 'packed']))
    : loadPacked().then((module) => [module, 'packed']);
  // Handled where the page shows it: no unhandled rejection in the meantime.
  window.velkaroCore.catch(() => {});
})();
