// The page's start on a slow phone, measured: the first frame on a throttled network and
// processor, the bytes it took, and the longest main-thread tasks of the menu's opening.
//   node bench/web_first_frame.js URL [RUNS] [NETWORK...]
// URL is the page as tools/web.sh serves it (http://127.0.0.1:PORT/); NETWORK is one of
// puppeteer's presets ("Slow 4G", "Slow 3G"; default both). Each run is a fresh browser context
// (no cache, no service worker), the processor four times slower (DevTools throttling), a
// phone held sideways at 2.75 device pixels to a CSS pixel. The menu's opening is the first
// TW_WEB_WATCH_MS (8000) after the first frame, with every task of 50 ms or more noted. Prints
// one line per run and the medians; TW_WEB_JSON=FILE writes the runs there too. NODE_PATH must
// find puppeteer-core (tools/web-test.sh's cache: ~/.cache/truck-workshop-web/node/node_modules).
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const [url, runsArg, ...networks] = process.argv.slice(2);
if (!url) {
  console.error('usage: node bench/web_first_frame.js URL [RUNS] [NETWORK...]');
  process.exit(2);
}
const runs = Number(runsArg || 3);
const profiles = networks.length ? networks : ['Slow 4G', 'Slow 3G'];
const watchMs = Number(process.env.TW_WEB_WATCH_MS || 8000);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function once(browser, network) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.emulateNetworkConditions(puppeteer.PredefinedNetworkConditions[network]);
  await page.evaluateOnNewDocument(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  let first = null;
  const lines = [];
  page.on('console', (m) => {
    const text = m.text();
    const hit = /^page first-frame (\d+) ms$/.exec(text);
    if (hit) first = Number(hit[1]);
    else lines.push([Date.now(), text]);
  });
  await page.goto(url + '?trace', { waitUntil: 'domcontentloaded' });
  const opened = Date.now();
  const until = Date.now() + 180000;
  while (first === null && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, watchMs));
  const seen = await page.evaluate(() => ({
    tasks: window.longTasks,
    files: performance.getEntriesByType('resource').map((e) => [e.name.replace(/^.*\//, ''), e.encodedBodySize,
      Math.round(e.responseEnd)]),
  }));
  await context.close();
  const after = seen.tasks.filter(([s]) => s >= first).map(([s, d]) => [Math.round(s - first), Math.round(d)]);
  const longest = after.reduce((a, t) => (t[1] > a[1] ? t : a), [0, 0]);
  const before = seen.files.filter(([, , end]) => end <= first);
  // What the game said and what came in around the longest task (page times from the first frame).
  const near = (t) => Math.abs(t - longest[0]) < 1500;
  const around = lines.map(([at, text]) => [at - opened - first, text]).filter(([t]) => longest[1] >= 100 && near(t))
    .concat(seen.files.filter(([, , end]) => longest[1] >= 100 && near(end - first)).map(([n, , end]) => [end - first, 'in: ' + n]))
    .sort((a, b) => a[0] - b[0]).map(([t, text]) => `${Math.round(t)} ${text}`);
  return {
    network, firstFrameMs: first, sentBeforeFirstFrame: before.reduce((n, [, b]) => n + b, 0),
    files: before.map(([n, b]) => `${n}:${b}`), longestAfterFirstFrame: longest,
    tasksAfterFirstFrame: after.filter(([, d]) => d >= 100), warnings: lines.map(([, l]) => l).filter((l) => /failed|error/i.test(l)), around,
  };
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.TW_CHROMIUM || '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const all = [];
  try {
    for (const network of profiles) {
      const mine = [];
      for (let i = 0; i < runs; i++) {
        const r = await once(browser, network);
        mine.push(r);
        console.log(JSON.stringify(r));
      }
      console.log(`${network}: first frame median ${median(mine.map((r) => r.firstFrameMs))} ms ` +
        `(${mine.map((r) => r.firstFrameMs).join(', ')}); longest task after it ` +
        `${mine.map((r) => r.longestAfterFirstFrame[1] + ' ms at +' + r.longestAfterFirstFrame[0]).join(', ')}`);
      all.push(...mine);
    }
  } finally {
    await browser.close();
  }
  if (process.env.TW_WEB_JSON) fs.writeFileSync(process.env.TW_WEB_JSON, JSON.stringify(all, null, 1));
})();
