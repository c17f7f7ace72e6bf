// A phone in the system's headless chromium, driven through its DevTools protocol: 844x390
// landscape at pixel ratio 3 with touch, a fresh profile each launch. Helpers to wait on the
// page's own progress (frames drawn, the game's log lines) rather than on the clock.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

export async function launchPhone() {
  const profile = mkdtempSync(join(tmpdir(), 'dravo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // Without a GPU, WebGL runs on the software rasteriser.
    '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: kPhone });
  browser.on('disconnected', () => {
    try { rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch { /* the OS clears tmp */ }
  });
  return browser;
}

// The game's log lines as they arrive, kept across reloads.
function logOf(page) {
  if (!page.dravoLog) {
    page.dravoLog = { lines: [], waiters: [] };
    page.on('console', (message) => {
      const line = message.text();
      page.dravoLog.lines.push(line);
      for (const w of page.dravoLog.waiters) w(line);
      if (process.env.DRAVO_WEB_VERBOSE) console.log('page: ' + line);
    });
    page.on('pageerror', (error) => { page.dravoLog.lines.push('page error: ' + error.message); console.error('page error: ' + error.message); });
  }
  return page.dravoLog;
}

// Resolves with the first line from now on that matches, rejects after `timeoutMs`.
export function waitForLog(page, pattern, timeoutMs) {
  const log = logOf(page);
  return new Promise((resolve, reject) => {
    const waiter = (line) => {
      if (!pattern.test(line)) return;
      clearTimeout(timer);
      log.waiters.splice(log.waiters.indexOf(waiter), 1);
      resolve(line);
    };
    const timer = setTimeout(() => {
      log.waiters.splice(log.waiters.indexOf(waiter), 1);
      reject(new Error(`no log line like ${pattern} within ${timeoutMs} ms`));
    }, timeoutMs);
    log.waiters.push(waiter);
  });
}

// The first line so far that matches, or undefined.
export function loggedLine(page, pattern) {
  return logOf(page).lines.find((line) => pattern.test(line));
}

// Loads (or reloads) the page and waits for the game's first frame.
export async function openGame(page, url, { reload = false, timeoutMs = 60_000 } = {}) {
  logOf(page);
  if (reload) await page.reload();
  else await page.goto(url);
  await page.waitForFunction('window.dravo && window.dravo.frames > 0', { timeout: timeoutMs });
}

// Waits until the game has drawn `n` more frames.
export async function waitFrames(page, n, timeoutMs = 60_000) {
  const target = (await page.evaluate('window.dravo.frames')) + n;
  await page.waitForFunction(`window.dravo.frames >= ${target}`, { timeout: timeoutMs });
}

// A finger's tap: down, held for a few frames as a real one is, and up.
export async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  await new Promise((r) => setTimeout(r, 60));
  await page.touchscreen.touchEnd();
}

// What the game saved under `key` (-1: nothing), read through the page.
export function savedInt(page, key, isProtected) {
  return page.evaluate((k, p) => Module.ccall('dravo_saved_int', 'number', ['string', 'number'], [k, p]), key, isProtected ? 1 : 0);
}

// A PNG of one part of the screen, in CSS pixels.
export async function regionShot(page, clip) {
  return Buffer.from(await page.screenshot({ clip }));
}
