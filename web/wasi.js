// The few WASI calls the C library makes, for a module that runs in a page: standard output and
// error go to the console line by line, and there are no files and no environment. The page
// gives no arguments; node's measuring scripts give a command its own.
const success = 0;
const badDescriptor = 8;
const notSeekable = 70;

export class WasiExit extends Error {
  constructor(code) {
    super(`the module exited with status ${code}`);
    this.code = code;
  }
}

export function wasiImports(memory, args = []) {
  const view = () => new DataView(memory().buffer);
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  const pending = { 1: '', 2: '' };
  const say = { 1: (line) => console.log(line), 2: (line) => console.error(line) };
  const none = (countAt, sizeAt) => {
    view().setUint32(countAt, 0, true);
    view().setUint32(sizeAt, 0, true);
    return success;
  };
  return {
    fd_write(fd, iovs, iovsLength, writtenAt) {
      if (!(fd in pending)) return badDescriptor;
      const v = view();
      let written = 0;
      for (let i = 0; i < iovsLength; ++i) {
        const base = v.getUint32(iovs + 8 * i, true);
        const length = v.getUint32(iovs + 8 * i + 4, true);
        pending[fd] += decoder.decode(new Uint8Array(memory().buffer, base, length));
        written += length;
      }
      const lines = pending[fd].split('\n');
      pending[fd] = lines.pop();
      lines.forEach(say[fd]);
      v.setUint32(writtenAt, written, true);
      return success;
    },
    fd_read: () => badDescriptor,
    fd_close: (fd) => (fd in pending || fd === 0 ? success : badDescriptor),
    fd_seek: () => notSeekable,
    fd_fdstat_get(fd, statAt) {
      if (fd > 2) return badDescriptor;
      const v = view();
      for (let i = 0; i < 24; i += 4) v.setUint32(statAt + i, 0, true);
      v.setUint8(statAt, 2); // a character device
      return success;
    },
    environ_sizes_get: none,
    environ_get: () => success,
    args_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, args.length, true);
      view().setUint32(sizeAt, args.reduce((n, a) => n + encoder.encode(a).length + 1, 0), true);
      return success;
    },
    args_get(pointersAt, textAt) {
      let at = textAt;
      args.forEach((arg, i) => {
        const bytes = encoder.encode(`${arg}\0`);
        new Uint8Array(memory().buffer, at, bytes.length).set(bytes);
        view().setUint32(pointersAt + 4 * i, at, true);
        at += bytes.length;
      });
      return success;
    },
    clock_time_get(id, precision, timeAt) {
      const milliseconds = id === 0 ? Date.now() : performance.now();
      view().setBigUint64(timeAt, BigInt(Math.round(milliseconds * 1e6)), true);
      return success;
    },
    random_get(at, length) {
      crypto.getRandomValues(new Uint8Array(memory().buffer, at, length));
      return success;
    },
    proc_exit(code) {
      throw new WasiExit(code);
    },
  };
}
