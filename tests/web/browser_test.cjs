// The web build in a real browser: Debian's Chromium, headless, driven by playwright-core through the system
// browser. Plays the first level by pointer clicks at the page boxes of named objects, wins it with a full
// outfit, reloads and checks the level and money were kept, and that the console showed no error.
//   node tests/web/browser_test.cjs URL SHOTS-FOLDER
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');

const base = process.argv[2] || 'http://127.0.0.1:8080/';
const shots = process.argv[3] || 'build/web-test/shots';
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(shots, { recursive: true });

const errors = [];
let shotCount = 0;
const started = Date.now();
const log = (text) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)}s] ${text}`);

function fail(text) {
  throw new Error(text);
}

// The active node whose path ends with `names` ("**/A/B"), as the runner finds it.
function find(tree, names) {
  let found = null;
  const walk = (node, trail) => {
    if (!node.activeInHierarchy) return;
    const here = trail.concat(node.name);
    const tail = here.slice(-names.length);
    if (!found && tail.length === names.length && tail.every((n, i) => n === names[i])) found = { node, trail: here };
    for (const c of node.children || []) walk(c, here);
  };
  for (const r of tree.roots) walk(r, []);
  return found;
}

// The nodes on the way to `names`, outermost first.
function ancestors(tree, names) {
  const chain = [];
  const walk = (node, trail) => {
    const here = trail.concat(node);
    const ns = here.map((n) => n.name).slice(-names.length);
    if (node.activeInHierarchy && ns.length === names.length && ns.every((n, i) => n === names[i])) {
      chain.push(...here);
      return true;
    }
    for (const c of node.children || []) if (walk(c, here)) return true;
    return false;
  };
  for (const r of tree.roots) if (walk(r, [])) break;
  return chain;
}

async function dump(page) {
  return page.evaluate(() => window.modavel.dump());
}

async function until(page, spec, seconds = 20) {
  const names = spec.split('/');
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const tree = await dump(page);
    const hit = find(tree, names);
    if (hit && hit.node.pageRect) return hit.node;
    if (Date.now() > end) fail(`timed out waiting for **/${spec}`);
    await page.waitForTimeout(100);
  }
}

const centre = (r) => ({ x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 });
const inside = (p, r) => p.x >= r[0] && p.y >= r[1] && p.x < r[0] + r[2] && p.y < r[1] + r[3];

// Drags the list that holds `spec` until its centre is inside the list's visible box, as a player's finger
// would; then presses and releases at the centre.
async function click(page, spec) {
  const names = spec.split('/');
  await until(page, spec);
  for (let tries = 0; tries < 30; ++tries) {
    const tree = await dump(page);
    const chain = ancestors(tree, names);
    const target = chain[chain.length - 1];
    const at = centre(target.pageRect);
    const view = chain.slice(0, -1).reverse().find((n) => n.scroll && n.pageRect && !inside(at, n.pageRect));
    if (!view) {
      await page.mouse.click(at.x, at.y);
      await page.waitForTimeout(120);
      return;
    }
    const v = view.pageRect, from = centre(v);
    const dx = at.x < v[0] ? 1 : at.x >= v[0] + v[2] ? -1 : 0;
    const dy = at.y < v[1] ? 1 : at.y >= v[1] + v[3] ? -1 : 0;
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= 8; ++i) await page.mouse.move(from.x + (dx * v[2] * 0.4 * i) / 8, from.y + (dy * v[3] * 0.4 * i) / 8);
    await page.mouse.up();
    await page.waitForTimeout(600);
  }
  fail(`**/${spec} never came into its list's view`);
}

async function shot(page, name) {
  const file = path.join(shots, `${String(++shotCount).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  log(`screenshot ${file}`);
}

function textAt(tree, spec) {
  const hit = find(tree, spec.split('/'));
  return hit ? hit.node.text : undefined;
}

async function main() {
  const args = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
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
    await shot(page, 'menu');
    await click(page, 'Play');
    await until(page, 'Map/Start');
    await shot(page, 'map');
    await click(page, 'Map/Start');
    await page.waitForTimeout(300);
    await shot(page, 'theme');
    await click(page, 'Map/Start');
    await page.waitForTimeout(2000);
    await shot(page, 'dressing');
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
    await shot(page, 'dressed');
    await click(page, 'Completed');
    await until(page, 'WinScreen', 30);
    await page.waitForTimeout(500);
    await shot(page, 'win');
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
    await shot(page, 'map-after-reload');
    if (errors.length) fail(`the console showed errors:\n  ${errors.join('\n  ')}`);
    log('passed');
  } catch (e) {
    await shot(page, 'failure').catch(() => {});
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
