// The page around the game: shows the loading picture (from the page itself, before any script)
// until the game's first frame, meanwhile fetching the game's code, compiling it as it comes,
// and its first data, both counted on the bar; then fetches the other scenes' data (truck-
// workshop-later-HASH.js and .data, checked against what the game's script says of them and
// tried again until they are in; a scene that needs them waits for them under a wordless sign),
// starts the sound on the first touch (browsers keep it suspended until then) and asks for full
// screen held sideways, holds the game while the tab is hidden, tells the game the screen's safe
// area, and keeps the page for offline play (sw.js), asking once installed that the browser keep
// it.
//   ?autoplay   the built-in player plays (the demo mode)
//   ?trace      the game's trace lines go to the console, one console line each
//   ?scene=N    starts in scene N, as a cold start does (for trying one stage)
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const args = [];
  if (params.has('autoplay')) args.push('--autoplay');
  if (params.has('trace')) args.push('--trace', '-');
  const scene = params.get('scene');
  if (scene !== null && /^\d{1,2}$/.test(scene)) args.push('--scene', scene);

  const STEM = 'truck-workshop';
  const loading = document.getElementById('loading');
  const waiting = document.getElementById('waiting');
  const fill = loading.querySelector('.fill');
  const problem = loading.querySelector('.problem');
  let started = false;
  let lastError = '';

  // The bar counts everything the first frame waits for: the code's and the first data's bytes
  // (the build writes their sizes into the page: a compressed answer tells none), then the code
  // compiled and started, and is full only with the first frame.
  const sizes = {};
  for (const [, kind, n] of (loading.dataset.bytes || '').matchAll(/(\w+):(\d+)/g)) sizes[kind] = Number(n);
  const got = { wasm: 0, data: 0 };
  const steps = { compiled: false, running: false };
  let laterShare = null;  // a start in a later scene counts the later package too: { done, total }
  let shown = 0;
  function progress() {
    if (started) return;
    let done = got.wasm + got.data;
    let total = (sizes.wasm || 0) + (sizes.data || 0);
    if (laterShare) {
      done += laterShare.done;
      total += laterShare.total;
    }
    const bytes = total > 0 ? Math.min(done / total, 1) : 0;
    // 90 for the bytes, 4 once compiled, 4 once the game runs, 100 with its first frame.
    const percent = Math.floor(90 * bytes) + (steps.compiled ? 4 : 0) + (steps.running ? 4 : 0);
    showProgress(Math.min(percent, 98));
  }
  function showProgress(percent) {
    if (percent < shown) return;  // a retry starts its count again; the bar never goes back
    shown = percent;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  function fail(text) {
    problem.textContent = text;
    problem.hidden = false;
    loading.hidden = false;
    loading.classList.remove('done');
  }

  // Reads a response to its end, counting its bytes into got[kind] as they come.
  function counted(response, kind) {
    if (!response.body || !window.TransformStream) return response;
    return new Response(
      response.body.pipeThrough(new TransformStream({
        transform(chunk, out) {
          got[kind] += chunk.length;
          progress();
          out.enqueue(chunk);
        },
      })),
      { status: response.status, headers: response.headers },
    );
  }
  async function fetchFirst(file, kind) {
    const response = await fetch(file, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(file + ' answered ' + response.status);
    return counted(response, kind);
  }

  // The code, compiled while it downloads (the answer must say application/wasm), and the
  // first data: asked for once the loading picture is on screen, so that the page's first
  // paint shares the network with nothing.
  let begin;
  const painted = new Promise((resolve) => {
    begin = resolve;
  });
  const pictures = [...loading.querySelectorAll('img')].map((img) => img.decode && img.decode().catch(() => {}));
  Promise.all(pictures).then(() => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(begin, 0))));
  // A tab opened behind others paints nothing yet, and loads all the same.
  if (document.hidden) begin();
  setTimeout(begin, 1000);
  const compiling = painted.then(() => {
    const script = document.createElement('link');
    script.rel = 'preload';
    script.as = 'script';
    script.href = STEM + '.js';
    document.head.appendChild(script);
    return fetchFirst(STEM + '.wasm', 'wasm');
  }).then((response) => {
    if (WebAssembly.compileStreaming && /^application\/wasm/.test(response.headers.get('Content-Type') || ''))
      return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  }).then((module) => {
    steps.compiled = true;
    progress();
    return module;
  });
  // The first data package, handed to the game's script when it asks (getPreloadedPackage):
  // the script comes once the data is in, so that it never fetches the package itself.
  let firstData = null;
  const firstDataIn = painted.then(() => fetchFirst(STEM + '.data', 'data')).then((r) => r.arrayBuffer()).then((bytes) => {
    firstData = bytes;
    got.data = bytes.byteLength;
    progress();
  });
  const startFailed = (e) => fail('The game could not load: ' + ((e && e.message) || e));
  compiling.catch(startFailed);
  firstDataIn.then(() => {
    const script = document.createElement('script');
    script.src = STEM + '.js';
    script.onerror = () => fail('The game could not load: no answer for ' + STEM + '.js');
    document.body.appendChild(script);
  }, startFailed);

  // The later scenes' pictures and sounds: after the first frame, or at once when the game starts
  // in one of those scenes. Both files are named after their build, and the game's own script
  // (truck-workshop.js) says what they must be (Module.laterPackage, web/seal_later.py), so that a
  // page never runs on the later files of another build. The page fetches the .data itself,
  // checks its size and SHA-256 (the hash where the browser offers one: https or this machine),
  // and hands it to the package script through getPreloadedPackage, so the script runs once,
  // with the data in hand (a run of it that failed on the network would leave its files' run
  // dependencies waiting for ever, and a second run would add the files again); the browser runs
  // the script only if it matches its integrity. Until both are in, each failure (no answer, an
  // error status, a package cut short, empty or of another build) is tried again, past the
  // browser's HTTP cache, which may hold the bad copy, after a pause that grows to a few
  // seconds, or at once when the browser is back online: a scene that needs them waits for them,
  // with the waiting sign up, and must not wait for ever on a flaky network. A package that is
  // no longer there (404) means a new build has taken this one's place on the server: a page that
  // is waiting for it starts again, once, in the new build.
  let laterAsked = false;
  let laterBytes = null;     // the package, fetched and checked, until its script takes it
  let laterRunning = false;  // the script is in the page: its run dependencies are the data's
  let laterBusy = false;     // a request is out
  let retryTimer = null;
  let retryMs = 500;
  let dataTries = 0;
  let scriptTries = 0;

  function laterFailed(what, status) {
    laterBusy = false;
    if ((status === 404 || status === 410) && (!started || window.Module.waitingForData) && startAgainOnce()) {
      console.warn('page later-data failed: ' + what + '; this build has left the server: starting again');
      location.reload();
      return;
    }
    console.warn('page later-data failed: ' + what + '; again in ' + retryMs + ' ms');
    retryTimer = setTimeout(laterStep, retryMs);
    retryMs = Math.min(2 * retryMs, 4000);
  }

  // Whether this page may start again for its build's files having gone: once a visit and build.
  function startAgainOnce() {
    const key = 'truck-workshop-started-again-for';
    const build = window.Module.laterPackage.data;
    try {
      if (sessionStorage.getItem(key) === build) return false;
      sessionStorage.setItem(key, build);
      return true;
    } catch (e) {
      return false;  // no storage here: a reload might never end
    }
  }

  class PackageError extends Error {
    constructor(message, status) {
      super(message);
      this.status = status;
    }
  }

  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

  // The later package's bytes, exactly this build's, or a PackageError saying what came instead.
  async function fetchPackage(pkg, fresh) {
    const response = await fetch(pkg.data, { cache: fresh ? 'reload' : 'default' });
    if (!response.ok) throw new PackageError(pkg.data + ' answered ' + response.status, response.status);
    const bytes = new Uint8Array(pkg.bytes);
    let loaded = 0;
    const reader = response.body && response.body.getReader();
    for (;;) {
      const chunk = reader ? await reader.read() : { done: true };
      if (chunk.done) break;
      if (loaded + chunk.value.length > bytes.length) {
        reader.cancel();
        throw new PackageError(pkg.data + ': more than its ' + pkg.bytes + ' bytes');
      }
      bytes.set(chunk.value, loaded);
      loaded += chunk.value.length;
      // A start in a later scene still shows the bar: both packages together.
      laterShare = { done: loaded, total: pkg.bytes };
      progress();
    }
    if (loaded !== pkg.bytes) throw new PackageError(pkg.data + ': ' + loaded + ' bytes of its ' + pkg.bytes);
    if (window.crypto && crypto.subtle) {
      const got = hex(await crypto.subtle.digest('SHA-256', bytes));
      if (got !== pkg.sha256) throw new PackageError(pkg.data + ': not this build\'s (its SHA-256 is ' + got + ')');
    }
    return bytes.buffer;
  }

  function laterStep() {
    clearTimeout(retryTimer);
    retryTimer = null;
    if (laterBusy || laterRunning) return;
    const pkg = window.Module.laterPackage;
    if (!pkg) {
      console.warn('page later-data: the game\'s script names no later package');
      return;
    }
    laterBusy = true;
    if (!laterBytes) {
      fetchPackage(pkg, dataTries++ > 0).then(
        (bytes) => {
          laterBytes = bytes;
          laterBusy = false;
          laterStep();
        },
        (e) => laterFailed(e instanceof PackageError ? e.message : 'no answer for ' + pkg.data, e.status),
      );
      return;
    }
    const script = document.createElement('script');
    // Tried again under a query of its own, which no cache answers with the copy that failed.
    script.src = pkg.script + (scriptTries++ > 0 ? '?try=' + scriptTries : '');
    script.integrity = pkg.integrity;
    script.onload = () => {
      laterBusy = false;
    };
    script.onerror = () => {
      script.remove();  // it did not load, or was not this build's, so it did not run: the bytes are still ours
      laterRunning = false;
      laterFailed('no answer for ' + pkg.script + ', or not this build\'s');
    };
    laterRunning = true;  // it runs as it loads, and its run dependencies go with it
    document.body.appendChild(script);
  }

  function fetchLaterData() {
    if (laterAsked) return;
    laterAsked = true;
    laterStep();
  }
  window.addEventListener('online', () => {
    if (retryTimer !== null) laterStep();
  });

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (line) => console.log(line),
    printErr: (line) => {
      lastError = line;
      console.warn(line);
    },
    // The code compiled while it came (above): here it is only instantiated.
    instantiateWasm: (imports, receive) => {
      compiling
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(startFailed);
      return {};
    },
    preRun: [
      () => {
        steps.running = true;
        progress();
      },
    ],
    // Called by the game after its first frame is drawn.
    onFirstFrame: () => {
      showProgress(100);
      started = true;
      const ms = Math.round(performance.now());
      console.log('page first-frame ' + ms + ' ms');
      loading.classList.add('done');
      // Faded out, it leaves the page: out of what a screen reader reads, its wheel stopped.
      const gone = () => {
        if (started && problem.hidden) loading.hidden = true;
      };
      loading.addEventListener('transitionend', gone, { once: true });
      setTimeout(gone, 400);  // no transition (less motion asked for) ends no transition
      fetchLaterData();
    },
    fetchLaterData,
    // Called by the game when a scene load starts or stops waiting for the later data: the sign
    // turns over the held scene meanwhile (the loading picture's wheel; after a moment, so that
    // a short wait shows nothing).
    onWaitingForData: (on) => waiting.classList.toggle('up', on),
    // The packages' scripts ask here before they fetch anything themselves.
    getPreloadedPackage: (name) => {
      if (name === STEM + '.data' && firstData) {
        const bytes = firstData;
        firstData = null;
        return bytes;
      }
      if (!laterBytes || name !== window.Module.laterPackage.data) return null;
      const bytes = laterBytes;
      laterBytes = null;
      return bytes;
    },
    onAbort: () => fail('The game stopped: ' + (lastError || 'an error')),
    postRun: [
      () => {
        // main() returns once the frames are handed to the browser; an error returns earlier.
        // (A start in a later scene waits for its data first.)
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            if (!started && !laterAsked) fail(lastError || 'The game could not start.');
          }),
        );
      },
    ],
  };

  // Sound: the browser lets an audio context play only after a touch, click or key.
  let soundWanted = false;
  function audioContext() {
    const sdl = window.Module.SDL2;
    return sdl && sdl.audioContext;
  }
  function startSound() {
    soundWanted = true;
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'keydown'])
    window.addEventListener(type, startSound, { capture: true, passive: true });

  // The first touch also asks for the whole screen, held sideways, where the browser allows it
  // (an installed page opens that way by its manifest).
  let screenAsked = false;
  function askForScreen(e) {
    if (screenAsked || (e.type === 'pointerup' && e.pointerType !== 'touch')) return;
    screenAsked = true;
    const root = document.documentElement;
    const lock = () => {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    };
    const full = !document.fullscreenElement && root.requestFullscreen
      ? root.requestFullscreen({ navigationUI: 'hide' })
      : Promise.resolve();
    full.then(lock).catch(() => {});  // refused (a desktop, an iframe): the game plays on
  }
  for (const type of ['touchend', 'pointerup'])
    window.addEventListener(type, askForScreen, { capture: true, passive: true });

  // The safe area in CSS pixels, read by the game every frame (its design area stays inside).
  const safeProbe = document.getElementById('safe-area');
  function measureSafeArea() {
    const css = getComputedStyle(safeProbe);
    window.Module.safeArea = {
      left: parseFloat(css.paddingLeft) || 0,
      top: parseFloat(css.paddingTop) || 0,
      right: parseFloat(css.paddingRight) || 0,
      bottom: parseFloat(css.paddingBottom) || 0,
    };
  }
  measureSafeArea();
  window.addEventListener('resize', measureSafeArea);
  if (screen.orientation) screen.orientation.addEventListener('change', measureSafeArea);

  // Offline: the service worker keeps this build's files. It is registered once the later data
  // is in (emscripten reports no run dependencies left), so that on a first visit its copy of
  // the files neither competes with the first frame nor fetches anything twice. A page still
  // loading when a new build's worker takes over starts again, so that it never runs on files
  // of two builds.
  let workerAsked = false;
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadWorker && !started) location.reload();
    });
    window.Module.monitorRunDependencies = (left) => {
      if (!laterRunning || left > 0 || workerAsked) return;
      workerAsked = true;
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy: ' + e));
    };
  }

  // Installed (opened from the home screen, full screen by its manifest), the page asks the
  // browser to keep its offline copy when space runs short, once: a browser that says no keeps
  // it as long as it can anyway.
  const installed = () =>
    ['fullscreen', 'standalone'].some((mode) => matchMedia('(display-mode: ' + mode + ')').matches) ||
    navigator.standalone === true;
  function keepOfflineCopy(justInstalled) {
    if (!(justInstalled === true || installed()) || !navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted()
      .then((kept) => kept || navigator.storage.persist())
      .then((kept) => console.log('page storage ' + (kept ? 'kept' : 'not kept')))
      .catch(() => {});
  }
  keepOfflineCopy();
  window.addEventListener('appinstalled', () => keepOfflineCopy(true));

  // A hidden tab holds everything where it is: no frames, no sound.
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (document.hidden) {
      if (window.Module.pauseMainLoop) window.Module.pauseMainLoop();
      if (ctx && ctx.state === 'running') ctx.suspend();
    } else {
      if (window.Module.resumeMainLoop) window.Module.resumeMainLoop();
      if (ctx && soundWanted) ctx.resume();
    }
  });

  // No page gestures: no scrolling, pinching, double-tap zoom or long-press menu.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('contextmenu', stop);
})();
