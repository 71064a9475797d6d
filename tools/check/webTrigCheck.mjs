// The web build's cosines and sines against the desktop build's, for every single below 2^20 in
// size, or with --all-finite for every finite single (check-web-trig.sh builds both and runs this
// under node):
//   node webTrigCheck.mjs trigDigest.wasm ./trigDigest [--all-finite] [--every N] [workers]
// Each run of 2^20 singles (or every N-th run, for a quick sample) is digested on both sides;
// where the digests differ, the run's values are compared one by one and the arguments listed.
// Exit status 1 when any single differs.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const runBits = 1 << 20;
const blockBits = 4096; // trigDigest.h's trigBlock
const options = isMainThread ? parseOptions(process.argv.slice(2)) : workerData.options;
const checkEnd = options.allFinite ? 0x7f800000 : 0x49800000;
const runsPerSign = Math.ceil(checkEnd / runBits);

function parseOptions(args) {
  const parsed = { allFinite: false, every: 1, positional: [] };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--all-finite') parsed.allFinite = true;
    else if (args[i] === '--every') parsed.every = Math.max(1, Number(args[++i]) || 1);
    else parsed.positional.push(args[i]);
  }
  return parsed;
}
const signBit = (sign) => (sign ? 0x80000000 : 0);
const runEnd = (run) => Math.min(checkEnd, (run + 1) * runBits);
const hex64 = (words, at) =>
  words[at + 1].toString(16).padStart(8, '0') + words[at].toString(16).padStart(8, '0');

async function instantiate(path) {
  const { instance } = await WebAssembly.instantiate(readFileSync(path), {});
  instance.exports._initialize?.();
  return instance.exports;
}

if (!isMainThread) {
  const { wasm, index, stride } = workerData;
  const ex = await instantiate(wasm);
  for (let i = index * options.every; i < 2 * runsPerSign; i += stride * options.every) {
    const sign = i < runsPerSign ? 0 : 1;
    const run = i % runsPerSign;
    const at = ex.digestRun(run * runBits, runEnd(run), signBit(sign)) >>> 2;
    const words = new Uint32Array(ex.memory.buffer);
    const digest = [0, 2, 4].map((d) => hex64(words, at + d)).join(' ');
    parentPort.postMessage({ key: `${sign} ${run}`, digest });
  }
} else {
  const [wasm, native, workersArg] = options.positional;
  const workers = Number(workersArg) || availableParallelism();
  const runs = Math.ceil((2 * runsPerSign) / options.every);
  const started = performance.now();

  const nativeDigests = new Promise((resolve, reject) => {
    const child = spawn(native, ['digests', String(checkEnd), String(workers), String(options.every)]);
    let text = '';
    child.stdout.on('data', (chunk) => (text += chunk));
    child.on('error', reject);
    child.on('close', (code) => (code === 0 ? resolve(text) : reject(new Error(`${native}: ${code}`))));
  });
  const webDigests = new Map();
  await Promise.all(
    Array.from({ length: workers }, (_, index) =>
      new Promise((resolve, reject) => {
        const worker = new Worker(new URL(import.meta.url), { workerData: { wasm, index, stride: workers, options } });
        worker.on('message', ({ key, digest }) => webDigests.set(key, digest));
        worker.on('error', reject);
        worker.on('exit', resolve);
      })));
  const desktop = new Map();
  for (const line of (await nativeDigests).trim().split('\n')) {
    const [sign, run, ...digests] = line.split(' ');
    desktop.set(`${sign} ${run}`, digests.join(' '));
  }
  if (desktop.size !== runs || webDigests.size !== runs) {
    console.error(`runs digested: desktop ${desktop.size}, web ${webDigests.size}, want ${runs}`);
    process.exit(2);
  }

  const ex = await instantiate(wasm);
  const differ = { library: 0, fast: 0, lanes: 0 };
  const listed = [];
  const single = (w) => new Float32Array(new Uint32Array([w]).buffer)[0];
  for (const [key, digest] of desktop) {
    if (webDigests.get(key) === digest) continue;
    const [sign, run] = key.split(' ').map(Number);
    const out = spawnSync(native, ['values', String(sign), String(run)], { maxBuffer: 32 << 20 });
    const theirs = new Uint32Array(out.stdout.buffer, out.stdout.byteOffset, out.stdout.length >>> 2);
    for (let from = run * runBits; from < runEnd(run); from += blockBits) {
      const count = Math.min(blockBits, runEnd(run) - from);
      const at = ex.blockValues(from, count, signBit(sign)) >>> 2;
      const ours = new Uint32Array(ex.memory.buffer, at * 4, 6 * count);
      for (let k = 0; k < count; ++k) {
        const t = 6 * (from + k - run * runBits);
        const o = 6 * k;
        const which = ['library', 'fast', 'lanes'].filter((_, p) =>
          ours[o + 2 * p] !== theirs[t + 2 * p] || ours[o + 2 * p + 1] !== theirs[t + 2 * p + 1]);
        which.forEach((w) => (differ[w] += 1));
        if (which.length > 0 && listed.length < 40) {
          const bits = ((from + k) | signBit(sign)) >>> 0;
          const pair = (p) => `cos ${single(theirs[t + 2 * p])}/${single(ours[o + 2 * p])} ` +
            `sin ${single(theirs[t + 2 * p + 1])}/${single(ours[o + 2 * p + 1])}`;
          listed.push(`${single(bits)} (0x${bits.toString(16)}): library ${pair(0)}, ` +
            `cosSinSingle ${pair(1)}, lanes ${pair(2)}`);
        }
      }
    }
  }
  for (const line of listed) console.log(`differs (desktop/web) at ${line}`);
  let checked = 0;
  for (const key of desktop.keys()) {
    const run = Number(key.split(' ')[1]);
    checked += runEnd(run) - run * runBits;
  }
  console.log(`${checked} singles checked in ${((performance.now() - started) / 1000).toFixed(1)} s: ` +
    `library cos/sin differ at ${differ.library}, cosSinSingle at ${differ.fast}, ` +
    `the lanes at ${differ.lanes}`);
  process.exit(differ.library + differ.fast + differ.lanes === 0 ? 0 : 1);
}
