// Runs a WebAssembly command built for wasm32-wasi under node, with the page's own WASI shim
// (web/wasi.js): node runWasi.mjs PROGRAM.wasm [ARGUMENTS...]. Exits with its status.
import { readFileSync } from 'node:fs';
import { WasiExit, wasiImports } from '../../web/wasi.js';

const [path, ...args] = process.argv.slice(2);
let memory = null;
const { instance } = await WebAssembly.instantiate(readFileSync(path), {
  wasi_snapshot_preview1: wasiImports(() => memory, [path, ...args]),
});
memory = instance.exports.memory;
try {
  instance.exports._start();
} catch (error) {
  if (!(error instanceof WasiExit)) throw error;
  process.exitCode = error.code;
}
