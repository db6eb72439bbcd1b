// The page's audio thread: the music module (music_module.cpp, the desktop's renditions and
// libopenmpt) renders the tune the program started, at the context's rate, which is the
// tune's own. The page hands over the module's .wasm: a worklet can fetch nothing itself.
import ZephyrMusic from './music.js';

// What the module's runtime expects of its surroundings and a worklet lacks.
if (typeof globalThis.performance === 'undefined') {
  globalThis.performance = { now: () => currentTime * 1000 };
}
if (typeof globalThis.crypto === 'undefined') {
  globalThis.crypto = {
    getRandomValues(array) {
      for (let i = 0; i < array.length; ++i) array[i] = (Math.random() * 256) | 0;
      return array;
    },
  };
}

const kReportEvery = 2500;   // samples between reports of the count to the page
const kFirstSamples = 20000; // the first two seconds of a tune are kept for the page's checks

class ZephyrMusicProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.music = null;
    this.queue = [];
    this.frames = 0;
    this.reported = 0;
    this.first = null;
    this.firstCount = 0;
    this.port.onmessage = (e) => {
      if (this.music) this.handle(e.data); else this.queue.push(e.data);
    };
    ZephyrMusic({
      wasmBinary: options.processorOptions.wasmBinary,
      locateFile: (name) => name,
      print: () => {},
      printErr: () => {},
    }).then((music) => {
      this.music = music;
      this.buffer = music._malloc(128 * 2);
      for (const msg of this.queue) this.handle(msg);
      this.queue = [];
    });
  }

  handle(msg) {
    const m = this.music;
    if (msg.type === 'open') {
      const at = m._malloc(msg.bytes.length);
      m.HEAPU8.set(msg.bytes, at);
      const v = msg.volumes;
      const ok = m._music_open(at, msg.bytes.length, msg.device, msg.rate, msg.repeat,
                               v[0], v[1], v[2], v[3]);
      m._free(at);
      if (ok) {
        this.first = new Int16Array(kFirstSamples);
        this.firstCount = 0;
      }
      this.port.postMessage({ type: 'opened', id: msg.id, ok });
    } else if (msg.type === 'volumes') {
      const v = msg.volumes;
      m._music_volumes(v[0], v[1], v[2], v[3]);
    } else if (msg.type === 'close') {
      m._music_close();
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const m = this.music;
    if (!m || !m._music_playing()) return true;  // the output stays silent
    const n = out.length;
    m._music_render(this.buffer, n);
    const samples = new Int16Array(m.HEAP16.buffer, this.buffer, n);
    for (let i = 0; i < n; ++i) out[i] = samples[i] / 32768;
    if (this.first && this.firstCount < kFirstSamples) {
      const take = Math.min(n, kFirstSamples - this.firstCount);
      this.first.set(samples.subarray(0, take), this.firstCount);
      this.firstCount += take;
    }
    this.frames += n;
    if (this.frames - this.reported >= kReportEvery) {
      this.reported = this.frames;
      const full = this.first && this.firstCount === kFirstSamples;
      this.port.postMessage({ type: 'frames', frames: this.frames,
                              firstSamples: full ? Array.from(this.first) : null });
      if (full) this.first = null;
    }
    return true;
  }
}

registerProcessor('zephyr-music', ZephyrMusicProcessor);
