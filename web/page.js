// The page around the game: hands emscripten its canvas and arguments, shows the loading
// picture until the game's first frame, then fetches the other scenes' data (truck-workshop-
// later.js, tried again until it is in; a scene that needs it waits for it), starts the sound on the first touch
// (browsers keep it suspended until then) and asks for full screen held sideways, holds the game
// while the tab is hidden, tells the game the screen's safe area, and keeps the page for offline
// play (sw.js).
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

  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const problem = loading.querySelector('.problem');
  let started = false;
  let lastError = '';

  function progress(done, total) {
    const percent = total > 0 ? Math.round((100 * done) / total) : 0;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  function fail(text) {
    problem.textContent = text;
    problem.hidden = false;
    loading.classList.remove('done');
  }

  // The later scenes' pictures and sounds: after the first frame, or at once when the game starts
  // in one of those scenes. The page fetches truck-workshop-later.data itself and hands it to the
  // package script (truck-workshop-later.js, which puts it into the game's /data) through
  // getPreloadedPackage, so the script runs once, with the data in hand: a run of it that failed
  // on the network would leave its files' run dependencies waiting for ever, and a second run
  // would add the files again. Until both are in, each failure is tried again after a pause that
  // grows to a few seconds, or at once when the browser is back online: a scene that needs them
  // waits for them, and must not wait for ever on a flaky network.
  const laterData = 'truck-workshop-later.data';
  const laterScript = 'truck-workshop-later.js';
  let laterAsked = false;
  let laterBytes = null;     // the package, fetched, until its script takes it
  let laterRunning = false;  // the script is in the page: its run dependencies are the data's
  let laterBusy = false;     // a request is out
  let retryTimer = null;
  let retryMs = 500;
  let firstPackage = { done: 0, total: 0 };

  function laterFailed(what) {
    laterBusy = false;
    console.warn('page later-data failed: ' + what + '; again in ' + retryMs + ' ms');
    retryTimer = setTimeout(laterStep, retryMs);
    retryMs = Math.min(2 * retryMs, 4000);
  }

  function laterStep() {
    clearTimeout(retryTimer);
    retryTimer = null;
    if (laterBusy || laterRunning) return;
    laterBusy = true;
    if (!laterBytes) {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', laterData, true);
      xhr.responseType = 'arraybuffer';
      xhr.onprogress = (e) => {
        // A start in a later scene still shows the bar: both packages together.
        if (!started && e.total) progress(firstPackage.done + e.loaded, firstPackage.total + e.total);
      };
      xhr.onerror = () => laterFailed('no answer for ' + laterData);
      xhr.onload = () => {
        if (xhr.status !== 200 && xhr.status !== 304) return laterFailed(laterData + ' answered ' + xhr.status);
        laterBytes = xhr.response;
        laterBusy = false;
        laterStep();
      };
      xhr.send();
      return;
    }
    const script = document.createElement('script');
    script.src = laterScript;
    script.onload = () => {
      laterBusy = false;
    };
    script.onerror = () => {
      script.remove();  // it did not load, so it did not run: the bytes are still ours
      laterRunning = false;
      laterFailed('no answer for ' + laterScript);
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
    // The data package reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (!m) return;
      firstPackage = { done: Number(m[1]), total: Number(m[2]) };
      progress(firstPackage.done, firstPackage.total);
    },
    // Called by the game after its first frame is drawn.
    onFirstFrame: () => {
      started = true;
      progress(1, 1);
      const ms = Math.round(performance.now());
      console.log('page first-frame ' + ms + ' ms');
      loading.classList.add('done');
      fetchLaterData();
    },
    fetchLaterData,
    // The later package's script asks here before it fetches anything itself.
    getPreloadedPackage: (name) => {
      if (name !== laterData || !laterBytes) return null;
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
