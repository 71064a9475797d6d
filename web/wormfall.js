// The page's side of wormfall in the browser: it shows the module's frames on the canvas, hands
// it the key events, paces the frames, sounds the tone, and calls the program's steps in turn.
// The module's waits (page.waitFrame, waitForKeyEvent, waitForTone) are made asynchronous by
// binaryen's asyncify: the call unwinds the module's stack into a buffer and returns here; once
// the wait is over the export is called again and winds the stack back to the same place.
import { nextDeadline } from './pacing.js';
import { wasiImports } from './wasi.js';

const width = 640;
const height = 480;
const toneLevel = 0.2;
const unwinding = 1;
const rewinding = 2;

const params = new URLSearchParams(location.search);
const timeOfDayText = params.get('time-of-day');
const givenTimeOfDay = secondsOfDay(timeOfDayText);
const holds = new Set((params.get('hold') ?? '').split(',').filter(Boolean));

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const stage = document.getElementById('stage');
const again = document.getElementById('again');

// The test hook: what the page showed and sounded, and frames held at the moments the address
// names in ?hold=. It never changes what is drawn.
const hook = {
  moment: null, // the moment the driver reached last ("crawl:120")
  shown: null, // the moment of the frame on the canvas
  held: null, // the moment held now, until release()
  heldAt: null, // performance.now() when the hold began
  framesShown: 0,
  firstFrameAt: null, // performance.now() of the first frame put on the canvas
  // Each tone: the moment after which it started and, once the page may sound, its Web Audio
  // node's type and frequency and its start and stop on the audio clock.
  tones: [],
  // { status, reason } once the program has ended; { status: 1, reason: 'page', detail } when
  // the page or the module failed.
  end: null,
  runs: 0,
  timeOfDay: givenTimeOfDay, // the seed ?time-of-day= gave, -1 for the clock
  notice: null, // the text of the notice shown, if any
  release() {},
};
window.wormfall = hook;

// ?time-of-day= read as the recorder reads --time-of-day: a plain decimal (digits and at most
// one point: no sign, space, exponent or 0x) from 0 to below 86400; -1 for anything else.
function secondsOfDay(text) {
  const seconds = /^(?=\.?\d)\d*\.?\d*$/.test(text ?? '') ? Number(text) : NaN;
  return seconds >= 0 && seconds < 86400 ? seconds : -1;
}

// A value that was refused is not passed over in silence.
function showNotice(text) {
  console.warn(`wormfall: ${text}`);
  const notice = document.getElementById('notice');
  notice.textContent = text;
  notice.hidden = false;
  notice.addEventListener('click', () => (notice.hidden = true));
  hook.notice = text;
}
if (timeOfDayText !== null && givenTimeOfDay < 0) {
  showNotice(`?time-of-day=${timeOfDayText} was ignored (seconds since midnight, a plain ` +
    'decimal from 0 to below 86400): the clock seeds the run.');
}

// ---- The picture ------------------------------------------------------------------------------

// The largest whole number of device pixels per screen pixel that fits; below one, the picture
// is shrunk to fit (still square pixels).
function fitCanvas() {
  const box = stage.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const whole = Math.floor(Math.min((box.width * ratio) / width, (box.height * ratio) / height));
  const scale = whole >= 1 ? whole / ratio : Math.min(box.width / width, box.height / height);
  canvas.style.width = `${width * scale}px`;
  canvas.style.height = `${height * scale}px`;
}
new ResizeObserver(fitCanvas).observe(stage);
window.addEventListener('resize', fitCanvas);

function clearCanvas() {
  context.fillStyle = '#000';
  context.fillRect(0, 0, width, height);
}
clearCanvas();

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}

// ---- Keys -------------------------------------------------------------------------------------

const keyEvents = [];
let keyWaiter = null;

// A keydown as the module takes it (page.h's KeyEvent): KeyboardEvent.code, its `key` when that
// is one character, and the modifiers.
function queueKey(code, key, modifiers) {
  keyEvents.push({ code, key, modifiers });
  keyWaiter?.();
}

// page.h's bits: either Ctrl, the left Alt (the right one is AltGr on many layouts, which
// types text), NumLock on. A key event does not say which Alt is held, so the page follows the
// left one's own presses and releases.
const ctrlHeld = 1;
const leftAltHeld = 2;
const numLockOn = 4;
let leftAltDown = false;
function modifiersOf(event) {
  return (event.ctrlKey ? ctrlHeld : 0) | (leftAltDown && event.altKey ? leftAltHeld : 0) |
    (event.getModifierState('NumLock') ? numLockOn : 0);
}
window.addEventListener('keyup', (event) => {
  if (event.code === 'AltLeft') leftAltDown = false;
});
window.addEventListener('blur', () => (leftAltDown = false));

// Keys the browser keeps: reloading, its own full screen, its tools.
function browserKeeps(event) {
  return ['F5', 'F11', 'F12'].includes(event.code) || event.metaKey ||
    (event.ctrlKey && ['KeyR', 'KeyW', 'KeyT', 'KeyN', 'Tab'].includes(event.code));
}

window.addEventListener('keydown', (event) => {
  startAudio();
  if (event.code === 'AltLeft') leftAltDown = true;
  if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (!running) return;
  // A key that types has its character as `key`; the others have a name ("Enter", "Shift").
  const key = [...event.key].length === 1 ? event.key : '';
  // Some virtual keyboards and drivers send no code; a key without text then goes by its name,
  // which is its code's for the keys that have a rule (Enter, Pause, ArrowUp, F5, ...).
  queueKey(event.code || (key === '' ? event.key : ''), key, modifiersOf(event));
  if (!browserKeeps(event)) event.preventDefault();
});

// A tap on the canvas is a plain key; the "?" button types "?".
canvas.addEventListener('pointerdown', (event) => {
  startAudio();
  event.preventDefault();
  if (running) queueKey('Space', ' ', 0);
});
function button(id, action) {
  const element = document.getElementById(id);
  element.addEventListener('pointerdown', (event) => event.preventDefault()); // keeps no focus
  element.addEventListener('click', () => {
    startAudio();
    action();
  });
}
button('question', () => running && queueKey('Slash', '?', 0));
button('fullscreen', toggleFullscreen);
button('again', () => run());

// ---- Sound ------------------------------------------------------------------------------------

let audio = null;
let tone = null; // { node, endsAt (performance.now()) }

// Browsers let a page sound only after a gesture of the user's: the first key or tap opens it.
function startAudio() {
  if (audio) return;
  try {
    audio = new AudioContext();
  } catch {
    audio = null;
  }
}

function startTone(frequency, seconds) {
  stopTone();
  const endsAt = performance.now() + seconds * 1000;
  const record = { after: hook.moment, type: null };
  if (audio && audio.state !== 'closed') {
    const node = new OscillatorNode(audio, { type: 'square', frequency });
    const gain = new GainNode(audio, { gain: toneLevel });
    node.connect(gain).connect(audio.destination);
    const at = audio.currentTime;
    node.start(at);
    node.stop(at + seconds);
    tone = { node, endsAt };
    Object.assign(record, { type: node.type, frequency: node.frequency.value, startsAt: at,
      stopsAt: at + seconds });
  } else {
    tone = { node: null, endsAt };
  }
  hook.tones.push(record);
}

function stopTone() {
  if (tone?.node && performance.now() < tone.endsAt) tone.node.stop();
  tone = null;
}

// ---- The module -------------------------------------------------------------------------------

const compiled = fetch('wormfall.wasm')
  .then((response) => {
    if (!response.ok) throw new Error(`wormfall.wasm: ${response.status}`);
    return response.arrayBuffer();
  })
  .then((bytes) => WebAssembly.compile(bytes));

let exports = null;
let running = false;
let asyncData = null; // the asyncify buffer: its address and the header to start it with
let stackBase = 0;
let resumeWhen = null; // what an unwound wait waits for
let deadline = null; // the paced frames' deadline, performance.now() milliseconds
let image = null;

const memoryBytes = () => new Uint8Array(exports.memory.buffer);

// An import that may wait: `waitFor` returns a promise to wait for, or null to go on at once.
// Called again as the stack winds back, it only ends the rewinding.
function waiting(waitFor) {
  return (...args) => {
    if (exports.asyncify_get_state() === rewinding) {
      exports.asyncify_stop_rewind();
      return;
    }
    const promise = waitFor(...args);
    if (!promise) return;
    resumeWhen = promise;
    new Uint32Array(exports.memory.buffer, asyncData.at, 2).set(asyncData.header);
    exports.asyncify_start_unwind(asyncData.at);
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

// Held at a moment the test hook names, until released.
function holdIfAsked() {
  if (!holds.has(hook.shown)) return null;
  hook.held = hook.shown;
  hook.heldAt = performance.now();
  return new Promise((resolve) => {
    hook.release = () => {
      hook.held = null;
      hook.release = () => {};
      deadline = null;
      resolve();
    };
  });
}

function waitFrame(seconds) {
  hook.shown = hook.moment;
  hook.framesShown += 1;
  const held = holdIfAsked();
  if (held) return held;
  if (!(seconds > 0)) return null;
  const now = performance.now();
  deadline = nextDeadline(deadline, now, seconds * 1000);
  return sleep(deadline - now);
}

function waitForKeyEvent() {
  if (keyEvents.length > 0) return null;
  return new Promise((resolve) => {
    keyWaiter = () => {
      keyWaiter = null;
      resolve();
    };
  });
}

function waitForTone() {
  if (!tone) return null;
  const left = tone.endsAt - performance.now();
  return left > 0 ? sleep(left) : null;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

const pageImports = {
  showPicture(rgbaAt, rectanglesAt, count) {
    if (!image || image.data.buffer !== exports.memory.buffer || image.at !== rgbaAt) {
      image = new ImageData(new Uint8ClampedArray(exports.memory.buffer, rgbaAt, width * height * 4),
        width, height);
      image.at = rgbaAt;
    }
    const rects = new Int32Array(exports.memory.buffer, rectanglesAt, 4 * count);
    for (let i = 0; i < count; ++i)
      context.putImageData(image, 0, 0, rects[4 * i], rects[4 * i + 1], rects[4 * i + 2],
        rects[4 * i + 3]);
    hook.firstFrameAt ??= performance.now();
  },
  waitFrame: waiting(waitFrame),
  waitForKeyEvent: waiting(waitForKeyEvent),
  nextKeyEvent(eventAt) {
    const event = keyEvents.shift();
    if (!event) return 0;
    const bytes = memoryBytes();
    bytes.fill(0, eventAt, eventAt + 40);
    encoder.encodeInto(event.code.slice(0, 23), bytes.subarray(eventAt, eventAt + 23));
    encoder.encodeInto(event.key, bytes.subarray(eventAt + 24, eventAt + 39));
    new DataView(exports.memory.buffer).setUint32(eventAt + 40, event.modifiers, true);
    return 1;
  },
  timeOfDay(partsAt) {
    const now = new Date();
    new Int32Array(exports.memory.buffer, partsAt, 4).set([now.getHours(), now.getMinutes(),
      now.getSeconds(), Math.floor(now.getMilliseconds() / 10)]);
    return givenTimeOfDay;
  },
  startTone,
  waitForTone: waiting(waitForTone),
  stopTone,
  noteMoment(nameAt, length) {
    hook.moment = decoder.decode(memoryBytes().subarray(nameAt, nameAt + length));
  },
};

// Runs one step of the program to its end. A wait unwinds it back here and it is called again
// once the wait is over. Leaving the run traps, which ends the step: the stack is set back for
// the next one. Any other trap is a fault of the module.
async function step(name) {
  for (;;) {
    try {
      exports[name]();
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError) || !exports.runHasLeft()) throw error;
      exports.__stack_pointer.value = stackBase;
      return;
    }
    if (exports.asyncify_get_state() !== unwinding) return;
    exports.asyncify_stop_unwind();
    await resumeWhen;
    exports.asyncify_start_rewind(asyncData.at);
  }
}

const cString = (at) => {
  const bytes = memoryBytes();
  return decoder.decode(bytes.subarray(at, bytes.indexOf(0, at)));
};

async function start() {
  again.hidden = true;
  const module = await compiled;
  const instance = await WebAssembly.instantiate(module, {
    page: pageImports,
    wasi_snapshot_preview1: wasiImports(() => exports.memory),
  });
  exports = instance.exports;
  exports._initialize();
  const at = exports.asyncifyData();
  asyncData = { at, header: new Uint32Array(exports.memory.buffer, at, 2).slice() };
  stackBase = exports.__stack_pointer.value;
  Object.assign(hook, { moment: null, shown: null, held: null, end: null, tones: [] });
  hook.runs += 1;
  keyEvents.length = 0;
  deadline = null;
  image = null;
  running = true;
  exports.startRun();
  await step('runDriver');
  await step('closingWords');
  const status = exports.shutDown();
  running = false;
  clearCanvas();
  hook.end = { status, reason: cString(exports.endReason()) };
  again.hidden = false;
}

// A fault of the page or the module ends the run too; it can still be run again.
function run() {
  start().catch((error) => {
    running = false;
    console.error(error);
    hook.end = { status: 1, reason: 'page', detail: String(error) };
    again.hidden = false;
  });
}
run();
