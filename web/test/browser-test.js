// The browser test: the web build in headless Chromium, driven over the DevTools protocol with
// touch events, as a phone would send them. Run by tools/web-test.sh, which builds the page and
// passes its folder (served on loopback by ./server.js, which can answer with faults) and the
// scene table as the headless runner lists it (truck-workshop-headless --list-scenes):
//   node web/test/browser-test.js APP_DIR DATA_DIR OUT_DIR SCENE_TABLE
// It reads the game's trace lines from the console (the page's ?trace option), takes
// screenshots of a phone held both ways, and writes what it measured to OUT_DIR/measured.json.
// DESKTOP_TRACE, when given, is the desktop game's trace of the whole chain (truck-workshop-
// headless --autoplay --trace): the page's demo must list the same events in the same order.
// APP_DIR is the folder tools/web.sh serves (build/web/page); DATA_DIR the checkout, whose
// tools/web.sh the test also starts, to check what it sends.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png.js');
const { serve } = require('./server.js');

const [appDir, dataDir, outDir, tableFile, desktopTrace] = process.argv.slice(2);
if (!appDir || !dataDir || !outDir || !tableFile) {
  console.error('usage: node browser-test.js APP_DIR DATA_DIR OUT_DIR SCENE_TABLE [DESKTOP_TRACE]');
  process.exit(2);
}
let server = null;
let url = '';
// The later package's files, named after their build: truck-workshop-later-HASH.data and .js
// (the faults also find them under the plain names of the builds before they were named so).
const laterData = /^truck-workshop-later(-[0-9a-f]{16})?\.data$/;
const laterScript = /^truck-workshop-later(-[0-9a-f]{16})?\.js$/;
const laterFile = /truck-workshop-later-[0-9a-f]{16}\.(data|js)(\?|$)/;

// The chain of the scene table: from the menu, each scene's first next one, up to the end scene
// (the one that leads home to the menu).
const table = new Map(
  fs.readFileSync(tableFile, 'utf8').trim().split('\n').map((line) => {
    const [index, , next] = line.split('\t');
    return [Number(index), next === '-' ? [] : next.split(',').map(Number)];
  }),
);
const chain = [0];
while (chain.length <= table.size && !(table.get(chain[chain.length - 1]) || [0]).includes(0))
  chain.push(table.get(chain[chain.length - 1])[0]);
const endScene = chain[chain.length - 1];
fs.mkdirSync(outDir, { recursive: true });
const chromium = process.env.TW_CHROMIUM || '/usr/bin/chromium';
const landscape = { width: 844, height: 390 };
const portrait = { width: 390, height: 844 };

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

// --- checks -------------------------------------------------------------------------------
let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}
// Every wait of the test is for something the page reports (a trace line, game time or frames,
// a state of the page); one that runs out of its (generous) time fails, naming what it waited
// for, whatever the checks after it make of what came.
function waitFailed(what, why) {
  failed++;
  console.log(`FAIL waiting for ${what}: ${why}`);
}
// `promise`, or null and a failure once `capMs` have gone.
async function capped(promise, what, capMs) {
  let timer = null;
  const out = new Promise((resolve) => {
    timer = setTimeout(() => {
      waitFailed(what, `not in ${capMs / 1000} s`);
      resolve(null);
    }, capMs);
  });
  try {
    return await Promise.race([promise, out]);
  } finally {
    clearTimeout(timer);
  }
}

// --- where things are on screen -------------------------------------------------------------
// The game reports its camera after every frame (Module.camera, in canvas pixels): the design
// area fitted inside the insets (the banner's strip, the safe area), the view over the screen.
function worldToScreen([x, y], cam, ratio) {
  return {
    x: (((x / cam.halfWidth + 1) / 2) * cam.screenWidth + cam.shiftX) / ratio,
    y: (((1 - y / cam.halfHeight) / 2) * cam.screenHeight + cam.shiftY) / ratio,
  };
}
function objectPosition(sceneFile, name) {
  const scene = JSON.parse(fs.readFileSync(path.join(dataDir, 'scenes', sceneFile), 'utf8'));
  const o = scene.objects.find((obj) => obj.name === name);
  if (!o) throw new Error(`${sceneFile} has no object "${name}"`);
  if (o.parent) throw new Error(`"${name}" has a parent; the test expects a top-level object`);
  return o.position || [0, 0, 0];
}
// The test card's close box: in the top right corner of a panel 80% of the screen, at least
// 48 CSS pixels (48 dp) on each side.
function closeBox({ width, height }) {
  const side = Math.min(Math.max(Math.min(width, height) * 0.12, 48), height * 0.8 * 0.4);
  return { x: width * 0.9 - side * 0.7, y: height * 0.1 + side * 0.7 };
}

// --- one page of the game -------------------------------------------------------------------
class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = []; // the game's trace lines, "<seconds> <kind> <details>"
    this.console = [];
    this.errors = [];
    this.firstFrameMs = null;
    this.wakers = new Set(); // the waits on console lines, tried again at each one
    page.on('console', (m) => {
      const text = m.text();
      this.console.push(text);
      const first = /^page first-frame (\d+) ms$/.exec(text);
      if (first) this.firstFrameMs = Number(first[1]);
      else if (/^\d+\.\d{3} \S+/.test(text)) this.lines.push(text);
      this.wake();
    });
    page.on('pageerror', (e) => {
      this.errors.push(e.message);
      this.wake();
    });
  }

  wake() {
    for (const poke of [...this.wakers]) poke();
  }

  // `where` is the browser, or a context of its own (no service worker, cache or storage of the
  // others).
  static async open(where, query, viewport, scale, prepare = null) {
    const page = await where.newPage();
    await page.setViewport({ ...viewport, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
    if (prepare) await prepare(page);
    const game = new GamePage(page);
    await page.goto(url + query, { waitUntil: 'load' });
    return game;
  }

  // Until `test` gives something other than undefined, tried now and at each console line (the
  // game's trace lines, the page's own); returns that, or null (and a failure naming `what`)
  // after `capMs` or on an error on the page.
  until(test, what, capMs) {
    return new Promise((resolve) => {
      let timer = null;
      const done = (value) => {
        this.wakers.delete(poke);
        clearTimeout(timer);
        resolve(value);
      };
      const poke = () => {
        const value = test();
        if (value !== undefined) return done(value);
        if (this.errors.length) {
          waitFailed(what, `the page failed: ${this.errors[0]}`);
          done(null);
        }
      };
      timer = setTimeout(() => {
        waitFailed(what, `not in ${capMs / 1000} s`);
        done(null);
      }, capMs);
      this.wakers.add(poke);
      poke();
    });
  }

  // Waits for a trace line that passes `test` from line `from` on; returns its index, or -1.
  async waitForLine(test, what, capMs, from = 0) {
    let k = from;
    const i = await this.until(() => {
      for (; k < this.lines.length; k++) if (test(this.lines[k])) return k;
      return undefined;
    }, what, capMs);
    return i === null ? -1 : i;
  }

  // Waits for a trace line matching `re` after line `from`; returns its index, or -1.
  waitFor(re, capMs, from = 0) {
    return this.waitForLine((l) => re.test(l), `a trace line matching ${re}`, capMs, from);
  }

  // The game time a trace line was written at.
  lineTime(i) {
    return Number(this.lines[i].split(' ')[0]);
  }

  // Until `fn(...args)` is true in the page, tried at each animation frame (the game runs one
  // frame in each); returns what it gave, or null (and a failure naming `what`) after `capMs`.
  async inPage(what, capMs, fn, ...args) {
    try {
      const handle = await this.page.waitForFunction(fn, { polling: 'raf', timeout: capMs }, ...args);
      const value = await handle.jsonValue();
      await handle.dispose();
      return value;
    } catch (e) {
      waitFailed(what, e instanceof puppeteer.TimeoutError ? `not in ${capMs / 1000} s` : e.message);
      return null;
    }
  }

  // Until the game's clock reads `t` seconds (gameSeconds: `seconds` more than it reads now). It
  // stands still while the game is held: these are for a game at play.
  gameTimeReaches(t, what, capMs = 30000) {
    return this.inPage(`game time ${t.toFixed(3)} s (${what})`, capMs,
      (t) => window.Module && window.Module.gameTime >= t, t);
  }
  async gameSeconds(seconds, what, capMs = 30000) {
    return this.gameTimeReaches((await this.gameTime()) + seconds, what, capMs);
  }

  // Until the game has run `n` more frames; they count while the game is held too (a card up,
  // the phone upright), when its clock stands still.
  async gameFrames(n, what, capMs = 30000) {
    const from = await this.page.evaluate(() => (window.Module && window.Module.frames) || 0);
    return this.inPage(`${n} frames of the game (${what})`, capMs,
      (until) => window.Module && window.Module.frames >= until, from + n);
  }

  // Until the browser has shown `n` more animation frames: the display's refreshes, which go on
  // while the game's own frames are held (a hidden tab).
  browserFrames(n, what, capMs = 30000) {
    return capped(this.page.evaluate((n) => new Promise((done) => {
      let k = 0;
      const frame = () => (++k >= n ? done(k) : requestAnimationFrame(frame));
      requestAnimationFrame(frame);
    }), n), `${n} frames of the browser (${what})`, capMs);
  }

  // Until the card up has its close box (it shows a few seconds after the card).
  closeBoxShown(capMs = 15000) {
    return this.inPage('the card\'s close box', capMs,
      () => window.Module && window.Module.card && window.Module.card.closeShown);
  }

  // The game's complaints about a picture or a sound it could not read ("assets/art/x.svg: ...").
  assetComplaints() {
    return this.console.filter((l) => /^assets\/(art|sounds)\//.test(l));
  }

  // When each file of the page was fetched (ms after navigation) and how many bytes came.
  async fetches() {
    return this.page.evaluate(() =>
      performance.getEntriesByType('resource').map((e) => ({
        file: e.name.split('/').pop().split('?')[0], start: e.startTime, end: e.responseEnd,
        bytes: e.transferSize,
      })),
    );
  }

  async waitForFirstFrame(capMs) {
    await this.until(() => (this.firstFrameMs === null ? undefined : this.firstFrameMs),
      'the first frame (the page\'s "page first-frame" line)', capMs);
    return this.firstFrameMs;
  }

  // Where a world point is on the page now, in CSS pixels.
  async toScreen(world) {
    const { cam, ratio } = await this.page.evaluate(() => ({
      cam: window.Module && window.Module.camera,
      ratio: devicePixelRatio,
    }));
    if (!cam) throw new Error('the game reports no camera');
    return worldToScreen(world, cam, ratio);
  }

  async gameTime() {
    return this.page.evaluate(() => (window.Module && window.Module.gameTime) || 0);
  }

  // A finger down and, six frames (a tenth of a second) later, up: a child's tap. Counted in
  // the game's frames, not its clock: a card over the game stops the clock.
  async tap({ x, y }) {
    await this.page.touchscreen.touchStart(x, y);
    await this.gameFrames(6, 'a finger held down');
    await this.page.touchscreen.touchEnd();
  }

  // A mouse click, for the pages that a desktop browser shows.
  async click({ x, y }) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await this.gameFrames(6, 'a mouse button held down');
    await this.page.mouse.up();
  }

  // The state of the game's audio context: "suspended" until a touch, then "running".
  async soundState() {
    return this.page.evaluate(() => {
      const sdl = window.Module && window.Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
  }

  // Tells the page its tab is hidden (or shown again), as a phone does on a switch of apps.
  async setHidden(hidden) {
    await this.page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', {
        value: hidden ? 'hidden' : 'visible',
        configurable: true,
      });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }

  // Counts the mouse presses that reach the page from now on: a touch must bring none (the
  // browser's compatibility mouse events would be a second press).
  async countMousePresses() {
    await this.page.evaluate(() => {
      window.mousePresses = 0;
      window.addEventListener('mousedown', () => window.mousePresses++, { capture: true });
    });
  }

  // Turns the phone, until the game has drawn a frame at the new size: sideways, with all its
  // art rasterized again for it (stand-ins show meanwhile); upright, the turn picture, which is
  // drawn at once.
  async rotate(viewport, scale) {
    await this.page.setViewport({ ...viewport, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
    const [w, h] = [viewport.width * scale, viewport.height * scale];
    await this.inPage(`a frame drawn whole at ${w}x${h}`, 30000, (w, h) => {
      const m = window.Module;
      const c = m && m.camera;
      return !!c && Math.abs(c.screenWidth - w) <= 1 && Math.abs(c.screenHeight - h) <= 1 && (h > w || m.standIns === 0);
    }, w, h);
  }

  async shot(file) {
    const where = path.join(outDir, file);
    await this.page.screenshot({ path: where });
    return where;
  }

  // The page's frame rate over `ms`: the intervals between animation frames (the game draws one
  // frame in each).
  async frameIntervals(ms) {
    return this.page.evaluate(
      (ms) =>
        new Promise((done) => {
          const times = [];
          const frame = (t) => {
            times.push(t);
            if (t - times[0] < ms) requestAnimationFrame(frame);
            else done(times.slice(1).map((v, i) => v - times[i]));
          };
          requestAnimationFrame(frame);
        }),
      ms,
    );
  }

  // Is the canvas drawn at the device's pixel ratio?
  async canvasScale() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, css: c.clientWidth, ratio: devicePixelRatio };
    });
  }

  // Closes every test card that comes up, from its close box, until a trace line matches
  // `stop`; returns how many closed. (A card the built-in player closed first is counted too.)
  async closeCardsUntil(stop, capMs) {
    const shown = / ad \S+ show-\S*interstitial$/;
    let seen = 0;
    let closed = 0;
    for (;;) {
      const i = await this.waitForLine((l) => shown.test(l) || stop.test(l), `a card or a line matching ${stop}`,
        capMs, seen);
      if (i < 0 || stop.test(this.lines[i])) return closed;
      seen = i + 1;
      const up = await this.inPage('the card\'s close box, or the card closed', 15000,
        () => !window.Module.card || window.Module.card.closeShown);
      if (up && (await this.page.evaluate(() => !!window.Module.card))) await this.tap(closeBox(this.page.viewport()));
      if ((await this.waitFor(/ ad \S+ closed-\S*interstitial$/, 5000, i)) >= 0) closed++;
    }
  }
}

// The share of pure black pixels in a screenshot, and whether its corners show the wall colour.
function measureShot(file) {
  const png = decodePng(fs.readFileSync(file));
  let black = 0;
  let count = 0;
  for (let y = 0; y < png.height; y += 4)
    for (let x = 0; x < png.width; x += 4, count++) {
      const [r, g, b] = png.rgb(x, y);
      if (r < 8 && g < 8 && b < 8) black++;
    }
  const wall = [0xf6, 0xdf, 0xc0];
  const corners = [[2, 2], [png.width - 3, 2], [2, png.height - 3], [png.width - 3, png.height - 3]];
  const wallCorners = corners.every(([x, y]) => png.rgb(x, y).every((v, i) => Math.abs(v - wall[i]) <= 6));
  return { blackShare: +(black / count).toFixed(4), wallCorners };
}

const inside = (a, b) =>
  a && b && a.w > 0 && a.h > 0 && a.x >= b.x - 0.5 && a.y >= b.y - 0.5 &&
  a.x + a.w <= b.x + b.w + 0.5 && a.y + a.h <= b.y + b.h + 0.5;

async function phoneChecks(browser, measured) {
  const phone = await GamePage.open(browser, '?trace', landscape, 2);
  check('the phone page draws its first frame', (await phone.waitForFirstFrame(60000)) !== null);

  const manifest = await phone.page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    if (!link) return { linked: false };
    const m = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of m.icons || []) {
      const res = await fetch(new URL(icon.src, link.href));
      const bytes = new Uint8Array(await res.arrayBuffer());
      const view = new DataView(bytes.buffer);
      const png = bytes.length > 24 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
      icons.push({ sizes: icon.sizes, ok: res.ok, png, w: png ? view.getUint32(16) : 0, h: png ? view.getUint32(20) : 0 });
    }
    return { linked: true, m, icons };
  });
  const m = manifest.m || {};
  const colour = (c) => /^#[0-9a-fA-F]{6}$/.test(c || '');
  const icon = (n) => manifest.icons && manifest.icons.some((i) => i.ok && i.png && i.sizes === `${n}x${n}` && i.w === n && i.h === n);
  check('the web app manifest is linked and valid', manifest.linked && !!m.name && !!m.short_name &&
    m.display === 'fullscreen' && m.orientation === 'landscape' && colour(m.theme_color) &&
    colour(m.background_color) && !!m.start_url && icon(192) && icon(512), JSON.stringify(manifest));
  // An id of its own, and a maskable icon apart from the others (art kept inside the circle a
  // launcher's mask keeps is too small for a launcher that shows the whole square).
  const purposes = (m.icons || []).map((i) => (i.purpose || 'any').split(/\s+/).sort().join(' '));
  check('the manifest has an id and a maskable icon of its own', !!m.id && purposes.includes('maskable') &&
    purposes.includes('any') && !purposes.some((p) => p.includes('any') && p.includes('maskable')) &&
    manifest.icons.every((i) => i.ok && i.png), JSON.stringify({ id: m.id, purposes }));

  // The service worker installs this build's files and takes the page over.
  await phone.inPage('the service worker, activated, to take the page over', 30000, () => {
    const worker = navigator.serviceWorker.controller;
    return !!worker && worker.state === 'activated';
  });
  const worker = await phone.page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const keys = (await caches.keys()).filter((k) => k.startsWith('truck-workshop-'));
    const kept = keys.length ? (await (await caches.open(keys[0])).keys()).map((r) => r.url.split('/').pop()) : [];
    return { state: reg.active && reg.active.state, controlled: !!navigator.serviceWorker.controller, keys,
      files: kept.length, later: kept.filter((f) => /^truck-workshop-later-[0-9a-f]{16}\.(data|js)$/.test(f)) };
  });
  measured.serviceWorker = worker;
  check('the service worker is active and keeps one cache of this build, the later data too',
    worker.state === 'activated' && worker.controlled && worker.keys.length === 1 && worker.files >= 10 &&
    worker.later.length === 2, JSON.stringify(worker));

  // With the network gone, a reload still reaches the menu's first frame.
  await phone.page.setOfflineMode(true);
  phone.firstFrameMs = null;
  phone.lines.length = 0;
  await phone.page.reload({ waitUntil: 'load' });
  const offline = await phone.waitForFirstFrame(60000);
  check('a reload with the network off reaches the menu\'s first frame', offline !== null && phone.errors.length === 0,
    phone.errors.join('; '));
  if (offline !== null) measured.offlineFirstFrameMs = offline;
  {
    // And a later scene, whose data comes from the second package, from the cache too.
    const page = await browser.newPage();
    await page.setOfflineMode(true);
    await page.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const later = new GamePage(page);
    await page.goto(url + '?scene=13&trace', { waitUntil: 'load' });
    const shown = await later.waitFor(/ scene 13$/, 60000);
    const buttons = await later.waitFor(/ button homebtn enabled$/, 30000, shown);
    await later.shot('end-offline-844x390.png');
    check('offline, a start in a later scene plays it with all its art and sound', shown >= 0 && buttons > shown &&
      later.assetComplaints().length === 0 && later.errors.length === 0,
      later.assetComplaints().concat(later.errors).join('; '));
    await page.close();
  }

  // Upright: the turn picture over the whole screen, and the game holds still; turned back, it
  // goes on from where it stopped.
  const doors = await phone.waitFor(/ audio dooropen play$/, 30000);
  if (doors >= 0) await phone.gameTimeReaches(phone.lineTime(doors) + 1, 'the menu opening a second on');
  await phone.rotate(portrait, 2);
  const heldFrom = await phone.gameTime();
  const heldLines = phone.lines.length;
  // Held: two seconds' worth of the game's frames go by with its clock and trace standing still.
  await phone.gameFrames(120, 'held upright');
  const heldTo = await phone.gameTime();
  const upright = measureShot(await phone.shot('menu-upright-390x844.png'));
  measured.upright = { ...upright, gameSecondsWhileUpright: +(heldTo - heldFrom).toFixed(3) };
  check('upright, the turn picture covers the screen (at most 15% black) and the game holds still',
    upright.wallCorners && upright.blackShare <= 0.15 && heldTo === heldFrom && phone.lines.length === heldLines,
    JSON.stringify(measured.upright));
  await phone.page.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  // The first time the game reports once turned back (each animation frame sees each report).
  const resumedAt = (await phone.inPage('the game\'s clock going on, turned back', 10000,
    (held) => window.Module.gameTime !== held && window.Module.gameTime, heldTo)) || heldTo;
  await phone.gameTimeReaches(resumedAt + 1, 'a second of play, turned back');
  const later = await phone.gameTime();
  check('turned back, the game goes on from where it stopped',
    resumedAt > heldTo && resumedAt - heldTo < 0.3 && later > resumedAt + 0.3, `${heldTo} ${resumedAt} ${later}`);
  await phone.shot('menu-turned-back-844x390.png');

  // The safe area: the design area keeps inside it (here handed over as a notch would).
  await phone.page.evaluate(() => {
    window.Module.safeArea = { left: 30, top: 0, right: 30, bottom: 12 };
  });
  await phone.gameFrames(2, 'a frame that read the new safe area');  // it is read every frame
  const cam = await phone.page.evaluate(() => window.Module.camera);
  // 30 CSS pixels a side and 12 below, at two device pixels each: the view's middle moves up 12.
  check('the design area keeps inside the safe area', cam.insetLeft === 60 && cam.shiftX === 0 && cam.shiftY === -12,
    JSON.stringify(cam));
  await phone.shot('menu-safe-area-844x390.png');
  await phone.page.setOfflineMode(false);
  await phone.page.close();

  // The card's texts on the narrowest screen, 640x360: each inside its part of the card.
  const narrow = { width: 640, height: 360 };
  const small = await GamePage.open(browser, '?trace', narrow, 1);
  await small.waitForFirstFrame(60000);
  const ready = await small.waitFor(/ button playbtn enabled$/, 90000);
  if (ready >= 0) await small.gameTimeReaches(small.lineTime(ready) + 0.3, 'the play button enabled a moment');
  // The page may not sound before its first touch: what the menu played once meanwhile (the
  // doors, the buttons appearing) is not heard at that touch, all at once and late; its click is.
  const soundsBefore = await small.page.evaluate(() => window.Module.sounds || { begun: 0, unheard: 0 });
  await small.tap(await small.toScreen(objectPosition('00_menu.json', 'playbtn')));
  const soundsAfter = await small.inPage('the device to begin a sound after the first touch', 10000,
    () => window.Module.sounds && window.Module.sounds.begun > 0 && window.Module.sounds);
  measured.firstTouchSounds = { before: soundsBefore, after: soundsAfter };
  check('before the first touch nothing sounds; at it, the sounds the menu played once are dropped, not heard late',
    soundsBefore.begun === 0 && soundsAfter !== null && soundsAfter.unheard >= 2,
    JSON.stringify(measured.firstTouchSounds));
  const shown = await small.waitFor(/ ad \S+ show-interstitial$/, 20000, ready);
  await small.closeBoxShown();
  const card = await small.page.evaluate(() => window.Module.card);
  await small.shot('card-640x360.png');
  measured.card640x360 = card;
  check('the card\'s title, text and close label fit their panels at 640x360', shown >= 0 && card &&
    inside(card.title, card.panel) && inside(card.body, card.panel) && inside(card.closeLabel, card.closeButton),
    JSON.stringify(card));
  await small.page.close();
}

// --- the later package: what the page expects, what comes, what the worker keeps -------------
// The page's files before its start: index.html's and what the game's script fetches itself.
const startFiles = new Set(['', 'index.html', 'page.js', 'manifest.webmanifest', 'icon-192.png',
  'loading_backdrop.svg', 'wheel.svg', 'truck-workshop.js', 'truck-workshop.wasm', 'truck-workshop.data']);

// The package the game's script names (Module.laterPackage), every later file a cache of the
// page's workers holds, with its size and hashes, and whether a worker is active.
async function laterState(page) {
  return page.evaluate(async () => {
    const digest = async (bytes) => new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    const hex = (d) => Array.from(d, (x) => x.toString(16).padStart(2, '0')).join('');
    const kept = [];
    for (const key of (await caches.keys()).filter((k) => k.startsWith('truck-workshop-'))) {
      const cache = await caches.open(key);
      for (const request of await cache.keys()) {
        if (!/truck-workshop-later/.test(request.url)) continue;
        const bytes = await (await cache.match(request)).arrayBuffer();
        const d = await digest(bytes);
        kept.push({ file: request.url.split('/').pop(), bytes: bytes.byteLength, sha256: hex(d),
          integrity: 'sha256-' + btoa(String.fromCharCode(...d)) });
      }
    }
    const registrations = await navigator.serviceWorker.getRegistrations();
    return { pkg: window.Module && window.Module.laterPackage, kept, registrations: registrations.length,
      active: registrations.some((r) => r.active && r.active.state === 'activated') };
  });
}
// Whether the worker keeps exactly the package the game's script names: its data and its script.
const keepsThisBuilds = ({ pkg, kept }) => !!pkg && kept.length === 2 &&
  kept.some((k) => k.file === pkg.data && k.bytes === pkg.bytes && k.sha256 === pkg.sha256) &&
  kept.some((k) => k.file === pkg.script && k.integrity === pkg.integrity);

// Once a worker of the page is activated (its install, which fills its cache, is over).
async function waitForWorker(game, capMs) {
  await game.inPage('a service worker of the page to be activated', capMs, async () =>
    (await navigator.serviceWorker.getRegistrations()).some((r) => r.active && r.active.state === 'activated'));
  return laterState(game.page);
}

// What the waiting sign shows: up and seen (it fades in after a moment), and any words in it.
async function waitingSign(page) {
  return page.evaluate(() => {
    const sign = document.getElementById('waiting');
    const css = sign && getComputedStyle(sign);
    return { waitingForData: !!window.Module.waitingForData, seen: !!sign && sign.classList.contains('up') &&
      css.visibility === 'visible' && Number(css.opacity) === 1, words: sign ? sign.innerText.trim() : '',
      problemShown: !document.querySelector('#loading .problem').hidden };
  });
}

// The page's refusals of a later package that came with too few bytes.
const refusals = (game) => game.console.filter((l) => /^page later-data failed: .* bytes of its \d+/.test(l));

// A later package that comes wrong with status 200, cut short, then empty, for as long as the
// server is broken: the page refuses each and asks again, the dust stage's load waits under the
// wordless sign, no worker is asked for meanwhile; once the server is mended the stage plays
// with all its art, the sign goes, and the worker keeps exactly this build's package.
async function brokenPackageChecks(browser, measured) {
  const context = await browser.createBrowserContext();
  let broken = true;
  server.fault(laterData, (bytes, n) =>
    broken ? { status: 200, body: n % 2 ? bytes.subarray(0, bytes.length >> 1) : '' } : null);
  const game = await GamePage.open(context, '?trace', landscape, 2);
  await game.waitForFirstFrame(60000);
  const ready = await game.waitFor(/ button playbtn enabled$/, 90000);
  await game.tap(await game.toScreen(objectPosition('00_menu.json', 'playbtn')));
  await game.waitFor(/ ad \S+ show-interstitial$/, 20000, ready);
  await game.closeBoxShown();
  const beforeClose = game.lines.length;
  await game.tap(closeBox(landscape));
  const closed = await game.waitFor(/ ad \S+ closed-interstitial$/, 5000, beforeClose);
  // The loading scene asks for the dust stage a few seconds after the card; that load is held,
  // and the sign fades in after a moment. By then the page has refused the package both ways.
  await game.inPage('the dust stage\'s load held for the later data', 20000, () => window.Module.waitingForData);
  await capped(game.page.evaluate(() => new Promise((done) => {
    const sign = document.getElementById('waiting');
    if (sign.classList.contains('up') && getComputedStyle(sign).opacity === '1') return done(true);
    sign.addEventListener('transitionend', (e) => e.propertyName === 'opacity' && done(true));
  })), 'the waiting sign to fade in (its transition\'s end)', 10000);
  await game.until(() => (refusals(game).some((l) => / 0 bytes of its/.test(l)) &&
    refusals(game).some((l) => !/ 0 bytes of its/.test(l)) ? true : undefined),
  'the page to refuse the package cut short and empty', 20000);
  const held = await waitingSign(game.page);
  const dustWhileBroken = game.lines.slice(beforeClose).some((l) => / scene 2$/.test(l));
  const whileBroken = await laterState(game.page);
  await game.shot('dust-waiting-sign-844x390.png');
  const refused = refusals(game);
  broken = false;
  const dust = await game.waitFor(/ scene 2$/, 20000, beforeClose);
  const item = await game.waitFor(/ audio itemcome play$/, 30000, dust);
  if (item >= 0) await game.gameTimeReaches(game.lineTime(item) + 0.5, 'the dust stage playing a moment');
  const after = await waitingSign(game.page);
  const kept = await waitForWorker(game, 30000);
  measured.brokenPackage = { held, refused: refused.length, requests: server.requests(laterData), after,
    kept: kept.kept };
  check('a later package cut short or empty with status 200 is refused and asked for again; the stage waits ' +
    'under a sign with no words, then plays with all its art',
    closed >= 0 && !dustWhileBroken && held.waitingForData && held.seen && held.words === '' &&
    !held.problemShown && refused.some((l) => / 0 bytes of its/.test(l)) &&
    refused.some((l) => !/ 0 bytes of its/.test(l)) && dust > closed && item > dust && !after.seen &&
    !after.waitingForData && game.assetComplaints().length === 0 && game.errors.length === 0,
    `${JSON.stringify(measured.brokenPackage)}; ${game.assetComplaints().concat(game.errors).join('; ')}`);
  check('no worker is asked for while the package is bad, and then it keeps exactly this build\'s package',
    whileBroken.registrations === 0 && whileBroken.kept.length === 0 && keepsThisBuilds(kept),
    JSON.stringify({ whileBroken, kept }));
  server.clear();
  await context.close();
}

// The worker's own copy comes wrong: the page's package is sound, but each of the worker's tries
// for it is answered cut short. The worker keeps nothing; a second visit, the server mended,
// installs it whole, and offline a later scene then plays with all its art.
async function brokenWorkerCopyChecks(browser, measured) {
  const context = await browser.createBrowserContext();
  server.fault(laterData, (bytes, n) =>
    (n >= 2 && n <= 4 ? { status: 200, body: bytes.subarray(0, bytes.length - 1000) } : null));
  const game = await GamePage.open(context, '?trace', landscape, 2);
  await game.waitForFirstFrame(60000);
  // The page's own request, then the worker's three tries, after which its install fails.
  await capped(server.requested(laterData, 4), 'the worker\'s third try for the later data', 30000);
  await game.inPage('the worker to give up its install', 30000, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !reg || !reg.installing;
  });
  const refused = await laterState(game.page);
  server.clear();
  game.firstFrameMs = null;
  await game.page.reload({ waitUntil: 'load' });
  await game.waitForFirstFrame(60000);
  const second = await waitForWorker(game, 30000);
  await game.page.close();
  const offline = await context.newPage();
  await offline.setOfflineMode(true);
  await offline.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const later = new GamePage(offline);
  await offline.goto(url + '?scene=13&trace', { waitUntil: 'load' }).catch(() => {});
  const shown = await later.waitFor(/ scene 13$/, 60000);
  const buttons = await later.waitFor(/ button homebtn enabled$/, 30000, shown);
  measured.brokenWorkerCopy = { refused, second };
  check('a worker whose copy of the package comes cut short keeps nothing; the next visit keeps this build\'s, ' +
    'and offline a later scene plays with all its art',
    !refused.active && refused.kept.length === 0 && keepsThisBuilds(second) && shown >= 0 && buttons > shown &&
    later.assetComplaints().length === 0 && later.errors.length === 0,
    `${JSON.stringify(measured.brokenWorkerCopy)}; ${later.assetComplaints().concat(later.errors).join('; ')}`);
  await context.close();
}

// Later files of another build under this build's names (a server in the middle of a deploy): a
// package of the same size with other bytes, then none at all (404: this build has left the
// server), and a script that is not this build's. The page refuses the package by its hash,
// starts again once for the 404, refuses the script by its integrity, and then plays the later
// scene with all its art; it never asks for a later file without its build's hash.
async function otherBuildChecks(browser, measured) {
  const context = await browser.createBrowserContext();
  server.fault(laterData, (bytes, n) => {
    if (n === 1) {
      const other = Buffer.from(bytes);
      for (let i = other.length >> 1; i < other.length; i += 4096) other[i] ^= 0x5a;
      return { status: 200, body: other };
    }
    return n === 2 ? { status: 404, body: 'not found' } : null;
  });
  server.fault(laterScript, (bytes, n) =>
    (n === 1 ? { status: 200, body: bytes.toString().replace(/"package_uuid": "[^"]*"/, '"package_uuid": "another"') } : null));
  const page = await context.newPage();
  await page.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  let navigations = 0;
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) navigations++;
  });
  const game = new GamePage(page);
  await page.goto(url + '?scene=2&trace', { waitUntil: 'load' });
  const shown = await game.waitFor(/ scene 2$/, 60000);
  const item = await game.waitFor(/ audio itemcome play$/, 30000, shown);
  const failed = game.console.filter((l) => /^page later-data failed: /.test(l));
  const pkg = await page.evaluate(() => window.Module.laterPackage);
  const named = pkg && /-([0-9a-f]{16})\.data$/.exec(pkg.data);
  const hash = named ? named[1] : 'the build\'s hash, which the game\'s script does not name';
  const unnamed = (await game.fetches()).map((f) => f.file).filter((f) => !startFiles.has(f) && !f.includes(hash));
  measured.otherBuild = { navigations, failed, unnamed, unhashedRequests: server.requests(/^truck-workshop-later\./) };
  check('later files of another build are refused (the package by its hash, the script by its integrity), a ' +
    'build gone from the server starts the page again once, and the scene then plays with all its art',
    failed.length === 3 && /not this build's \(its SHA-256/.test(failed[0]) && /answered 404; .*starting again$/.test(failed[1]) &&
    /\.js, or not this build's; again in/.test(failed[2]) && navigations === 2 && shown >= 0 && item > shown &&
    game.assetComplaints().length === 0 && game.errors.length === 0,
    `${JSON.stringify(measured.otherBuild)}; ${game.assetComplaints().concat(game.errors).join('; ')}`);
  check('every file the page loads after its own is named after its build',
    unnamed.length === 0 && measured.otherBuild.unhashedRequests === 0, JSON.stringify(measured.otherBuild));
  server.clear();
  await context.close();
}

// --- the page as tools/web.sh serves it -----------------------------------------------------
const freePort = () =>
  new Promise((resolve) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });

// tools/web.sh on `port`: resolves once it says it serves (web/serve.py's "serving ..." line,
// written once it listens; its build is done already) and answers, with how it ended when it
// ends first; with `wait` false at once (the port may be another's).
async function startWebSh(port, wait = true) {
  const child = childProcess.spawn('bash', [path.join(dataDir, 'tools/web.sh')], {
    cwd: dataDir, env: { ...process.env, TW_WEB_PORT: String(port) }, stdio: ['ignore', 'pipe', 'pipe'],
  });
  const out = { stdout: '', stderr: '', code: null };
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve((out.code = code))));
  const said = new Promise((resolve) => {
    child.stdout.on('data', (d) => {
      out.stdout += d;
      if (/^serving /m.test(out.stdout)) resolve(true);
    });
  });
  child.stderr.on('data', (d) => (out.stderr += d));
  const started = { child, out, ended, serving: false };
  if (!wait || !(await capped(Promise.race([said, ended.then(() => false)]), 'tools/web.sh to serve', 300000)))
    return started;
  started.serving = await new Promise((resolve) =>
    http.get({ host: '127.0.0.1', port, path: '/' }, (res) => {
      res.resume();
      resolve(true);
    }).on('error', () => resolve(false)));
  return started;
}

// One answer of a server: status, headers and the body as sent.
function ask(port, where, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: where, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}
const decode = (r) => r.headers['content-encoding'] === 'br' ? zlib.brotliDecompressSync(r.body)
  : r.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(r.body) : r.body;

// What tools/web.sh sends: each of the page's files compressed where that helps, as the browser
// asks (Brotli, else gzip, else as it is) and the same bytes once decoded; a year's cache for
// the files named after their build, revalidation for the others; nothing but the page's files;
// a port in use told in one line. Then the page itself from it: its loading bar counts the
// whole way to the first frame, the loading picture leaves the page, and less motion asked for
// stills its wheel.
async function webShChecks(browser, measured) {
  const port = await freePort();
  const web = await startWebSh(port);
  if (!check('tools/web.sh serves the page', web.serving, web.out.stderr.trim().split('\n').slice(-3).join(' | ')))
    return;
  try {
    const files = fs.readdirSync(appDir).filter((f) => !/\.(gz|br)$/.test(f));
    const wrong = [];
    const sent = {};
    for (const f of files) {
      const own = fs.readFileSync(path.join(appDir, f));
      const packable = !/\.png$/.test(f);
      for (const [accept, want] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['', undefined]]) {
        const r = await ask(port, '/' + f, accept ? { 'Accept-Encoding': accept } : {});
        const enc = r.headers['content-encoding'];
        const cache = r.headers['cache-control'] || '';
        const hashed = /-[0-9a-f]{16}\.\w+$/.test(f);
        if (r.status !== 200 || !decode(r).equals(own) || enc !== (packable ? want : undefined) ||
            (hashed ? !/max-age=31536000/.test(cache) || !/immutable/.test(cache) : !/no-cache/.test(cache)))
          wrong.push(`${f} (${accept || 'identity'}): ${r.status} ${enc} "${cache}"`);
        if (accept === 'gzip, deflate, br') sent[f] = r.body.length;
      }
    }
    const again = await ask(port, '/index.html', { 'Accept-Encoding': 'br' });
    const revalidated = await ask(port, '/index.html', { 'Accept-Encoding': 'br', 'If-None-Match': again.headers.etag || '-' });
    measured.webSh = { files: files.length, sentBytes: Object.values(sent).reduce((a, b) => a + b, 0),
      fileBytes: files.reduce((n, f) => n + fs.statSync(path.join(appDir, f)).size, 0) };
    check('tools/web.sh sends each file compressed as the browser asks, with its cache lifetime',
      files.length >= 10 && wrong.length === 0 && revalidated.status === 304,
      `${wrong.slice(0, 5).join('; ')}; revalidated ${revalidated.status}`);
    // What a build folder holds beside the page, and ways around the folder.
    const others = ['/Makefile', '/libtw_command_line.a', '/CMakeFiles/', '/cmake_install.cmake',
      '/data-first/later.txt', '/data-later/', '/later-packed/names.txt', '/truck-workshop.wasm.br',
      '/index.html.gz', '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/app/index.html'];
    const answered = [];
    for (const where of others) {
      const r = await ask(port, where);
      if (r.status !== 404) answered.push(`${where} ${r.status}`);
    }
    check('tools/web.sh answers for the page\'s files only', answered.length === 0, answered.join('; '));
    const second = await startWebSh(port, false);
    await second.ended;
    const lines = second.out.stderr.trim().split('\n').filter(Boolean);
    check('a port in use is told in one line naming TW_WEB_PORT',
      !second.serving && second.out.code !== 0 && /TW_WEB_PORT/.test(lines[lines.length - 1] || '') &&
      !/Traceback/.test(second.out.stderr), second.out.stderr.trim());

    // The page from it, on a slow phone network: the bar goes up as the code and data come and
    // is full only with the first frame.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.emulateNetworkConditions(puppeteer.PredefinedNetworkConditions['Slow 4G']);
    await page.evaluateOnNewDocument(() => {
      window.barSteps = [];
      document.addEventListener('DOMContentLoaded', () => {
        const bar = document.getElementById('loading');
        const note = () => window.barSteps.push([Number(bar.getAttribute('aria-valuenow')), performance.now()]);
        note();
        new MutationObserver(note).observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
      });
    });
    const game = new GamePage(page);
    await page.goto(`http://127.0.0.1:${port}/?trace`, { waitUntil: 'domcontentloaded' });
    const spinning = await page.evaluate(() => document.querySelector('#loading .wheel').getAnimations().length);
    const first = await game.waitForFirstFrame(120000);
    await game.inPage('the loading picture to leave the page', 10000, () => document.getElementById('loading').hidden);
    const seen = await page.evaluate(() => {
      const byName = (n) => performance.getEntriesByType('resource').find((e) => e.name.endsWith('/' + n));
      const wasm = byName('truck-workshop.wasm');
      const data = byName('truck-workshop.data');
      const loading = document.getElementById('loading');
      const canvas = document.getElementById('canvas');
      return {
        steps: window.barSteps, wasmEnd: wasm && wasm.responseEnd, dataEnd: data && data.responseEnd,
        wasmSent: wasm && wasm.encodedBodySize, wasmBytes: wasm && wasm.decodedBodySize,
        loadingGone: loading.hidden && getComputedStyle(loading).display === 'none',
        wheelsTurning: [...document.querySelectorAll('#loading .wheel, #waiting img')]
          .reduce((n, e) => n + e.getAnimations().filter((a) => a.playState === 'running').length, 0),
        canvas: { role: canvas.getAttribute('role'), label: canvas.getAttribute('aria-label') },
      };
    });
    const tree = JSON.stringify(await page.accessibility.snapshot({ interestingOnly: false }));
    const steps = seen.steps.map(([v]) => v);
    const before = seen.steps.filter(([, t]) => t < first).map(([v]) => v);
    const at = (t) => Math.max(0, ...seen.steps.filter(([, u]) => u <= t).map(([v]) => v));
    measured.bar = { firstFrameMs: first, steps: seen.steps.map(([v, t]) => [v, Math.round(t)]).filter((x, i, a) =>
      i === 0 || i === a.length - 1 || x[0] !== a[i - 1][0]).slice(0, 40), atWasmEnd: at(seen.wasmEnd),
      atDataEnd: at(seen.dataEnd), wasmSent: seen.wasmSent, wasmBytes: seen.wasmBytes };
    check('the bar counts the code and the data, and is full only when the first frame is ready',
      first !== null && steps.every((v, i) => i === 0 || v >= steps[i - 1]) && new Set(before).size >= 5 &&
      before.every((v) => v < 100) && Math.max(...before) >= 90 && steps[steps.length - 1] === 100 &&
      at(seen.wasmEnd) < 100 && at(seen.dataEnd) < 100, JSON.stringify(measured.bar));
    check('the page came compressed from tools/web.sh', seen.wasmSent > 0 && seen.wasmSent < seen.wasmBytes * 0.5,
      `${seen.wasmSent} of ${seen.wasmBytes} bytes`);
    check('once playing, the loading picture has left the page and what it reads, and no wheel turns; ' +
      'the canvas says what it is',
      spinning > 0 && seen.loadingGone && seen.wheelsTurning === 0 && !/progressbar/.test(tree) &&
      seen.canvas.role === 'application' && /Truck Workshop/.test(seen.canvas.label || ''),
      JSON.stringify({ spinning, ...seen, steps: undefined }));
    await page.close();
    // Less motion asked for: the loading wheel stands still (the bar still fills).
    const still = await context.newPage();
    await still.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await still.emulateNetworkConditions(puppeteer.PredefinedNetworkConditions['Slow 4G']);
    await still.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'domcontentloaded' });
    const stillWheel = await still.evaluate(() => document.querySelector('#loading .wheel').getAnimations().length);
    check('with less motion asked for, the loading wheel stands still', stillWheel === 0, String(stillWheel));
    await context.close();
  } finally {
    web.child.kill();
    await web.ended;
  }
}

async function frameRate(game, ms) {
  const intervals = await game.frameIntervals(ms);
  const med = median(intervals);
  return { medianFrameMs: +med.toFixed(1), fps: +(1000 / med).toFixed(1), frames: intervals.length };
}

// --- the test ---------------------------------------------------------------------------------
async function main() {
  server = await serve(appDir);
  url = server.url;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Not heard here; held until the first touch all the same, as on a phone.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const measured = { firstFrameMs: [], frameRate: {} };
  try {
    // 1. A phone held sideways (844x390, two device pixels to a CSS pixel), by touch.
    const game = await GamePage.open(browser, '?trace', landscape, 2);
    const first = await game.waitForFirstFrame(60000);
    check('the page loads and the game draws its first frame', first !== null, game.errors.join('; '));
    if (first !== null) measured.firstFrameMs.push(first);
    // Before the first frame, only what the menu and the loading scene need: the other scenes'
    // data is fetched after it, in the background.
    await game.waitFor(/ scene 0$/, 5000);
    await game.inPage('a later file fetched', 30000, (re) => performance.getEntriesByType('resource')
      .some((e) => new RegExp(re).test(e.name)), laterFile.source);
    const fetched = await game.fetches();
    const later = fetched.filter((f) => laterFile.test(f.file));
    measured.bytesBeforeFirstFrame = fetched.filter((f) => f.end <= first).reduce((n, f) => n + f.bytes, 0);
    check('the other scenes\' data is fetched after the first frame', first !== null &&
      later.length >= 1 && later.every((f) => f.start >= first), JSON.stringify(later));
    const scale = await game.canvasScale();
    check('the canvas is drawn at the device pixel ratio', scale.width === scale.css * scale.ratio,
      JSON.stringify(scale));

    const soundBefore = await game.soundState();
    check('the sound waits for the first touch', soundBefore === 'suspended', soundBefore);

    const doors = await game.waitFor(/ audio dooropen play$/, 30000);
    const truck = await game.waitFor(/ audio trucksound play$/, 60000, doors + 1);
    const ready = await game.waitFor(/ button playbtn enabled$/, 90000, truck + 1);
    check('the menu opening plays: doors, truck, then the buttons', doors >= 0 && truck > doors && ready > truck,
      game.lines.slice(-3).join(' | '));
    await game.shot('menu-844x390.png');
    measured.frameRate.menu844x390at2x = await frameRate(game, 4000);
    await game.rotate(portrait, 2);
    await game.shot('menu-390x844.png');
    measured.frameRate.menu390x844at2x = await frameRate(game, 4000);
    await game.rotate(landscape, 2);

    // What the first touch asks of the browser, recorded instead of done (headless, a real
    // switch to full screen would change the page's size under the test).
    await game.page.evaluate(() => {
      document.documentElement.requestFullscreen = () => {
        window.screenAsked = (window.screenAsked || '') + 'fullscreen ';
        return Promise.resolve();
      };
      if (screen.orientation)
        screen.orientation.lock = (kind) => {
          window.screenAsked = (window.screenAsked || '') + 'lock-' + kind;
          return Promise.resolve();
        };
    });
    const before = game.lines.length;
    await game.countMousePresses();
    await game.tap(await game.toScreen(objectPosition('00_menu.json', 'playbtn')));
    const loading = await game.waitFor(/ scene 1$/, 10000, before);
    check('a tap on play loads the loading scene', loading >= 0);
    check('the first touch starts the sound', (await game.soundState()) === 'running');
    const asked = await game.page.evaluate(() => window.screenAsked || '');
    check('the first touch asks for full screen and the landscape lock', asked === 'fullscreen lock-landscape', asked);
    check('a touch reaches the page as touch only, not again as a mouse press',
      (await game.page.evaluate(() => window.mousePresses)) === 0);
    const card = await game.waitFor(/ ad \S+ show-interstitial$/, 10000, loading);
    check('the loading scene shows the test ad card', card >= 0);
    await game.closeBoxShown();
    await game.shot('card-844x390.png');
    const beforeClose = game.lines.length;
    await game.tap(closeBox(landscape));
    const closed = await game.waitFor(/ ad \S+ closed-interstitial$/, 5000, beforeClose);
    const dust = await game.waitFor(/ scene 2$/, 30000, beforeClose);
    check('a tap on the close box closes the card and the dust stage follows', closed >= 0 && dust > closed,
      game.lines.slice(-3).join(' | '));
    // A hidden tab holds the game: no frames (so no trace lines) and no sound, until shown again.
    await game.setHidden(true);
    const hiddenAt = game.lines.length;
    const framesAt = await game.page.evaluate(() => window.Module.frames);
    // Nothing is to happen: two and a half seconds of the display's frames, which the game would
    // have run in step with.
    await game.browserFrames(150, 'the tab hidden');
    const whileHidden = game.lines.slice(hiddenAt);
    const framesHidden = (await game.page.evaluate(() => window.Module.frames)) - framesAt;
    const soundHidden = await game.soundState();
    await game.setHidden(false);
    const resumed = await game.waitFor(/ audio itemcome play$/, 15000, dust);
    await game.inPage('the sound to go on', 10000, () => {
      const sdl = window.Module.SDL2;
      return !!sdl && !!sdl.audioContext && sdl.audioContext.state === 'running';
    });
    const soundShown = await game.soundState();
    check('a hidden tab holds the game and its sound; shown again, both go on',
      whileHidden.length === 0 && framesHidden === 0 && soundHidden === 'suspended' && resumed >= 0 &&
      soundShown === 'running', `${soundHidden} then ${soundShown}; ${framesHidden} frames; ${whileHidden.join(' | ')}`);
    await game.gameSeconds(1.5, 'the dust stage playing');
    await game.shot('dust-844x390.png');
    measured.frameRate.dust844x390at2x = await frameRate(game, 4000);
    await game.rotate(portrait, 2);
    await game.shot('dust-390x844.png');
    check('no errors on the page', game.errors.length === 0, game.errors.join('; '));
    await game.page.close();

    // 2. The built-in player plays the chain; the test closes the ad cards as a parent would.
    //    On a slow phone: the processor four times slower and 2.75 device pixels to a CSS
    //    pixel, with every main-thread task of 50 ms or more noted (PerformanceObserver), and
    //    the trace lines' times on the page's clock. While stages are still missing from the
    //    chain, it plays as far as the scene files go, and the end scene is visited by itself.
    const present = new Set(
      fs.readdirSync(path.join(dataDir, 'scenes')).map((f) => /^(\d+)_.*\.json$/.exec(f)).filter(Boolean)
        .map((m) => Number(m[1])),
    );
    const missing = chain.find((i) => !present.has(i));
    const demo = await GamePage.open(browser, '?autoplay&trace', landscape, 2.75, async (page) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.evaluateOnNewDocument(() => {
        window.longTasks = [];
        window.sceneTimes = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.longTasks.push([e.startTime, e.duration]);
        }).observe({ type: 'longtask', buffered: true });
        const log = console.log.bind(console);
        console.log = (line, ...rest) => {
          const m = /^\d+\.\d{3} scene (\d+)$/.exec(String(line));
          if (m) window.sceneTimes.push([Number(m[1]), performance.now()]);
          log(line, ...rest);
        };
      });
    });
    const demoFirst = await demo.waitForFirstFrame(60000);
    if (demoFirst !== null) measured.firstFrameMs.push(demoFirst);
    const sample = frameRate(demo, 6000);
    const stop = missing === undefined ? new RegExp(` scene ${endScene}$`)
      : new RegExp(` (scene ${endScene}|log no scene with index ${missing})$`);
    const cards = demo.closeCardsUntil(stop, 600000);
    const end = await demo.waitFor(stop, 600000);
    measured.frameRate.autoplay844x390at2_75x4slower = await sample;
    measured.cardsClosed = await cards;
    const scenes = demo.lines.filter((l) => / scene \d+$/.test(l)).map((l) => Number(l.split(' ').pop()));
    measured.autoplayScenes = scenes;
    const inOrder = scenes.every((s, i) => i === 0 || s === chain[chain.indexOf(scenes[i - 1]) + 1] || s === endScene);
    if (end >= 0) measured.autoplayGameSeconds = Number(demo.lines[end].split(' ')[0]);
    if (missing === undefined) {
      check('the built-in player plays on to the end scene, scene by scene', end >= 0 && inOrder, scenes.join(' '));
      if (end >= 0) {
        await demo.gameTimeReaches(demo.lineTime(end) + 4, 'the end scene playing');
        await demo.shot('end-844x390.png');
      }
    } else {
      // The chain stops where the load of the missing scene is asked for.
      check(`the built-in player plays the chain scene by scene up to scene ${chain[chain.indexOf(missing) - 1]}, the last one there is`,
        end >= 0 && inOrder && scenes[scenes.length - 1] === missing, scenes.join(' '));
      console.log(`note: scene ${missing} has no file yet; the end scene is visited by itself`);
    }
    // No task entering a scene (from a second before its load to two after) passes 200 ms.
    const { longTasks, sceneTimes } = await demo.page.evaluate(() => ({
      longTasks: window.longTasks, sceneTimes: window.sceneTimes }));
    measured.longestTaskEnteringMs = sceneTimes.map(([scene, t]) => {
      const near = longTasks.filter(([s, d]) => s + d >= t - 1000 && s <= t + 2000).map(([, d]) => Math.round(d));
      return [scene, Math.max(0, ...near)];
    });
    // (The first is the page's start, whose tasks come before the first frame: not a scene change.)
    const over = measured.longestTaskEnteringMs.slice(1).filter(([, ms]) => ms > 200);
    check('at 4x slower and 2.75 pixels a point, no main-thread task entering a scene passes 200 ms',
      sceneTimes.length >= 3 && over.length === 0, JSON.stringify(measured.longestTaskEnteringMs));
    // Nor in the menu's opening after the first frame (doors, truck, board, buttons), which is no
    // scene change: a base picture made whole in one task once froze it for 400 ms.
    const opening = longTasks.filter(([s]) => demoFirst !== null && s >= demoFirst && s <= demoFirst + 8000)
      .map(([, d]) => Math.round(d));
    measured.longestTaskMenuOpeningMs = Math.max(0, ...opening);
    check('at 4x slower and 2.75 pixels a point, no main-thread task in the menu\'s opening passes 200 ms',
      demoFirst !== null && measured.longestTaskMenuOpeningMs <= 200, JSON.stringify(opening));
    // The same events in the same order as the desktop game's chain (the times follow the
    // display, so they are left out).
    if (desktopTrace && fs.existsSync(desktopTrace)) {
      // A line the game writes on every frame (a position followed) is one event for as long as
      // it repeats: how many times depends on the display's frame rate.
      const events = (lines) => lines.map((l) => l.replace(/^\d+\.\d{3} /, '')).filter((e, i, all) => e !== all[i - 1]);
      const upTo = (lines, re) => lines.slice(0, lines.findIndex((l) => re.test(l)) + 1);
      const last = new RegExp(` scene ${scenes[scenes.length - 1]}$`);
      const page = events(upTo(demo.lines, last));
      const desk = events(upTo(fs.readFileSync(desktopTrace, 'utf8').trim().split('\n'), last));
      const at = page.findIndex((e, i) => e !== desk[i]);
      measured.chainTraceEvents = { page: page.length, desktop: desk.length, firstDifference: at };
      check('the page\'s trace of the chain lists the desktop\'s events in the same order',
        page.length > 10 && page.length === desk.length && at < 0,
        at < 0 ? `${page.length} and ${desk.length} events` : `event ${at}: page "${page[at]}", desktop "${desk[at]}"`);
    }
    check('no errors on the demo page', demo.errors.length === 0, demo.errors.join('; '));
    check('every picture and sound of the chain was there when its scene came (no complaints)',
      demo.assetComplaints().length === 0, demo.assetComplaints().join('; '));
    await demo.page.close();
    if (missing !== undefined) {
      // A cold start in the end scene: its ad is not loaded yet, so no card; then home with the
      // mouse, as a desktop browser would.
      const endPage = await GamePage.open(browser, '?scene=13&trace', landscape, 2);
      const shown = await endPage.waitFor(/ scene 13$/, 60000);
      const buttons = await endPage.waitFor(/ button homebtn enabled$/, 30000, shown);
      if (buttons >= 0) await endPage.gameTimeReaches(endPage.lineTime(buttons) + 1, 'the end scene\'s buttons a second on');
      await endPage.shot('end-844x390.png');
      const beforeHome = endPage.lines.length;
      await endPage.click(await endPage.toScreen(objectPosition('13_end.json', 'homebtn')));
      const home = await endPage.waitFor(/ scene 0$/, 10000, beforeHome);
      check('the end scene shows its buttons, and a click on home goes back to the menu',
        shown >= 0 && buttons > shown && home >= 0, endPage.lines.slice(-3).join(' | '));
      await endPage.page.close();
    }

    // 3. A start in a later scene while its data is held back (a slow network): the game waits
    //    for it, loading picture up, and then shows the scene with all its art and sound.
    {
      const holdMs = 2500;
      const page = await browser.newPage();
      await page.setBypassServiceWorker(true);  // the worker's cache would answer at once
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (laterFile.test(r.url()) && /\.data/.test(r.url())) setTimeout(() => r.continue(), holdMs);
        else r.continue();
      });
      await page.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      const slow = new GamePage(page);
      const opened = Date.now();
      await page.goto(url + '?scene=2&trace', { waitUntil: 'load' });
      const at = await slow.waitForFirstFrame(60000);
      const shown = await slow.waitFor(/ scene 2$/, 30000);
      const item = await slow.waitFor(/ audio itemcome play$/, 30000, shown);
      await slow.shot('dust-held-data-844x390.png');
      measured.heldDataFirstFrameMs = at;
      check('a start in a later scene waits for its held-back data, then plays it with all its art',
        at !== null && Date.now() - opened >= holdMs && shown >= 0 && item > shown &&
        slow.assetComplaints().length === 0 && slow.errors.length === 0,
        `first frame ${at} ms; ${slow.assetComplaints().concat(slow.errors).join('; ')}`);
      await page.close();
    }

    // 3b. A flaky network: the first two requests for the later data fail (no answer, then an
    //     error status) and so does the first for its script. The page asks again until both
    //     are in; a start in a later scene then plays it with all its art and sound, shows no
    //     failure, and the offline copy is asked for once the data is in.
    {
      const page = await browser.newPage();
      await page.setBypassServiceWorker(true);
      await page.setRequestInterception(true);
      const asked = { data: 0, script: 0 };
      page.on('request', (r) => {
        if (laterFile.test(r.url()) && /\.data/.test(r.url())) {
          asked.data++;
          if (asked.data === 1) return r.abort('failed');
          if (asked.data === 2) return r.respond({ status: 503, body: 'busy' });
        } else if (laterFile.test(r.url()) && /\.js/.test(r.url()) && ++asked.script === 1) {
          return r.abort('failed');
        }
        r.continue();
      });
      await page.evaluateOnNewDocument(() => {
        window.workerRegistrations = 0;
        if (navigator.serviceWorker) {
          const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
          navigator.serviceWorker.register = (...a) => {
            window.workerRegistrations++;
            return register(...a);
          };
        }
      });
      await page.setViewport({ ...landscape, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      const flaky = new GamePage(page);
      await page.goto(url + '?scene=2&trace', { waitUntil: 'load' });
      const at = await flaky.waitForFirstFrame(60000);
      const shown = await flaky.waitFor(/ scene 2$/, 30000);
      const item = await flaky.waitFor(/ audio itemcome play$/, 30000, shown);
      if (item >= 0) await flaky.gameTimeReaches(flaky.lineTime(item) + 0.5, 'the dust stage playing a moment');
      await flaky.shot('dust-flaky-network-844x390.png');
      const state = await page.evaluate(() => ({
        problemShown: !document.querySelector('#loading .problem').hidden,
        workerRegistrations: window.workerRegistrations,
      }));
      const retries = flaky.console.filter((l) => /^page later-data failed: /.test(l));
      measured.flakyNetwork = { firstFrameMs: at, requests: asked, retries: retries.length, ...state };
      check('on a flaky network the page asks for the later data again until it is in, and a later scene plays',
        at !== null && shown >= 0 && item > shown && retries.length === 3 && asked.data === 3 &&
        asked.script === 2 && !state.problemShown && state.workerRegistrations === 1 &&
        flaky.assetComplaints().length === 0 && flaky.errors.length === 0,
        `${JSON.stringify(measured.flakyNetwork)}; ${retries.concat(flaky.assetComplaints(), flaky.errors).join('; ')}`);
      await page.close();
    }

    // 3c. The later data comes wrong, cut short or from another build, to the page or to its
    //     worker.
    await brokenPackageChecks(browser, measured);
    await brokenWorkerCopyChecks(browser, measured);
    await otherBuildChecks(browser, measured);

    // 4. Navigation to the first frame, a few more times, for a median.
    for (let i = 0; i < 3; i++) {
      const again = await GamePage.open(browser, '', landscape, 2);
      const ms = await again.waitForFirstFrame(60000);
      if (ms !== null) measured.firstFrameMs.push(ms);
      await again.page.close();
    }
    measured.firstFrameMedianMs = median(measured.firstFrameMs);

    // 5. The phone in a child's hands: installable, offline, upright and back, the safe area,
    //    and the card's texts on the narrowest screen.
    await phoneChecks(browser, measured);

    // 6. The page as tools/web.sh serves it.
    await webShChecks(browser, measured);
  } finally {
    await browser.close();
    await server.close();
  }
  fs.writeFileSync(path.join(outDir, 'measured.json'), JSON.stringify(measured, null, 2) + '\n');
  console.log('measured: ' + JSON.stringify(measured));
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
