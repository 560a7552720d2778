// The web build in a real browser: Debian's Chromium, headless, driven by playwright-core through the system
// browser. Plays the first level by pointer clicks at the page boxes of named objects, wins it with a full
// outfit, reloads and checks the level and money were kept, and that the console showed no error. Then: sound
// after the first tap, Escape as the back key (the history's back is not), links in new tabs, a reload in the
// middle of a flush, a damaged stored record, a second tab, and a phone (a tap, a touch drag scrolling a list).
//   node tests/web/browser_test.cjs URL SHOTS-FOLDER
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const { log, fail, find, dump, until, click, shot, textAt, browserArgs } = require('./page.cjs');

const base = process.argv[2] || 'http://127.0.0.1:8080/';
const shots = process.argv[3] || 'build/web-test/shots';
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(shots, { recursive: true });

const errors = [];
// Console errors the test provokes on purpose (a damaged record is reported), taken out of `errors`.
let expected = null;
const seen = [];
function consoleError(text) {
  if (expected && expected.test(text)) seen.push(text);
  else errors.push(text);
}

// Headless Chromium starts Web Audio without a gesture whatever its autoplay switch says. The page is held to the
// rule of a browser that has the policy: an AudioContext starts suspended and resumes only once a real input has
// activated the page.
function browserAudioRule() {
  const Real = window.AudioContext;
  if (!Real) return;
  const resume = Real.prototype.resume;
  Real.prototype.resume = function () {
    return navigator.userActivation.hasBeenActive ? resume.call(this) : Promise.resolve();
  };
  window.AudioContext = window.webkitAudioContext = function (options) {
    const context = new Real(options);
    context.suspend();
    return context;
  };
  window.AudioContext.prototype = Real.prototype;
}

// Reloads and waits for the game's menu.
async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.modavel && window.modavel.ready, null, { timeout: 180000 });
  await until(page, 'Play', 60);
}

// Writes a record the game's way (a temporary, then a rename) and, once the page's flush has put it into
// IndexedDB, reloads before the flush's transaction is done; with `abort` the transaction is aborted first, as a
// killed tab's is. Gives the record written.
async function reloadInFlush(page, abort) {
  const loaded = page.waitForEvent('load', { timeout: 60000 });
  const written = await page.evaluate((abort) => {
    const record = JSON.parse(window.modavel.save());
    record.money += 1;
    const text = JSON.stringify(record);
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const request = put.apply(this, arguments);
      if (key === '/data/Save.json') {
        IDBObjectStore.prototype.put = put;
        if (abort) this.transaction.abort();
        location.reload();
      }
      return request;
    };
    Module.FS.writeFile('/data/Save.json.next', text);
    Module.FS.rename('/data/Save.json.next', '/data/Save.json');
    return text;
  }, abort);
  await loaded;
  await page.waitForFunction(() => window.modavel && window.modavel.ready, null, { timeout: 180000 });
  await until(page, 'Play', 60);
  return written;
}

async function main() {
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: browserArgs() });
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  await context.addInitScript(browserAudioRule);
  // Links open pages of other sites; no network is needed to see that they open.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>elsewhere</title>' }));
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') consoleError(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    const url = `${base}?seed=9&ads=result=complete,length=0`;
    await page.goto(url);
    await page.waitForFunction(() => window.modavel && window.modavel.ready, null, { timeout: 180000 });
    log('the game started');
    await until(page, 'Play', 60);
    await page.waitForTimeout(600);
    await shot(page, shots, 'menu');
    // Silent until the first tap; then the game's audio callback fills the browser's buffers with sound (the
    // menu's music, the button's click).
    const sound = () => page.evaluate(() => ({ state: Module.SDL2.audioContext.state, peak: window.audioPeak }));
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode;
      const game = node.onaudioprocess;
      window.audioPeak = 0;
      node.onaudioprocess = function (e) {
        game.call(this, e);
        const samples = e.outputBuffer.getChannelData(0);
        for (let i = 0; i < samples.length; ++i) window.audioPeak = Math.max(window.audioPeak, Math.abs(samples[i]));
      };
    });
    const silent = await sound();
    if (silent.state !== 'suspended' || silent.peak !== 0) fail(`before any tap the sound is ${JSON.stringify(silent)}`);
    if (errors.length) fail(`errors before the first tap:\n  ${errors.join('\n  ')}`);
    await click(page, 'Play');
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running' && window.audioPeak > 0.01, null,
                               { timeout: 10000 }).catch(async () => fail(`after the first tap: ${JSON.stringify(await sound())}`));
    log(`sound after the first tap: ${JSON.stringify(await sound())}`);
    await until(page, 'Map/Start');
    await shot(page, shots, 'map');
    await click(page, 'Map/Start');
    await page.waitForTimeout(300);
    await shot(page, shots, 'theme');
    await click(page, 'Map/Start');
    await page.waitForTimeout(2000);
    await shot(page, shots, 'dressing');
    // The dress category is open when the wardrobe opens (a second press would close it): it comes last.
    for (const cat of ['hair', 'coat', 'shoes', 'necklace', 'earrings', 'glasses', 'hat', 'scarf', 'bags', 'dogs',
                       'eyebrows', 'shadows', 'lips', 'dress']) {
      if (['scarf', 'bags', 'dogs'].includes(cat)) {
        await click(page, `Content/${cat}/Lock`);
        await page.waitForTimeout(1000);
      }
      await click(page, `Categories/Content/${cat}`);
      await click(page, `${cat}_1`);
    }
    await shot(page, shots, 'dressed');
    // The camera's picture is offered as a download.
    const download = page.waitForEvent('download', { timeout: 15000 });
    await click(page, 'Camera');
    const file = await download;
    if (file.suggestedFilename() !== 'Modavel.png') fail(`the camera offered ${file.suggestedFilename()}`);
    log('the camera offered Modavel.png');
    await page.waitForTimeout(1500);
    await click(page, 'Completed');
    await until(page, 'WinScreen', 30);
    await page.waitForTimeout(500);
    await shot(page, shots, 'win');
    const win = await dump(page);
    const winnings = parseInt(textAt(win, 'WinScreen/Score'), 10);
    if (!(winnings > 0)) fail(`no winnings on the win screen: ${textAt(win, 'WinScreen/Score')}`);
    await click(page, 'DailyReward/Panel/Take');
    await page.waitForTimeout(3500);
    await click(page, 'WinScreen/Later');
    await until(page, 'Map/Start');
    await page.waitForTimeout(1000);
    const saved = JSON.parse(await page.evaluate(() => window.modavel.save()));
    if (saved.currLevel !== 1) fail(`the save has level ${saved.currLevel}, not 1`);
    log(`won level 1 for ${winnings}; the save says money ${saved.money}`);

    await page.reload();
    await page.waitForFunction(() => window.modavel && window.modavel.ready, null, { timeout: 180000 });
    await until(page, 'Play', 60);
    await page.waitForTimeout(600);
    const again = JSON.parse(await page.evaluate(() => window.modavel.save()));
    if (again.currLevel !== 1) fail(`after the reload the save has level ${again.currLevel}, not 1`);
    if (again.money !== saved.money) fail(`after the reload the money is ${again.money}, not ${saved.money}`);
    await click(page, 'Play');
    await until(page, 'Map/Start');
    await page.waitForTimeout(1000);
    const map = await dump(page);
    const money = textAt(map, 'MoneyPanel/Money');
    if (money !== String(saved.money)) fail(`the map shows money ${money}, not ${saved.money}`);
    await shot(page, shots, 'map-after-reload');

    // Escape is the game's back key (the map goes back to the start panel); the browser's history back is not.
    await page.keyboard.press('Escape');
    await until(page, 'Play');
    await click(page, 'Settings');
    await until(page, 'SettingsBack');
    // A history entry inside the page, so the browser's back stays on it (before it, back would leave the page).
    const at = await page.evaluate(() => {
      history.pushState({ probe: 1 }, '');
      window.poppedState = 0;
      window.addEventListener('popstate', () => ++window.poppedState);
      return history.length;
    });
    await page.goBack({ timeout: 3000 }).catch(() => null);
    await page.waitForFunction(() => window.poppedState === 1, null, { timeout: 5000 });
    await page.waitForTimeout(500);
    if (!find(await dump(page), ['SettingsBack'])) fail(`the history's back (${at} entries) moved the game`);
    // The privacy policy and the store page open in new tabs.
    for (const [row, wanted] of [['Privacy', /privacy/], ['RateUs', /details\?id=/]]) {
      const opened = context.waitForEvent('page', { timeout: 10000 });
      await click(page, row);
      const tab = await opened;
      await tab.waitForLoadState().catch(() => {});
      if (!wanted.test(tab.url())) fail(`${row} opened ${tab.url()}`);
      log(`${row} opened ${tab.url()} in a new tab`);
      await tab.close();
    }
    await page.keyboard.press('Escape');
    for (let i = 0; find(await dump(page), ['SettingsBack']); ++i) {
      if (i > 50) fail('Escape did not close the settings');
      await page.waitForTimeout(100);
    }

    // A reload in the middle of a flush keeps the old record or the new one, whole.
    await page.evaluate(() => window.modavel.stored());
    let before = await page.evaluate(() => window.modavel.save());
    for (const abort of [true, false]) {
      const written = await reloadInFlush(page, abort);
      const after = await page.evaluate(() => window.modavel.save());
      JSON.parse(after);
      const kept = after === before ? 'the old record' : after === written ? 'the new record' : null;
      if (!kept || (abort && after !== before)) fail(`after a reload in a flush${abort ? ' (aborted)' : ''} the save is ${after}`);
      log(`a reload in a flush${abort ? ' whose transaction was aborted' : ''} kept ${kept}`);
      before = after;
    }

    // A damaged stored record is kept aside and the game starts afresh.
    const damaged = [0x7b, 0x22, 0x6d, 0x6f, 0xff, 0x00, 0x0a];
    await page.evaluate((bytes) => {
      Module.FS.writeFile('/data/Save.json', new Uint8Array(bytes));
      return window.modavel.stored();
    }, damaged);
    expected = /Save file unusable .*kept as Save\.json\.broken-/;
    await reload(page);
    await page.waitForTimeout(500);
    expected = null;
    if (seen.length !== 1) fail(`a damaged record was reported ${seen.length} times: ${seen.join(' | ')}`);
    const aside = await page.evaluate(() => Module.FS.readdir('/data').filter((n) => n.startsWith('Save.json.broken-'))
      .map((n) => Array.from(Module.FS.readFile('/data/' + n))));
    if (aside.length !== 1 || aside[0].join() !== damaged.join()) fail(`the damaged record kept aside: ${JSON.stringify(aside)}`);
    const afresh = await page.evaluate(() => window.modavel.save());
    if (afresh && JSON.parse(afresh).currLevel >= 1) fail(`after a damaged record the game did not start afresh: ${afresh}`);
    log(`a damaged record was kept aside as ${seen[0].match(/Save\.json\.broken-[0-9-]+/)[0]} and the game started afresh`);

    // A second tab on the same origin says the game is open elsewhere and does not start.
    const second = await context.newPage();
    second.on('console', (m) => {
      if (m.type() === 'error') errors.push(`second tab: ${m.text()}`);
    });
    await second.goto(url);
    await second.waitForFunction(() => window.modavel && window.modavel.otherTab, null, { timeout: 20000 });
    await second.waitForTimeout(1000);
    if (await second.evaluate(() => window.modavel.ready)) fail('the second tab started the game');
    await shot(second, shots, 'second-tab');
    await second.close();

    // A phone: twice the pixels per CSS pixel, and a tap is a click.
    const phone = await browser.newContext({ viewport: { width: 400, height: 800 }, deviceScaleFactor: 2,
                                             isMobile: true, hasTouch: true });
    const tapPage = await phone.newPage();
    tapPage.on('console', (m) => {
      if (m.type() === 'error') errors.push(`phone: ${m.text()}`);
    });
    await tapPage.goto(url);
    await tapPage.waitForFunction(() => window.modavel && window.modavel.ready, null, { timeout: 180000 });
    await until(tapPage, 'Play', 60);
    await tapPage.waitForTimeout(600);  // the menu's panel slides in
    const play = await until(tapPage, 'Play');
    const size = await tapPage.evaluate(() => {
      const c = document.getElementById('canvas');
      return { pixels: c.width, css: c.getBoundingClientRect().width };
    });
    if (size.pixels !== 2 * size.css) fail(`at device pixel ratio 2 the canvas is ${size.pixels} pixels for ${size.css}`);
    const tap = async (r) => tapPage.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
    await tap(play.pageRect);
    await until(tapPage, 'Map/Start');
    await shot(tapPage, shots, 'phone-map');
    // A finger dragged up the category list scrolls it.
    await tap((await until(tapPage, 'Map/Start')).pageRect);
    await tapPage.waitForTimeout(300);
    await tap((await until(tapPage, 'Map/Start')).pageRect);
    await until(tapPage, 'Categories/Content/hair');
    await tapPage.waitForTimeout(1500);  // the wardrobe's opening and its scroll hint
    const list = async () => find(await dump(tapPage), ['Categories']).node;
    const from = await list();
    const touch = await phone.newCDPSession(tapPage);
    const r = from.pageRect, x = r[0] + r[2] / 2, y0 = r[1] + r[3] * 0.8, y1 = r[1] + r[3] * 0.2;
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: y0 }] });
    for (let i = 1; i <= 10; ++i) {
      await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y0 + ((y1 - y0) * i) / 10 }] });
      await tapPage.waitForTimeout(16);
    }
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await tapPage.waitForTimeout(800);
    const to = await list();
    if (!(to.scroll[1] < from.scroll[1] - 0.1)) fail(`a touch drag left the list at ${to.scroll} (from ${from.scroll})`);
    log(`a touch drag scrolled the category list from ${from.scroll[1].toFixed(2)} to ${to.scroll[1].toFixed(2)}`);
    await shot(tapPage, shots, 'phone-dragged');
    await phone.close();
    if (errors.length) fail(`the console showed errors:\n  ${errors.join('\n  ')}`);
    log('passed');
  } catch (e) {
    await shot(page, shots, 'failure').catch(() => {});
    throw e;
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(`browser test failed: ${e.message}`);
  if (errors.length) console.error(`console errors:\n  ${errors.join('\n  ')}`);
  process.exit(1);
});
