// The page's side of the browser host (platform/host/web/web_host.cpp): the canvas, the
// keyboard and the pointer, the waits, the sound in an AudioWorklet, downloads. The program
// decides what every event means; this file only carries them over.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const player = document.getElementById('player');
  const view = document.getElementById('screen');
  const soundNote = document.getElementById('sound');
  const statusLine = document.getElementById('status');
  const saveLink = document.getElementById('save');
  const escNote = document.getElementById('esc');

  // The disk, fetched while the module loads.
  const diskFetch = Promise.all(
    zephyrDisk.map((name) =>
      fetch('disk/' + name).then((r) => {
        if (!r.ok) throw new Error('disk/' + name + ': ' + r.status);
        return r.arrayBuffer().then((b) => [name, new Uint8Array(b)]);
      })));

  // A scripted run (?script=URL, the same language as ZEPHYR_SCRIPT): only from this page's
  // own site, so a link cannot have the page fetch and act on someone else's file.
  let scriptFetch = Promise.resolve(null);
  const scriptParam = params.get('script');
  if (scriptParam !== null) {
    const url = new URL(scriptParam, location.href);
    scriptFetch = url.origin !== location.origin
        ? Promise.reject(new Error('a script must come from this site (' + location.origin + ')'))
        : fetch(url).then((r) => {
            if (!r.ok) throw new Error(url + ': ' + r.status);
            return r.text();
          });
  }

  // --- waits -----------------------------------------------------------------------------
  let running = false;  // the module is ready for calls
  let wakeSleeper = null;
  let holding = null, release = null;  // a check's hold on the program (hold() below)
  function wake() {
    if (wakeSleeper) wakeSleeper();
  }

  // --- the picture -----------------------------------------------------------------------
  // The frame at the VGA's resolution, then sharp scaling as on the desktop: nearest to the
  // smallest whole multiple at least as large as the picture, then linear down to it.
  const source = document.createElement('canvas');
  const prescaled = document.createElement('canvas');
  let sourceImage = false;  // whether the program presented a frame yet
  let rectPtr = 0;

  function pictureRect(width, height) {
    if (!rectPtr) rectPtr = Module._malloc(16);
    Module._zephyr_picture_rect(width, height, rectPtr);
    const r = new Int32Array(Module.HEAP32.buffer, rectPtr, 4);
    return { x: r[0], y: r[1], w: r[2], h: r[3] };
  }

  function sizeView() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(player.clientWidth * ratio));
    const h = Math.max(1, Math.round(player.clientHeight * ratio));
    if (view.width !== w || view.height !== h) {
      view.width = w;
      view.height = h;
      return true;
    }
    return false;
  }

  function draw() {
    sizeView();
    const ctx = view.getContext('2d');
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, view.width, view.height);
    if (!sourceImage || !running) return;
    const r = pictureRect(view.width, view.height);
    const kx = Math.max(1, Math.ceil(r.w / source.width));
    const ky = Math.max(1, Math.ceil(r.h / source.height));
    if (prescaled.width !== source.width * kx || prescaled.height !== source.height * ky) {
      prescaled.width = source.width * kx;
      prescaled.height = source.height * ky;
    }
    const p = prescaled.getContext('2d');
    p.imageSmoothingEnabled = false;
    p.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'low';
    ctx.drawImage(prescaled, r.x, r.y, r.w, r.h);
  }

  new ResizeObserver(() => {
    if (sizeView()) {
      draw();
      if (running) Module._zephyr_expose();
    }
  }).observe(player);

  // --- the sound -------------------------------------------------------------------------
  // Browsers start sound only after a key or a click. Until then the tune's module is read
  // and answered for, and plays from the first gesture on.
  const audio = {
    context: null,
    node: null,
    rate: 0,
    ready: null,      // the worklet's node, once it runs
    unlocked: false,
    frames: 0,        // samples the worklet rendered while a tune was open
    firstSamples: null,
    nextId: 1,
    answers: new Map(),
    wasm: null,
  };

  function musicWasm() {
    if (!audio.wasm) {
      audio.wasm = fetch('music.wasm').then((r) => {
        if (!r.ok) throw new Error('music.wasm: ' + r.status);
        return r.arrayBuffer();
      });
    }
    return audio.wasm;
  }

  // The context runs at the tune's own rate, so the worklet plays the renditions' samples as
  // they are and the browser does the one resampling to the sound card.
  function audioAt(rate) {
    if (audio.context && audio.rate === rate) return audio.ready;
    if (audio.context) audio.context.close();
    const context = new AudioContext({ sampleRate: rate, latencyHint: 'playback' });
    audio.context = context;
    audio.rate = rate;
    audio.ready = Promise.all([context.audioWorklet.addModule('music-worklet.js'), musicWasm()])
        .then(([, wasmBinary]) => {
          const node = new AudioWorkletNode(context, 'zephyr-music', {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
            processorOptions: { wasmBinary },
          });
          node.port.onmessage = (e) => fromWorklet(e.data);
          node.connect(context.destination);
          audio.node = node;
          if (audio.unlocked) context.resume();
          return node;
        });
    return audio.ready;
  }

  function fromWorklet(msg) {
    if (msg.type === 'opened') {
      const answer = audio.answers.get(msg.id);
      audio.answers.delete(msg.id);
      if (answer) answer(msg.ok);
    } else if (msg.type === 'frames') {
      audio.frames = msg.frames;
      if (msg.firstSamples) audio.firstSamples = msg.firstSamples;
    }
  }

  function unlockAudio() {
    if (audio.unlocked) return;
    audio.unlocked = true;
    soundNote.hidden = true;
    if (audio.context) audio.context.resume();
  }

  // --- the page's part of the host, called by the program --------------------------------
  const page = {
    environment() {
      const env = {};
      if (scriptParam !== null) {
        env.ZEPHYR_SCRIPT = '/script.txt';
        env.ZEPHYR_SHOTS = '/shots';
      }
      return env;
    },
    fillDisk(FS) {
      return Promise.all([diskFetch, scriptFetch]).then(([files, script]) => {
        FS.mkdir('/disk');
        for (const [name, bytes] of files) FS.writeFile('/disk/' + name, bytes);
        if (script !== null) {
          FS.writeFile('/script.txt', script);
          FS.mkdir('/shots');
        }
        FS.chdir('/disk');
        statusLine.textContent = '';
      });
    },
    failed(error) {
      statusLine.textContent = 'The magazine cannot start: ' + error.message;
    },
    sleep(ms) {
      checkSave();
      return new Promise((resolve) => {
        const timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          wakeSleeper = null;
          if (holding) holding.then(resolve); else resolve();
        }
        wakeSleeper = done;
      });
    },
    present(rgba, width, height, x, y, w, h) {
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      const part = new ImageData(
          new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, w * h * 4).slice(), w, h);
      source.getContext('2d').putImageData(part, x, y);
      sourceImage = true;
      draw();
      if (!page.firstFrameMs) {
        page.firstFrameMs = performance.now();  // since the page began to load
        document.documentElement.dataset.firstFrame = String(Math.round(page.firstFrameMs));
      }
    },
    firstFrameMs: 0,
    pointer(shown) {
      view.style.cursor = shown ? 'default' : 'none';
    },
    download(path, name) {
      const bytes = Module.FS.readFile(path);
      offer(new Blob([bytes], { type: 'image/png' }), name, true);
    },
    ended(code, hold) {
      page.exitCode = code;
      document.documentElement.dataset.exitCode = String(code);
      checkSave();
      statusLine.textContent = hold
          ? 'The magazine has ended; its last screen stays. Reload the page to read it again.'
          : 'The magazine has ended. Reload the page to read it again.';
      stopTune();
    },
    exitCode: null,
    startTune(bytes, device, rate, repeat, volumes) {
      return audioAt(rate).then((node) => new Promise((resolve) => {
        const id = audio.nextId++;
        audio.answers.set(id, resolve);
        node.port.postMessage({ type: 'open', id, bytes, device, rate, repeat, volumes },
                              [bytes.buffer]);
      }), (error) => {
        console.error('zephyr: no sound:', error);
        return 1;  // the program goes on silently, as on a PC whose card does not answer
      });
    },
    tuneVolumes(volumes) {
      if (audio.node) audio.node.port.postMessage({ type: 'volumes', volumes });
    },
    stopTune,
    // For scripted runs and their checks.
    audioFrames: () => audio.frames,
    firstSamples: () => audio.firstSamples,
    shot(name) {
      const path = '/shots/' + name;
      return Module.FS.analyzePath(path).exists ? Module.FS.readFile(path) : null;
    },
    // The program stays in the wait it is in (and the picture as it is) until release(): a
    // check can then capture the player and know which frame it shows.
    hold() {
      if (!holding) holding = new Promise((resolve) => { release = resolve; });
    },
    release() {
      if (holding) {
        holding = null;
        release();
      }
    },
    // Where the picture sits on the player's canvas (its pixels): {x, y, w, h}.
    pictureOnPlayer: () => pictureRect(view.width, view.height),
    // The size of the frame on the player: 720x400 in text mode, 320x200 in mode 13h.
    frameSize: () => (sourceImage ? source.width + 'x' + source.height : ''),
    // The frame on the player now, at the VGA's resolution (a PNG data URL).
    frame: () => (sourceImage ? source.toDataURL('image/png') : null),
  };
  function stopTune() {
    if (audio.node) audio.node.port.postMessage({ type: 'close' });
  }

  function offer(blob, name, now) {
    const url = URL.createObjectURL(blob);
    if (now) {
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    }
    return url;
  }

  // The saved-game page copies the saves to SQ5SAV.ZIP in the magazine's folder: offer it.
  let saveStamp = null;
  function checkSave() {
    if (!Module.FS) return;
    const path = '/disk/SQ5SAV.ZIP';
    const found = Module.FS.analyzePath(path);
    if (!found.exists) return;
    const stamp = found.object.timestamp + ':' + found.object.usedBytes;
    if (stamp === saveStamp) return;
    saveStamp = stamp;
    if (saveLink.href) URL.revokeObjectURL(saveLink.href);
    saveLink.href = offer(new Blob([Module.FS.readFile(path)], { type: 'application/zip' }),
                          'SQ5SAV.ZIP', false);
    saveLink.hidden = false;
  }

  // --- keyboard and pointer --------------------------------------------------------------
  const held = new Set();
  function modifiers(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    let m = 0;
    if (e.shiftKey) m |= 1;
    if (e.ctrlKey && !altGraph) m |= 2;
    if (held.has('AltLeft') && !altGraph) m |= 4;  // the right Alt is AltGr on many layouts
    if (!e.getModifierState || e.getModifierState('NumLock')) m |= 8;
    return m;
  }

  player.addEventListener('keydown', (e) => {
    unlockAudio();
    held.add(e.code);
    if (!running || e.isComposing) return;
    const action = Module.ccall('zephyr_key', 'number', ['string', 'string', 'number'],
                                [e.code, e.key, modifiers(e)]);
    if (action !== 0) {
      e.preventDefault();
      e.stopPropagation();
      wake();
    } else if (e.code === 'AltLeft' || e.code === 'F10') {
      e.preventDefault();  // the browser's menu bar would take the focus
    }
  });
  player.addEventListener('keyup', (e) => {
    held.delete(e.code);
    if (e.code === 'AltLeft') e.preventDefault();
  });
  player.addEventListener('blur', () => held.clear());

  function pointerAt(e) {
    if (!running) return;
    const box = view.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * view.width / box.width);
    const y = Math.floor((e.clientY - box.top) * view.height / box.height);
    Module._zephyr_pointer(x, y, view.width, view.height, e.buttons);
    wake();
  }
  view.addEventListener('pointermove', pointerAt);
  view.addEventListener('pointerdown', (e) => {
    unlockAudio();
    player.focus();
    view.setPointerCapture(e.pointerId);
    pointerAt(e);
    e.preventDefault();
  });
  view.addEventListener('pointerup', pointerAt);
  view.addEventListener('pointerleave', () => {
    if (running) Module._zephyr_leave();
  });
  view.addEventListener('contextmenu', (e) => e.preventDefault());
  soundNote.addEventListener('click', () => {
    unlockAudio();
    player.focus();
  });

  // --- full screen -----------------------------------------------------------------------
  // Esc belongs to the magazine: in full screen, where the browser can lock the keyboard,
  // Esc goes to it too (holding Esc leaves full screen); elsewhere Esc leaves full screen.
  const canLock = !!(navigator.keyboard && navigator.keyboard.lock);
  escNote.textContent = canLock
      ? 'In full screen Esc is the magazine\'s: hold Esc to leave full screen.'
      : 'In full screen this browser keeps Esc for itself: Esc leaves full screen and the magazine does not see it.';
  document.getElementById('fullscreen').addEventListener('click', () => {
    unlockAudio();
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      player.requestFullscreen().then(() => {
        if (canLock) navigator.keyboard.lock(['Escape']).catch(() => {});
      }, () => {});
    }
    player.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && canLock) navigator.keyboard.unlock();
    player.focus();
  });

  window.Module = {
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      running = true;
    },
    onAbort: (what) => {
      statusLine.textContent = 'The magazine stopped: ' + what;
    },
  };
  window.zephyrPage = page;
  player.focus();
})();
