// The web page in headless Chromium, served on the loopback, against the native headless host
// running the same script: the page's shots are the headless host's (text, video memory and
// picture), a capture of the player shows that picture at 4:3, sharp-scaled, and the sound is
// what the choice asked for: the desktop's very samples for the Sound Blaster, none at all
// for "no sound".
//
// The page runs in real time, where a wait may end a little late, so an animation (the menu's
// arrow, the advertisement's sign-off) can be a step behind the virtual clock's. The native run
// therefore shoots a burst over the quarter second on either side of each shot's moment, and
// the page's picture must be one of those, exactly.
//   node page_test.js WEB_DIR NATIVE_BUILD WORK_DIR
'use strict';
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Browser, serve } = require('./chromium.js');

const [webDir, nativeBuild, workDir] = process.argv.slice(2).map((p) => path.resolve(p));
const chromium = process.env.ZEPHYR_CHROMIUM || '/usr/bin/chromium';
const nativeZephyr = path.join(nativeBuild, 'disk', 'zephyr');
const shotcmp = path.join(nativeBuild, 'bin', 'shotcmp');
const kWidth = 1024, kHeight = 800;

let failed = false;
function check(what, ok, detail) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failed = true;
}
function same(a, b) {
  return fs.existsSync(a) && fs.existsSync(b) && fs.readFileSync(a).equals(fs.readFileSync(b));
}
function shotsMatch(mode, a, b, bin) {
  const r = spawnSync(shotcmp, [mode, a, b, ...(bin ? [bin] : [])], { encoding: 'utf8' });
  return { ok: r.status === 0, detail: (r.stdout + r.stderr).trim().split('\n').pop() };
}

// name: the visit; script: ZEPHYR_SCRIPT's text; shots: what to compare; capture: the shot
// after which the player is captured (while the script waits); sound: 'samples' or 'none'.
const visits = [
  {
    name: 'silent-menu',
    script: 'wait 500\nshot setup\ntype 3\\n\nwait 1500\nshot menu\nwait 2500\n',
    shots: ['setup', 'menu'],
    capture: 'menu',
    sound: 'none',
  },
  {
    // The ANSI gallery unpacks into the page's in-memory folder; the run ends inside it, and
    // the folder must be the disk as it came.
    name: 'silent-gallery',
    script: 'wait 300\ntype 3\\n\nwait 400\nkey Down Down Down Down\nkey Enter\nwait 600\n' +
            'shot ask\nwait 300\ntype y\\n\nwait 1800\nshot art\nwait 600\n',
    shots: ['ask', 'art'],
    capture: 'art',
    sound: 'none',
    diskAfter: true,
  },
  {
    // The game review's last page copies the saved games: the page offers the copy.
    name: 'silent-savegame',
    script: 'wait 300\ntype 3\\n\nwait 300\nkey Down Down Down Down Down Down Down\nkey Enter\n' +
            'wait 400\nkey Down\nwait 300\nkey Down\nwait 300\nkey Down\nwait 600\nshot last\n' +
            'wait 600\n',
    shots: ['last'],
    capture: 'last',
    sound: 'none',
    saveOffered: true,
  },
  {
    name: 'blaster-advert',
    script: 'wait 300\ntype 1\\n\nwait 3200\nshot advert\nwait 1500\n',
    shots: ['advert'],
    capture: 'advert',
    sound: 'samples',
  },
];

const kBurstMs = 250, kBurstStep = 5;  // the burst on each side of a shot

// The native script: each `shot NAME` between two waits of at least the burst's length becomes
// shots NAME~0 ... NAME~100 from a burst before its moment to a burst after, NAME~50 at the
// moment itself. The player is captured a little after the shot.
const kBurstShots = (2 * kBurstMs) / kBurstStep;
function nativeScript(script) {
  const lines = script.split('\n');
  const out = [];
  for (let i = 0; i < lines.length; ++i) {
    const shot = /^shot (\S+)$/.exec(lines[i]);
    const before = out.length ? /^wait (\d+)$/.exec(out[out.length - 1]) : null;
    const after = /^wait (\d+)$/.exec(lines[i + 1] || '');
    if (!shot || !before || !after || Number(before[1]) < kBurstMs || Number(after[1]) < kBurstMs) {
      out.push(lines[i]);
      continue;
    }
    out[out.length - 1] = `wait ${Number(before[1]) - kBurstMs}`;
    for (let k = 0; k <= kBurstShots; ++k) {
      if (k) out.push(`wait ${kBurstStep}`);
      out.push(`shot ${shot[1]}~${k}`);
    }
    out.push(`wait ${Number(after[1]) - kBurstMs}`);
    ++i;
  }
  return out.join('\n');
}

// The native shots of a burst whose video memory is the page's, the shot's own moment first,
// then back in time (the page may be late, never early), then after it.
function burstOrder() {
  const order = [];
  for (let k = kBurstShots / 2; k >= 0; --k) order.push(k);
  for (let k = kBurstShots / 2 + 1; k <= kBurstShots; ++k) order.push(k);
  return order;
}
function burstMatches(nativeShots, name, bin) {
  const found = [];
  const single = path.join(nativeShots, `${name}.bin`);
  if (fs.existsSync(single))
    return fs.existsSync(bin) && fs.readFileSync(single).equals(fs.readFileSync(bin)) ? [name] : [];
  for (const k of burstOrder().slice(0, kBurstShots / 2 + 1)) {
    const f = path.join(nativeShots, `${name}~${k}.bin`);
    if (fs.existsSync(f) && fs.existsSync(bin) && fs.readFileSync(f).equals(fs.readFileSync(bin)))
      found.push(`${name}~${k}`);
  }
  return found;
}

// The native magazine on a copy of the page's disk, so that nothing it writes (the saved
// games' copy, say) lands in the native build.
function nativeRun(visit, dir) {
  fs.mkdirSync(path.join(dir, 'shots'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'disk'));
  for (const name of fs.readdirSync(path.join(webDir, 'disk')))
    fs.copyFileSync(path.join(webDir, 'disk', name), path.join(dir, 'disk', name));
  fs.writeFileSync(path.join(dir, 'script'), nativeScript(visit.script));
  const r = spawnSync(nativeZephyr, [], {
    cwd: path.join(dir, 'disk'),
    env: { ...process.env, ZEPHYR_HOST: 'headless', ZEPHYR_SCRIPT: path.join(dir, 'script'),
           ZEPHYR_SHOTS: path.join(dir, 'shots'), ZEPHYR_WAV: path.join(dir, 'sound.wav') },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return r.status;
}

function wavSamples(file) {
  const b = fs.readFileSync(file);
  const out = new Int16Array((b.length - 44) / 2);
  for (let i = 0; i < out.length; ++i) out[i] = b.readInt16LE(44 + i * 2);
  return out;
}

// Where `part` starts in `whole`, or -1.
function find(whole, part) {
  for (let k = 0; k + part.length <= whole.length; ++k) {
    let i = 0;
    while (i < part.length && whole[k + i] === part[i]) ++i;
    if (i === part.length) return k;
  }
  return -1;
}

const kReadShot = (name) => `(() => {
  const b = zephyrPage.shot(${JSON.stringify(name)});
  if (!b) return null;
  let s = '';
  for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
  return btoa(s);
})()`;

async function pageRun(browser, base, visit, dir) {
  fs.mkdirSync(dir, { recursive: true });
  await browser.page('Page.navigate', { url: `${base}/index.html?script=tests/${visit.name}.txt` });
  const firstFrame = await browser.until('document.documentElement.dataset.firstFrame', 15000,
                                         'the first frame');
  // The reader's first click, on the note that says so: the sound may start.
  const note = await browser.evaluate(
      'JSON.stringify(document.getElementById("sound").getBoundingClientRect())');
  const box = JSON.parse(note);
  await browser.click(box.x + 4, box.y + box.height / 2);
  const soundNoteGone = await browser.evaluate('document.getElementById("sound").hidden');

  await browser.until(`zephyrPage.shot(${JSON.stringify(visit.capture + '.png')}) !== null`,
                      20000, `the shot ${visit.capture}`);
  // The player captured with the frame it shows, the program held meanwhile.
  const player = JSON.parse(await browser.evaluate(
      'JSON.stringify(document.getElementById("player").getBoundingClientRect())'));
  await browser.evaluate('zephyrPage.hold()');
  const frame = await browser.evaluate('zephyrPage.frame()');
  fs.writeFileSync(path.join(dir, 'player.png'), await browser.capture(
      { x: player.x, y: player.y, width: player.width, height: player.height }));
  await browser.evaluate('zephyrPage.release()');
  fs.writeFileSync(path.join(dir, 'frame.png'), Buffer.from(frame.split(',')[1], 'base64'));
  const exitCode = await browser.until(
      'document.documentElement.dataset.exitCode', 20000, 'the end of the script');
  for (const name of visit.shots)
    for (const ext of ['png', 'txt', 'bin']) {
      const data = await browser.evaluate(kReadShot(`${name}.${ext}`));
      if (data) fs.writeFileSync(path.join(dir, `${name}.${ext}`), Buffer.from(data, 'base64'));
    }
  // The worklet reports its count every quarter of a second.
  await new Promise((r) => setTimeout(r, 400));
  const frames = await browser.evaluate('zephyrPage.audioFrames()');
  const first = await browser.evaluate('zephyrPage.firstSamples()');
  const disk = await browser.evaluate(`(() => {
    const out = {};
    for (const n of Module.FS.readdir('/disk')) {
      if (n === '.' || n === '..') continue;
      const b = Module.FS.readFile('/disk/' + n);
      let s = '';
      for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
      out[n] = btoa(s);
    }
    return out;
  })()`);
  const save = await browser.evaluate(`(async () => {
    const a = document.getElementById('save');
    if (a.hidden || !a.href) return null;
    const b = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let s = '';
    for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
    return { name: a.download, bytes: btoa(s) };
  })()`);
  return { firstFrame: Number(firstFrame), exitCode: Number(exitCode), frames, first,
           soundNoteGone, disk, save };
}

// No script: the reader's own keys and mouse, as Chromium's input sends them.
async function readerVisit(browser, base, dir) {
  fs.mkdirSync(dir, { recursive: true });
  await browser.page('Page.navigate', { url: `${base}/index.html` });
  await browser.until('document.documentElement.dataset.firstFrame', 15000, 'the first frame');
  const player = JSON.parse(await browser.evaluate(
      'JSON.stringify(document.getElementById("player").getBoundingClientRect())'));
  await browser.click(player.x + player.width / 2, player.y + player.height / 2);
  check('reader: the first click takes the note about the sound away',
        await browser.evaluate('document.getElementById("sound").hidden'));
  const size = () => browser.evaluate('zephyrPage.frameSize()');
  check('reader: the set-up screen is in text mode', (await size()) === '720x400', await size());
  await browser.key('3', 'Digit3', 51, '3');
  await browser.key('Enter', 'Enter', 13, '\r');
  const menu = await browser.until('zephyrPage.frameSize() === "320x200"', 5000, 'the menu')
      .then(() => true, () => false);
  check('reader: "3" and Enter typed on the keyboard open the menu', menu, await size());

  await browser.key('Tab', 'Tab', 9, '\t');
  check('reader: Tab stays with the magazine (the focus does not move)',
        await browser.evaluate('document.activeElement && document.activeElement.id') === 'player');

  // F12: the frame at the VGA's resolution as a download.
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await browser.key('F12', 'F12', 123);
  const shot = path.join(dir, 'zephyr-001.png');
  for (let i = 0; i < 100 && !fs.existsSync(shot); ++i) await new Promise((r) => setTimeout(r, 50));
  const png = fs.existsSync(shot) ? fs.readFileSync(shot) : Buffer.alloc(0);
  const dims = png.length > 24 ? `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}` : 'none';
  check('reader: F12 downloads the screen as zephyr-001.png at 320x200', dims === '320x200', dims);

  // The mouse in driver units: the point (320, 150) of the menu opens the greets, as in the
  // native checks; Esc brings the menu back.
  const r = await browser.evaluate('zephyrPage.pictureOnPlayer()');
  await browser.click(player.x + r.x + (160.5 * r.w) / 320, player.y + r.y + (150.5 * r.h) / 200);
  const greets = await browser.until('zephyrPage.frameSize() === "720x400"', 5000, 'the greets')
      .then(() => true, () => false);
  check('reader: a click on the menu opens the greets', greets, await size());
  await browser.key('Escape', 'Escape', 27, '\u001b');
  const back = await browser.until('zephyrPage.frameSize() === "320x200"', 5000, 'the menu')
      .then(() => true, () => false);
  check('reader: Esc brings the menu back', back, await size());

  // A player of another shape: the picture follows, still 4:3, bars above and below.
  await browser.page('Emulation.setDeviceMetricsOverride',
                     { width: 640, height: 900, deviceScaleFactor: 1, mobile: false });
  await new Promise((res) => setTimeout(res, 300));
  const tall = JSON.parse(await browser.evaluate(
      'JSON.stringify(document.getElementById("player").getBoundingClientRect())'));
  await browser.evaluate('zephyrPage.hold()');
  const frame = await browser.evaluate('zephyrPage.frame()');
  fs.writeFileSync(path.join(dir, 'tall.png'), await browser.capture(
      { x: tall.x, y: tall.y, width: tall.width, height: tall.height }));
  await browser.evaluate('zephyrPage.release()');
  fs.writeFileSync(path.join(dir, 'frame.png'), Buffer.from(frame.split(',')[1], 'base64'));
  const w = shotsMatch('window', path.join(dir, 'tall.png'), path.join(dir, 'frame.png'));
  check(`reader: a ${tall.width}x${Math.round(tall.height)} player shows the picture at 4:3`,
        w.ok, w.detail);
  await browser.page('Emulation.setDeviceMetricsOverride',
                     { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: false });
}

(async () => {
  for (const [what, file] of [['Chromium', chromium], ['the native zephyr', nativeZephyr],
                              ['the native shotcmp', shotcmp]]) {
    if (!fs.existsSync(file)) {
      console.log(`FAILED: ${what} is missing (${file})`);
      process.exit(1);
    }
  }
  fs.rmSync(workDir, { recursive: true, force: true });
  const scripts = {};
  for (const v of visits) scripts[`/tests/${v.name}.txt`] = v.script;
  const server = await serve(webDir, scripts);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await Browser.launch(chromium, kWidth, kHeight);
  try {
    for (const visit of visits) {
      const nativeDir = path.join(workDir, visit.name, 'native');
      const pageDir = path.join(workDir, visit.name, 'page');
      const nativeCode = nativeRun(visit, nativeDir);
      const got = await pageRun(browser, base, visit, pageDir);
      const n = (f) => path.join(nativeDir, 'shots', f), p = (f) => path.join(pageDir, f);
      console.log(`${visit.name}: the first frame ${got.firstFrame} ms after the page began to load`);
      check(`${visit.name}: the script ends the run in the page as natively (exit ${got.exitCode}, ` +
            `natively ${nativeCode})`, got.exitCode === nativeCode);
      check(`${visit.name}: a click takes the note about the sound away`, got.soundNoteGone);
      const nativeShots = path.join(nativeDir, 'shots');
      for (const shot of visit.shots) {
        const matches = burstMatches(nativeShots, shot, p(`${shot}.bin`));
        check(`${visit.name}: ${shot}: the page's video memory is the desktop's at that moment`,
              matches.length > 0, matches.length ? `as ${matches[0]}` : 'no shot of the burst');
        const like = matches.length ? matches[0] : shot;
        check(`${visit.name}: ${shot}: the same screen text`,
              same(p(`${shot}.txt`), path.join(nativeShots, `${like}.txt`)));
        const m = shotsMatch('shot', p(`${shot}.png`), path.join(nativeShots, `${like}.png`),
                             path.join(nativeShots, `${like}.bin`));
        check(`${visit.name}: ${shot}: the page renders what the headless host renders`, m.ok,
              m.detail);
      }
      // The captured frame is a later one than the shot: the headless host's render of the
      // same machine state is the burst's shot with the same picture.
      let shown = null;
      for (const k of burstOrder()) {
        if (shown || !fs.existsSync(p('frame.png'))) break;
        const ref = path.join(nativeShots, `${visit.capture}~${k}.png`);
        if (shotsMatch('shot', p('frame.png'), ref, ref.replace(/png$/, 'bin')).ok) shown = ref;
      }
      check(`${visit.name}: the frame on the player is one the headless host renders`, !!shown,
            shown ? path.basename(shown) : 'none of the burst');
      const w = shotsMatch('window', p('player.png'), shown || n(`${visit.capture}~0.png`),
                           (shown || n(`${visit.capture}~0.png`)).replace(/png$/, 'bin'));
      check(`${visit.name}: the player shows it at 4:3, sharp-scaled`, w.ok, w.detail);
      if (visit.diskAfter) {
        const names = Object.keys(got.disk).sort();
        const served = fs.readdirSync(path.join(webDir, 'disk')).sort();
        const asServed = names.join() === served.join() && names.every((name) =>
            Buffer.from(got.disk[name], 'base64').equals(fs.readFileSync(path.join(webDir, 'disk', name))));
        check(`${visit.name}: the magazine's folder is the disk as it came`, asServed, names.join(' '));
      }
      if (visit.saveOffered) {
        const ok = got.save && got.save.name === 'SQ5SAV.ZIP' &&
            Buffer.from(got.save.bytes, 'base64').equals(fs.readFileSync(path.join(webDir, 'disk', 'Zephr2.dat')));
        check(`${visit.name}: the page offers the copy as a download of SQ5SAV.ZIP`, !!ok,
              got.save ? `${got.save.name}` : 'no link');
      } else {
        check(`${visit.name}: no saved games are offered`, got.save === null);
      }
      if (visit.sound === 'none') {
        check(`${visit.name}: no sound was played`, got.frames === 0, `${got.frames} samples`);
      } else {
        check(`${visit.name}: the worklet played the tune`, got.frames > 0, `${got.frames} samples`);
        const wav = wavSamples(path.join(nativeDir, 'sound.wav'));
        const at = got.first ? find(wav, got.first) : -1;
        check(`${visit.name}: its first ${got.first ? got.first.length : 0} samples are the ` +
              `desktop's rendition`, at >= 0, at >= 0 ? `at ${at} of the native sound` : 'not found');
      }
    }
    await readerVisit(browser, base, path.join(workDir, 'reader'));
  } catch (e) {
    check('the page test ran to its end', false, e.message);
  } finally {
    const problems = browser.console.filter((l) => /exception|error|abort/i.test(l));
    check('the page logged no errors', problems.length === 0, problems.slice(0, 5).join(' | '));
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})();
