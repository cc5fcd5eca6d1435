// Measures the web build: what a visitor downloads (gzip-compressed, as a server would send it), the time
// to the start screen, and the CPU time of headless Chromium while the show plays, as a share of one core.
// Usage: node bench/web_page.mjs [SECONDS]   (after scripts/build-web.sh; the show plays SECONDS, default 20)
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser, openPage, serveSite } from '../tests/web/browser.mjs';

const root = resolve(new URL('..', import.meta.url).pathname);
const site = join(root, 'build-web/site');
const seconds = Number(process.argv[2] ?? 20);
const puppeteer = createRequire(join(root, 'build-web/npm/package.json'))('puppeteer-core');

// Download: every file of the site except the licence, gzip level 9.
let raw = 0;
let packed = 0;
for (const name of readdirSync(site).filter((n) => !n.endsWith('LICENSE')).sort()) {
  const bytes = readFileSync(join(site, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gz;
  console.log(`${name.padEnd(24)} ${String(bytes.length).padStart(9)} bytes, ${String(gz).padStart(9)} gzipped`);
}
console.log(`${'download'.padEnd(24)} ${String(raw).padStart(9)} bytes, ${String(packed).padStart(9)} gzipped`);

// CPU ticks (user + system) of a process and all its descendants.
function treeTicks(pid) {
  const children = new Map();
  let ticks = 0;
  for (const entry of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(entry), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* the process ended */ }
  }
  const inTree = (p) => p === pid || (children.has(p) && children.get(p).parent !== 0 && inTree(children.get(p).parent));
  for (const [p, info] of children) if (inTree(p)) ticks += info.ticks;
  return ticks;
}

const { server, origin } = await serveSite(site);
const browser = await launchBrowser(puppeteer, ['--autoplay-policy=no-user-gesture-required']);
const errors = [];
const page = await openPage(browser, `${origin}/index.html`, errors);
await page.waitForSelector('#start:not([hidden])');
console.log(`start screen after ${await page.$eval('body', (b) => b.getAttribute('data-start-screen-ms'))} ms`);
await page.keyboard.press('Enter');
await page.waitForFunction(() => window.korvexPage !== undefined);
console.log(`sound: ${await page.evaluate(() => (window.korvexPage.sound ? 'on' : 'off'))}`);
await new Promise((r) => setTimeout(r, 3000));
const pid = browser.process().pid;
const ticksBefore = treeTicks(pid);
const wallBefore = Date.now();
await new Promise((r) => setTimeout(r, seconds * 1000));
const ticks = treeTicks(pid) - ticksBefore;
const wall = (Date.now() - wallBefore) / 1000;
console.log(`Chromium while the show plays: ${((ticks / 100 / wall) * 100).toFixed(1)}% of a core over ${wall.toFixed(1)} s`);
if (errors.length > 0) console.log(errors);
await browser.close();
server.close();
