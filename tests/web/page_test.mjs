// Browser tests of the web build: the page in headless Chromium against the native program's headless
// run. One behaviour per run, named by the first argument:
//   check    the check mode's frame hashes equal the native screenshots' at a place inside every effect;
//            a malformed place is reported, not run; a site without its song ends the check with the reason
//   trace    the check mode's trace equals the native trace, line for line
//   player   the start screen comes without a console error; full screen on the button and F11; keys start
//            the show; without Web Audio the song runs silently; keys reach the show (one ends it, the
//            rest type the exit prompt) and the end leaves the last screen on the canvas
//   sound    with autoplay allowed, the song's heard position advances at the audio clock's rate and the
//            effects' entries (in the page's trace) come at the native trace's rows
// Usage: node page_test.mjs CASE --site build-web/site --npm build-web/npm --korvex build/src/korvex
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

import { launchBrowser, openPage, serveSite } from './browser.mjs';
import { readPngRgb } from './png_rgb.mjs';

const { positionals, values } = parseArgs({
  allowPositionals: true,
  options: { site: { type: 'string' }, npm: { type: 'string' }, korvex: { type: 'string' } },
});
const testCase = positionals[0];
const site = resolve(values.site);
const korvex = resolve(values.korvex);
try {
  readFileSync(join(site, 'korvex.wasm'));
} catch {
  console.error(`no web build in ${site}: run scripts/build-web.sh`);
  process.exit(1);
}
const puppeteer = createRequire(join(resolve(values.npm), 'package.json'))('puppeteer-core');

// One place inside every effect (the gallery's places); 7:32 is the blob field in 256x480.
const effectPlaces = ['2:10', '5:40', '7:32', '10:40', '14:40', '17:40', '20:40', '22:20', '30:20', '33:20',
  '35:40', '39:30', '41:8'];
// Frame sizes of the emulated modes: 320x200, the planar 256x480, text mode 640x400.
const nativeSizes = ['320x200', '256x480', '640x400'];
// Options that make the native screenshot hold the frame at the mode's own size (the default is 4:3).
const nativeShotOptions = ['--screenshot-size', 'native'];

// Runs the native program headless in a fresh folder with `args`; returns the folder.
function runNative(args) {
  const folder = mkdtempSync(join(tmpdir(), 'korvex-web-native-'));
  execFileSync(korvex, ['--headless', ...args], { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'], timeout: 240000 });
  return folder;
}

// Opens the page with `query`, waits for the check mode to finish; returns its lines, trace and status.
async function runCheckPage(browser, origin, query, errors) {
  const page = await openPage(browser, `${origin}/index.html?${query}`, errors);
  await page.waitForSelector('#shots[data-done]', { timeout: 240000 });
  const result = await page.evaluate(() => ({
    shots: document.getElementById('shots').textContent,
    trace: document.getElementById('trace').textContent,
    status: document.getElementById('shots').getAttribute('data-status'),
  }));
  await page.close();
  return result;
}

async function checkCase(browser, origin, errors) {
  const folder = runNative([...nativeShotOptions,
    ...effectPlaces.flatMap((p) => ['--screenshot', `${p}:${p.replace(':', '-')}.png`])]);
  const expected = effectPlaces.map((p) => {
    const { width, height, rgb } = readPngRgb(join(folder, `${p.replace(':', '-')}.png`));
    assert.ok(nativeSizes.includes(`${width}x${height}`),
      `native screenshot at ${p} is ${width}x${height}, not a mode's own size: see nativeShotOptions`);
    return { place: p, size: `${width}x${height}`, line: `${p} ${createHash('sha256').update(rgb).digest('hex')}` };
  });
  rmSync(folder, { recursive: true });
  assert.ok(expected.some((e) => e.size === '256x480'), 'no place in the 256x480 mode');

  const page = await runCheckPage(browser, origin, `shots=${effectPlaces.join(',')}`, errors);
  assert.equal(page.status, '0');
  const lines = page.shots.trimEnd().split('\n');
  assert.equal(lines.length, expected.length, page.shots);
  expected.forEach((e, i) => assert.equal(lines[i], e.line, `frame at ${e.place} (${e.size})`));

  for (const bad of ['3:x', '3', '-1:0', '3:4:5']) {
    const rejected = await runCheckPage(browser, origin, `shots=1:0,${bad}`, errors);
    assert.equal(rejected.status, '2', bad);
    assert.equal(rejected.shots, `not a place of the song (ORDER:ROW): ${bad}\n`);
  }

  // A site without its song: the check ends and says why.
  const songless = await serveSite(site, ['korvex4.xm']);
  const pageErrors = [];
  const failed = await runCheckPage(browser, songless.origin, 'shots=1:0', pageErrors);
  songless.server.close();
  assert.equal(failed.status, '1');
  assert.match(failed.shots, /could not start: cannot load korvex4\.xm: HTTP 404/);
  assert.ok(pageErrors.length > 0, 'the missing song made no console error');
}

async function traceCase(browser, origin, errors) {
  const folder = runNative(['--trace', 'trace.jsonl']);
  const native = readFileSync(join(folder, 'trace.jsonl'), 'utf8').trimEnd().split('\n');
  rmSync(folder, { recursive: true });
  const page = await runCheckPage(browser, origin, 'shots=&trace=1', errors);
  assert.equal(page.status, '0');
  const web = page.trace.trimEnd().split('\n');
  const first = native.findIndex((line, i) => web[i] !== line);
  assert.equal(first, -1, `first difference at line ${first + 1}: native ${native[first]}, page ${web[first]}`);
  assert.equal(web.length, native.length, 'the page wrote more lines');
  assert.ok(native.some((line) => line.includes('"endPictureEffect"')), 'the native trace does not reach the end');
}

// The canvas's pixels that are not black.
function litPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 0) ++lit;
    return lit;
  });
}

async function playerCase(browser, origin, errors) {
  // A browser without Web Audio: the song must still run, silently.
  const page = await openPage(browser, `${origin}/index.html`, errors,
    () => { delete window.AudioContext; });
  await page.waitForSelector('#start', { visible: true, timeout: 60000 });
  assert.deepEqual(errors, []);
  const box = await page.$eval('#screen', (c) => [c.clientWidth, c.clientHeight]);
  assert.ok(Math.abs(box[0] * 3 - box[1] * 4) <= 4, `canvas ${box} is not 4:3`);
  assert.equal(await litPixels(page), 0, 'the canvas shows something before the start');
  // Full screen on the button and off on F11 (a host key: it does not start the show).
  const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'stage');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.ok(await page.$eval('#start', (b) => b.checkVisibility()), 'F11 started the show');

  await page.keyboard.press('Enter');  // starts the show
  await page.waitForSelector('#start', { hidden: true });
  const deadline = Date.now() + 30000;
  while ((await litPixels(page)) === 0) {
    assert.ok(Date.now() < deadline, 'the canvas stays black after the start');
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.equal(await page.$eval('#status', (s) => s.textContent), 'no sound: the song runs silently');
  const place = () => page.evaluate(() => window.korvexPage.korvex._webSongPlace());
  await page.waitForFunction(() => window.korvexPage.korvex._webSongPlace() >= 0, { timeout: 60000 });
  const placeBefore = await place();
  await new Promise((r) => setTimeout(r, 2000));
  assert.ok((await place()) > placeBefore, 'the silent song stands still');
  // A key ends the show; the exit prompt then types one letter per key; the end keeps the last screen.
  await pressUntilEnd(page);
  assert.ok((await litPixels(page)) > 0, 'the last screen is gone');
  assert.deepEqual(errors, []);
}

// Presses keys until the show has ended (a key ends the show, the exit prompt takes one letter per key).
async function pressUntilEnd(page) {
  const deadline = Date.now() + 60000;
  while ((await page.$eval('#status', (s) => s.textContent)) !== 'the end') {
    assert.ok(Date.now() < deadline, 'the show does not end on keys');
    await page.keyboard.press('x');
    await new Promise((r) => setTimeout(r, 250));
  }
}

// The effects' entries of a trace: routine, order and row.
function entries(traceText, count) {
  return traceText.trimEnd().split('\n').map((line) => JSON.parse(line)).filter((e) => e.event === 'enter')
    .slice(0, count).map((e) => `${e.routine} at ${e.order}:${e.row}`);
}

async function soundCase(browser, origin, errors) {
  const folder = runNative(['--trace', 'trace.jsonl']);
  const native = entries(readFileSync(join(folder, 'trace.jsonl'), 'utf8'), 2);
  rmSync(folder, { recursive: true });

  const page = await openPage(browser, `${origin}/index.html?trace=1`, errors);
  await page.waitForSelector('#start', { visible: true, timeout: 60000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.korvexPage !== undefined, { timeout: 30000 });
  assert.ok(await page.evaluate(() => window.korvexPage.sound !== null), 'the sound did not start');
  const place = () => page.evaluate(() => window.korvexPage.korvex._webSongPlace());
  await page.waitForFunction(() => window.korvexPage.korvex._webSongPlace() >= 0, { timeout: 60000 });
  // The heard position against the audio clock over 3 seconds.
  const sample = () => page.evaluate(() => {
    const { sound } = window.korvexPage;
    return { time: sound.context.currentTime, heard: sound.heard(), rate: sound.rate };
  });
  const before = await sample();
  const placeBefore = await place();
  await new Promise((r) => setTimeout(r, 3000));
  const after = await sample();
  const rate = (after.heard - before.heard) / (after.time - before.time);
  assert.ok(Math.abs(rate / before.rate - 1) < 0.03, `heard ${rate.toFixed(0)} frames a second of the audio clock`);
  assert.ok((await place()) > placeBefore, 'the song stands still');

  // Past the second effect's entry, then the end, for the trace.
  const [order, row] = native[1].split(' at ')[1].split(':').map(Number);
  await page.waitForFunction((p) => window.korvexPage.korvex._webSongPlace() > p, { timeout: 120000 },
    order * 256 + row);
  await pressUntilEnd(page);
  const trace = await page.$eval('#trace', (t) => t.textContent);
  assert.deepEqual(entries(trace, 2), native);
}

const cases = { check: checkCase, trace: traceCase, player: playerCase, sound: soundCase };
if (!(testCase in cases)) {
  console.error(`unknown case "${testCase}": one of ${Object.keys(cases).join(', ')}`);
  process.exit(2);
}
const { server, origin } = await serveSite(site);
// Sound starts only after a gesture unless autoplay is allowed; the sound case allows it.
const browser = await launchBrowser(puppeteer,
  testCase === 'sound' ? ['--autoplay-policy=no-user-gesture-required'] : []);
const errors = [];
let failed = false;
try {
  await cases[testCase](browser, origin, errors);
  assert.deepEqual(errors, [], 'the page reported errors');
  console.log(`${testCase}: passed`);
} catch (error) {
  console.error(error.message);
  failed = true;
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
