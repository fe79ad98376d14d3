// The page around the game: hands emscripten its canvas and arguments, shows the loading
// picture until the game's first frame, then fetches the other scenes' data (truck-workshop-
// later.js; a scene that needs it waits until it is in), starts the sound on the first touch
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

  // The later scenes' pictures and sounds, once: after the first frame, or at once when the
  // game starts in one of those scenes. The script puts them into the game's /data.
  let laterAsked = false;
  function fetchLaterData() {
    if (laterAsked) return;
    laterAsked = true;
    const script = document.createElement('script');
    script.src = 'truck-workshop-later.js';
    document.body.appendChild(script);
  }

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
      if (m) progress(Number(m[1]), Number(m[2]));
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
      if (!laterAsked || left > 0 || workerAsked) return;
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
