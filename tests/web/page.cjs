// What the browser test and the figures page share: finding named objects in the page's dump and pressing
// them with real pointer events at their page boxes.
'use strict';
const path = require('path');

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

async function until(page, wanted, seconds = 20) {
  const names = wanted.split('/');
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const tree = await dump(page);
    const hit = find(tree, names);
    if (hit && hit.node.pageRect) return hit.node;
    if (Date.now() > end) fail(`timed out waiting for **/${wanted}`);
    await page.waitForTimeout(100);
  }
}

const centre = (r) => ({ x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 });
const inside = (p, r) => p.x >= r[0] && p.y >= r[1] && p.x < r[0] + r[2] && p.y < r[1] + r[3];

// Drags the list that holds `wanted` until its centre is inside the list's visible box, as a player's finger
// would; then presses and releases at the centre.
async function click(page, wanted) {
  const names = wanted.split('/');
  const t0 = Date.now();
  await until(page, wanted);
  if (Date.now() - t0 > 2000) log(`**/${wanted} took ${Date.now() - t0} ms to appear`);
  let was = null, waits = 0;
  for (let tries = 0; tries < 30; ++tries) {
    const tree = await dump(page);
    const chain = ancestors(tree, names);
    const target = chain[chain.length - 1];
    const at = centre(target.pageRect);
    const view = chain.slice(0, -1).reverse().find((n) => n.scroll && n.pageRect && !inside(at, n.pageRect));
    if (!view) {
      // A player presses what has come to rest: a panel sliding in carries its buttons from under the pointer.
      const rect = target.pageRect.join(',');
      if (rect !== was && waits++ < 50) {
        was = rect;
        --tries;
        await page.waitForTimeout(100);
        continue;
      }
      if (tries) log(`**/${wanted}: ${tries} drags to bring it into view`);
      await page.mouse.click(at.x, at.y);
      await page.waitForTimeout(120);
      return;
    }
    const v = view.pageRect, from = centre(v);
    const dx = at.x < v[0] ? 1 : at.x >= v[0] + v[2] ? -1 : 0;
    const dy = at.y < v[1] ? 1 : at.y >= v[1] + v[3] ? -1 : 0;
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= 8; ++i) await page.mouse.move(from.x + (dx * v[2] * 0.8 * i) / 8, from.y + (dy * v[3] * 0.8 * i) / 8);
    await page.mouse.up();
    await page.waitForTimeout(300);
  }
  fail(`**/${wanted} never came into its list's view`);
}

// Waits until no picture is on its way and a few frames have drawn what came (pictures are fetched when first
// shown, and drawn a frame or few after their bytes arrive).
async function settled(page, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const busy = await page.evaluate(() => (window.modavel.fetching ? window.modavel.fetching() : 0)).catch(() => 0);
    if (!busy) break;
    await page.waitForTimeout(50);
  }
  await page.waitForTimeout(250);
}

let shotCount = 0;
async function shot(page, folder, name) {
  await settled(page);
  const file = path.join(folder, `${String(++shotCount).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  log(`screenshot ${file}`);
}

function textAt(tree, wanted) {
  const hit = find(tree, wanted.split('/'));
  return hit ? hit.node.text : undefined;
}

// Chromium headless with WebGL2 on SwiftShader; its sandbox refuses to run as root.
function browserArgs() {
  const args = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

module.exports = { log, fail, find, dump, until, click, settled, shot, textAt, browserArgs };
