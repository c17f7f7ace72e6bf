// One fight in both builds: a survival run recorded by the desktop build plays to the same dump in
// the browser build, and a run recorded in the browser plays to the same dump on the desktop.
// Each replay is played by both builds; both must reach the recorded figures and agree on the
// fight's every position and state, the score and the clock.
//
//   tests/web/run.sh (builds both first), or: node tests/web/replay.mjs [PAGE_DIR] [DRAVO]
//     PAGE_DIR  the built page (default build-web/page)
//     DRAVO     the desktop game (default build/bin/dravo)
// Exits 0 when both replays agree; says what differs otherwise.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchPhone, openGame } from './Phone.mjs';
import { serve } from './StaticServer.mjs';

const pageDir = resolve(process.argv[2] || 'build-web/page');
const dravo = resolve(process.argv[3] || 'build/bin/dravo');
const work = mkdtempSync(join(tmpdir(), 'dravo-cross-replay-'));
// The bot survives long enough here for every enemy kind, a few waves and the speed-ups.
const kSeed = 11, kSeconds = 45;

function step(name) { console.log('replay: ' + name); }

// The dump's parts a replay must reproduce exactly, whichever build plays it.
function fightOf(dump) {
  const r = dump.replay || {};
  return { matched: r.matched, played: r.played, mathFingerprint: r.mathFingerprint, frame: dump.frame, time: dump.time, timeScale: dump.timeScale,
    fight: dump.fight, survival: dump.survival, wallet: dump.wallet };
}

// Where two values first differ, as a path and both sides; null when they are the same.
function firstDifference(a, b, path = '') {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return `${path || '.'}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
  if (a === null || typeof a !== 'object') return Object.is(a, b) ? null : `${path || '.'}: ${a} vs ${b}`;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const k of keys) {
    const d = firstDifference(a[k], b[k], `${path}.${k}`);
    if (d) return d;
  }
  return null;
}

function recordOnDesktop() {
  const data = join(work, 'desktop-data');
  execFileSync(dravo, ['--headless', '--scene', '3', '--bot', '--seed', String(kSeed), '--seconds', String(kSeconds),
    '--data-dir', data], { stdio: ['ignore', 'ignore', 'pipe'] });
  const [name] = readdirSync(join(data, 'replays')).filter((n) => n.endsWith('.replay'));
  if (!name) throw new Error('the desktop run left no replay');
  return readFileSync(join(data, 'replays', name));
}

function playOnDesktop(replay, label) {
  const file = join(work, `${label}.replay`), dump = join(work, `${label}-desktop.json`);
  writeFileSync(file, replay);
  try {
    execFileSync(dravo, ['--headless', '--replay', file, '--dump', dump], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    // 3: it played to other figures; the dump still says which.
    if (e.status !== 3) throw new Error(`the desktop build cannot play the ${label} replay: ${e.stderr}`);
  }
  return JSON.parse(readFileSync(dump, 'utf8'));
}

async function recordInBrowser(browser, base) {
  const page = await browser.newPage();
  try {
    const args = `--scene 3 --bot --seed ${kSeed} --seconds ${kSeconds}`;
    await openGame(page, `${base}&args=${encodeURIComponent(args)}`);
    // The run ends at its limit and writes its replay whole before the page says it ended.
    await page.waitForFunction('window.dravo.ended', { timeout: (kSeconds + 120) * 1000, polling: 500 });
    const [name] = await page.evaluate(() => dravo.listFiles('/saves/replays').filter((n) => n.endsWith('.replay')));
    if (!name) throw new Error('the browser run left no replay');
    return Buffer.from(await page.evaluate((p) => dravo.readFile(p), `/saves/replays/${name}`), 'base64');
  } finally {
    await page.close();
  }
}

async function playInBrowser(browser, base, replay) {
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument((b64) => { window.dravoFiles = { '/in/run.replay': b64 }; }, replay.toString('base64'));
    const args = '--headless --replay /in/run.replay --dump /tmp/dump.json';
    await page.goto(`${base}&args=${encodeURIComponent(args)}`);
    // The playback runs inside the page's start-up; the dump is written whole, once, at its end.
    await page.waitForFunction(() => window.dravo.listFiles('/tmp').includes('dump.json'),
      { timeout: 300_000, polling: 250 });
    return JSON.parse(Buffer.from(await page.evaluate(() => dravo.readFile('/tmp/dump.json')), 'base64').toString('utf8'));
  } finally {
    await page.close();
  }
}

function compare(label, desktop, browser) {
  const d = fightOf(desktop), b = fightOf(browser);
  if (!d.matched) throw new Error(`the desktop build played the ${label} replay to other figures: ${JSON.stringify(d.played)}`);
  if (!b.matched) throw new Error(`the browser build played the ${label} replay to other figures: ${JSON.stringify(b.played)}`);
  const difference = firstDifference(d, b);
  if (difference) throw new Error(`the ${label} replay played differently in the two builds (desktop vs browser) at ${difference}`);
  console.log(`replay: ${label}: both builds reached frame ${d.frame}, score ${d.survival.score}, ` +
    `${d.survival.enemyKilled} killed, ${d.fight.enemies.length} enemies on the field`);
}

async function main() {
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/?env=DRAVO_ADS_FILL=0`;
  const browser = await launchPhone();
  try {
    step('a run recorded on the desktop plays the same in both builds');
    const fromDesktop = recordOnDesktop();
    compare('desktop', playOnDesktop(fromDesktop, 'desktop'), await playInBrowser(browser, base, fromDesktop));

    step('a run recorded in the browser plays the same in both builds');
    const fromBrowser = await recordInBrowser(browser, base);
    compare('browser', playOnDesktop(fromBrowser, 'browser'), await playInBrowser(browser, base, fromBrowser));
    step('passed');
  } finally {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('replay: FAILED: ' + (e && e.message ? e.message : e));
  process.exit(1);
});
