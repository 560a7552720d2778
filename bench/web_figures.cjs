// The web build's figures in headless Chromium (run by `scripts/web-test --figures`): bytes transferred and
// time until the menu takes a click, the dressing frame (the frame callback's own time) with "dress" open,
// the frames while the wardrobe first opens (its pictures fetched then), and the peak JS heap plus wasm memory
// while every category is opened. A fresh browser profile each run, so nothing comes from the cache. Each run
// is paired with the native software renderer's dressing frame (perf_bench) measured just before it, and the
// runs' minimum and median are given.
//   node bench/web_figures.cjs URL [RUNS]
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const { chromium } = require('playwright-core');
const { log, find, dump, until, click, browserArgs } = require('../tests/web/page.cjs');

const base = process.argv[2] || 'http://127.0.0.1:8080/';
const runs = Number(process.argv[3] || 3);
const perfBench = process.env.PERF_BENCH || path.join(__dirname, '..', 'build', 'bin', 'perf_bench');
const mb = (b) => (b / 1e6).toFixed(1) + ' MB';

async function memory(page) {
  return page.evaluate(() => ({
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
    wasm: Module.HEAP8.buffer.byteLength,
  }));
}

// The native dressing frame with the software renderer, in ms.
function nativeDressingFrame() {
  const out = execFileSync(perfBench, ['--benchmark_filter=BM_DressingFrame_Game/gl:0$', '--benchmark_format=json'], {
    env: Object.assign({}, process.env, { SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }),
    stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 24 });
  const b = JSON.parse(out).benchmarks[0];
  const perMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
  return b.real_time * perMs;
}

async function oneRun() {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args: browserArgs().concat('--enable-precise-memory-info') });
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });

  const t0 = Date.now();
  await page.goto(`${base}?seed=9&ads=result=complete,length=0`);
  await until(page, 'Play', 120);
  // The menu takes a click once its Play button is there and pressable.
  for (;;) {
    const tree = await dump(page);
    const play = find(tree, ['Play']);
    if (play && play.node.button && play.node.button.interactable) break;
    await page.waitForTimeout(50);
  }
  const menuMs = Date.now() - t0, menuBytes = bytes;
  const figures = { menuMB: menuBytes / 1e6, menuS: menuMs / 1000 };
  log(`menu takes a click after ${mb(menuBytes)} in ${(menuMs / 1000).toFixed(2)} s`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { css: c.getBoundingClientRect().width, pixels: c.width, dpr: devicePixelRatio };
  });
  log(`canvas ${canvas.pixels} pixels wide for ${canvas.css} CSS pixels at device pixel ratio ${canvas.dpr}`);

  await page.waitForTimeout(600);
  await click(page, 'Play');
  await until(page, 'Map/Start');
  await click(page, 'Map/Start');
  await page.waitForTimeout(300);
  await page.evaluate(() => window.modavel.frameTimes());
  const fetched = await page.evaluate(() => window.modavel.fetchedBytes());
  const readBefore = (await page.evaluate(() => window.modavel.syncReads())).length;
  await click(page, 'Map/Start');
  await page.waitForTimeout(4000);  // the wardrobe opens on "dress", with its scroll hint
  const opening = await page.evaluate(() => window.modavel.frameTimes());
  const more = (await page.evaluate(() => window.modavel.fetchedBytes())) - fetched;
  const inPlace = (await page.evaluate(() => window.modavel.syncReads())).slice(readBefore);
  figures.openingLongestMs = opening.longestMs;
  log(`opening the wardrobe fetched ${mb(more)} of pictures; its longest frame ${opening.longestMs.toFixed(1)} ms, ` +
      `mean ${opening.meanMs.toFixed(2)} ms over ${opening.frames} frames; ${inPlace.length} files read in place` +
      (inPlace.length ? `: ${inPlace.slice(0, 8).join(', ')}${inPlace.length > 8 ? ', ...' : ''}` : ''));
  await page.waitForTimeout(5000);
  const f = await page.evaluate(() => window.modavel.frameTimes());
  figures.dressingMs = f.meanMs;
  figures.fps = f.frames / 5;
  log(`dressing frame with "dress" open: mean ${f.meanMs.toFixed(2)} ms, longest ${f.longestMs.toFixed(2)} ms ` +
      `over ${f.frames} frames (${(f.frames / 5).toFixed(1)} frames a second)`);

  let peak = await memory(page);
  await page.evaluate(() => window.modavel.frameTimes());
  for (const cat of ['hair', 'coat', 'shoes', 'necklace', 'earrings', 'glasses', 'hat', 'blouses', 'skirts',
                     'pants', 'eyebrows', 'shadows', 'lips']) {
    try {
      await click(page, `Categories/Content/${cat}`);
    } catch (e) {
      log(`category ${cat}: ${e.message}`);
      continue;
    }
    await page.waitForTimeout(800);
    const m = await memory(page);
    if (m.js + m.wasm > peak.js + peak.wasm) peak = m;
  }
  const categories = await page.evaluate(() => window.modavel.frameTimes());
  figures.categoriesLongestMs = categories.longestMs;
  log(`opening the categories (each one's pictures fetched then): longest frame ${categories.longestMs.toFixed(1)} ms, ` +
      `mean ${categories.meanMs.toFixed(2)} ms over ${categories.frames} frames`);
  const reads = await page.evaluate(() => window.modavel.syncReads());
  log(`files read in place since the page opened: ${reads.length} (${reads.join(', ')})`);
  log(`peak memory after opening the categories: JS heap ${mb(peak.js)} + wasm ${mb(peak.wasm)} = ` +
      `${mb(peak.js + peak.wasm)}`);
  figures.peakMB = (peak.js + peak.wasm) / 1e6;
  await browser.close();
  return figures;
}

async function main() {
  const all = [];
  for (let i = 1; i <= runs; ++i) {
    const nativeMs = nativeDressingFrame();
    log(`run ${i}: native dressing frame (software renderer) ${nativeMs.toFixed(3)} ms`);
    const f = await oneRun();
    f.nativeMs = nativeMs;
    f.ratio = f.dressingMs / nativeMs;
    all.push(f);
  }
  const rows = [['menuMB', 'MB until the menu takes a click'], ['menuS', 's until the menu takes a click'],
    ['openingLongestMs', 'ms, the wardrobe opening\'s longest frame'], ['categoriesLongestMs', 'ms, the longest frame opening every category'],
    ['dressingMs', 'ms, dressing frame in the browser'],
    ['nativeMs', 'ms, dressing frame native'], ['ratio', 'browser / native dressing frame'], ['fps', 'frames a second dressing'],
    ['peakMB', 'MB, peak JS heap + wasm']];
  log(`over ${all.length} runs (min / median):`);
  for (const [key, what] of rows) {
    const v = all.map((f) => f[key]).sort((a, b) => a - b);
    log(`  ${v[0].toFixed(2)} / ${v[Math.floor((v.length - 1) / 2)].toFixed(2)}  ${what}  [${v.map((x) => x.toFixed(2)).join(', ')}]`);
  }
}

main().catch((e) => {
  console.error(`figures failed: ${e.message}`);
  process.exit(1);
});
