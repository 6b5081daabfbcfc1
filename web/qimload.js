// Appended to emscripten's loader (qim.js): the core made from a WebAssembly module compiled beforehand,
// as the page's head compiles it while the page loads and as the page hands it to its workers.
export function CoreFrom(Compiled) {
  return createQim({
    instantiateWasm(Imports, Receive) {
      Promise.resolve(Compiled)
        .then(Module => WebAssembly.instantiate(Module, Imports).then(Instance => Receive(Instance, Module)))
        // A module of another build does not fit this loader (a page loaded before a new build was served
        // starts a worker after it): the loader's own module then.
        .catch(() => WebAssembly.instantiateStreaming(fetch(new URL('qim.wasm', import.meta.url)), Imports)
          .then(Made => Receive(Made.instance, Made.module)))
        .catch(Failure => console.error(`The game's core did not load: ${Failure}`));
      return {};
    },
  });
}
