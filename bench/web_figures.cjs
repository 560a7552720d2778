// The web build's figures in headless Chromium (run by `scripts/web-test --figures`): bytes transferred and
// time until the menu takes a click, the dressing frame (the frame callback's own time) with "dress" open,
// the frames while the wardrobe first opens (its pictures fetched then), and the peak JS heap plus wasm memory
// while every category is opened. A fresh browser profile, so nothing comes from the cache.
'use strict';
const { chromium } = require('playwright-core');
const { log, find, dump, until, click, browserArgs } = require('../tests/web/page.cjs');

const base = process.argv[2] || 'http://127.0.0.1:8080/';
const mb = (b) => (b / 1e6).toFixed(1) + ' MB';

async function memory(page) {
  return page.evaluate(() => ({
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
    wasm: Module.HEAP8.buffer.byteLength,
  }));
}

async function main() {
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
  log(`opening the wardrobe fetched ${mb(more)} of pictures; its longest frame ${opening.longestMs.toFixed(1)} ms, ` +
      `mean ${opening.meanMs.toFixed(2)} ms over ${opening.frames} frames; ${inPlace.length} files read in place` +
      (inPlace.length ? `: ${inPlace.slice(0, 8).join(', ')}${inPlace.length > 8 ? ', ...' : ''}` : ''));
  await page.waitForTimeout(5000);
  const f = await page.evaluate(() => window.modavel.frameTimes());
  log(`dressing frame with "dress" open: mean ${f.meanMs.toFixed(2)} ms, longest ${f.longestMs.toFixed(2)} ms ` +
      `over ${f.frames} frames (${(f.frames / 5).toFixed(1)} frames a second)`);

  let peak = await memory(page);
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
  const reads = await page.evaluate(() => window.modavel.syncReads());
  log(`files read in place since the page opened: ${reads.length} (${reads.join(', ')})`);
  log(`peak memory after opening the categories: JS heap ${mb(peak.js)} + wasm ${mb(peak.wasm)} = ` +
      `${mb(peak.js + peak.wasm)}`);
  await browser.close();
}

main().catch((e) => {
  console.error(`figures failed: ${e.message}`);
  process.exit(1);
});
