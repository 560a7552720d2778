// The web build in a real browser: Debian's Chromium, headless, driven by playwright-core through the system
// browser. Plays the first level by pointer clicks at the page boxes of named objects, wins it with a full
// outfit, reloads and checks the level and money were kept, and that the console showed no error.
//   node tests/web/browser_test.cjs URL SHOTS-FOLDER
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const { log, fail, dump, until, click, shot, textAt, browserArgs } = require('./page.cjs');

const base = process.argv[2] || 'http://127.0.0.1:8080/';
const shots = process.argv[3] || 'build/web-test/shots';
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(shots, { recursive: true });

const errors = [];
async function main() {
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: browserArgs() });
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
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
    await click(page, 'Play');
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
    await tapPage.touchscreen.tap(play.pageRect[0] + play.pageRect[2] / 2, play.pageRect[1] + play.pageRect[3] / 2);
    await until(tapPage, 'Map/Start');
    await shot(tapPage, shots, 'phone-map');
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
