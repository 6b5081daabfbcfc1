// Appended to emscripten's loader (qim.js): the core made from a WebAssembly module compiled beforehand,
// as the page's head compiles it while the page loads and as the page hands it to the hint's worker.
export function CoreFrom(Compiled) {
  return createQim({
    instantiateWasm(Imports, Receive) {
      Promise.resolve(Compiled)
        .then(Module => WebAssembly.instantiate(Module, Imports).then(Instance => Receive(Instance, Module)))
        .catch(Failure => console.error(`The game's core did not load: ${Failure}`));
      return {};
    },
  });
}
