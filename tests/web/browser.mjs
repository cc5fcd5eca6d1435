// Runs pages of the web build in headless Chromium (Debian's, driven by puppeteer-core): a small static
// server for the site on a free port of 127.0.0.1, a fresh profile, and the page's console errors.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// Serves the files of `root` (nothing outside it) but those named in `missing`; resolves to
// { server, origin }.
export function serveSite(root, missing = []) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (missing.some((name) => file === join(root, name))) {
      response.writeHead(404).end();
      return;
    }
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

// Launches Chromium with a fresh profile; `extraArgs` are added to the fixed flags.
export async function launchBrowser(puppeteer, extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'korvex-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.KORVEX_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extraArgs,
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens `url` in a new page, collecting console errors and uncaught exceptions into `errors`; `before`,
// when given, runs in the page before its own scripts.
export async function openPage(browser, url, errors, before = null) {
  const page = await browser.newPage();
  if (before !== null) await page.evaluateOnNewDocument(before);
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  await page.goto(url);
  return page;
}
