// The frame rate of the densest survival fight: the browser build in headless chromium at the
// phone's viewport with the CPU throttled 4x through the DevTools protocol (a stand-in for a
// mid-range phone), beside the desktop build in a window under Xvfb. The bot fights from mastery
// 40, where the waves fill the field and run at full speed, and plays again after each game over.
// Goal: 60 frames/s with the 99th-percentile frame under 20 ms. Every fight frame's step is read
// from the replays the runs leave (as bench/session/window_fps.sh does); medians of the runs. In
// the browser also the game's own work in a frame, on the page's main thread from the animation
// frame's start to the frame's end: the rest of a frame is the browser's compositing and, here
// without a GPU, WebGL drawn in software, which a phone's GPU does instead.
//
//   node bench/web/framerate.mjs [PAGE_DIR] [RUNS] [SECONDS] [THROTTLE]
//     defaults: build-web/page, 3 runs of 30 s, throttled 4x; the desktop side and the saved
//     state need build/bin/dravo and build/bin/dravo-prefs (and xvfb-run for the desktop side).
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import { launchPhone } from '../../tests/web/Phone.mjs';
import { serve } from '../../tests/web/StaticServer.mjs';

const pageDir = resolve(process.argv[2] || 'build-web/page');
const runs = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 30);
const throttle = Number(process.argv[5] || 4);
const dravo = resolve('build/bin/dravo'), prefsTool = resolve('build/bin/dravo-prefs');
const kMastery = 40;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A player past the tutorial at the mastery the densest waves start from.
function savedState() {
  const dir = mkdtempSync(join(tmpdir(), 'dravo-dense-'));
  execFileSync(prefsTool, [dir, `mastery=${kMastery}`, '--plain', 'tutorial1Played=1', 'tutorial2Played=1',
    'tutorial3Played=1'], { stdio: 'ignore' });
  return dir;
}

function filesBelow(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesBelow(path) : [path];
  });
}

// Frame rate, 99th-percentile frame and the share over 20 ms of the fights' frames, from the
// texts of their replays. Each replay's first step is the runner's default, not a measured frame.
function figures(replayTexts, enemies) {
  const steps = [];
  for (const text of replayTexts) {
    const frames = [];
    for (const entry of JSON.parse(text).steps) {
      const [count, dt] = Array.isArray(entry) ? entry : [1, entry];
      for (let i = 0; i < count; i++) frames.push(dt);
    }
    steps.push(...frames.slice(1));
  }
  steps.sort((a, b) => a - b);
  const total = steps.reduce((a, b) => a + b, 0);
  return { fps: steps.length / total, p99: steps[Math.floor(steps.length * 0.99)] * 1000,
    slow: (100 * steps.filter((dt) => dt > 1 / 50).length) / steps.length, frames: steps.length, enemies };
}

const describe = (f) => `${f.fps.toFixed(1)} frames/s, 99th percentile frame ${f.p99.toFixed(1)} ms, ` +
  `${f.slow.toFixed(1)}% of ${f.frames} frames over 20 ms, ${f.enemies} enemies on the field at the end` +
  (f.work ? `; the game's work in a frame: median ${f.work.median.toFixed(1)} ms, 99th percentile ${f.work.p99.toFixed(1)} ms` : '');

// Times each animation frame's callbacks from their start to the game's frame end, once the game
// runs (set before the page loads; the page's own hook is wrapped once it exists).
function timeFrameWork() {
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((t) => { window.benchFrameStart = performance.now(); callback(t); });
  window.benchFrameWork = [];
  const wrap = setInterval(() => {
    if (!window.Module || !Module.dravoFrameDone) return;
    clearInterval(wrap);
    const done = Module.dravoFrameDone;
    Module.dravoFrameDone = (frames) => {
      if (window.benchFrameStart !== undefined) window.benchFrameWork.push(performance.now() - window.benchFrameStart);
      done(frames);
    };
  }, 50);
}

async function browserRun(url, state) {
  const browser = await launchPhone();
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    const files = Object.fromEntries(filesBelow(state).map((f) => [`/bench/${relative(state, f)}`, readFileSync(f).toString('base64')]));
    await page.evaluateOnNewDocument((f) => { window.dravoFiles = f; }, files);
    await page.evaluateOnNewDocument(timeFrameWork);
    const args = `--data-dir /bench --scene 3 --bot --bot-menus again --seconds ${seconds} --dump /bench/dump.json`;
    await page.goto(`${url}&args=${encodeURIComponent(args)}`);
    await page.waitForFunction('window.dravo.ended', { timeout: (seconds * throttle + 120) * 1000, polling: 500 });
    const texts = await page.evaluate(() => dravo.listFiles('/bench/replays').map((n) => atob(dravo.readFile(`/bench/replays/${n}`))));
    const dump = JSON.parse(await page.evaluate(() => atob(dravo.readFile('/bench/dump.json'))));
    const work = (await page.evaluate(() => window.benchFrameWork)).sort((a, b) => a - b);
    return { ...figures(texts, dump.fight ? dump.fight.enemies.length : 0),
      work: { median: median(work), p99: work[Math.floor(work.length * 0.99)] } };
  } finally {
    await browser.close();
  }
}

function desktopRun(state) {
  const dir = mkdtempSync(join(tmpdir(), 'dravo-dense-desktop-'));
  try {
    cpSync(state, dir, { recursive: true });
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', dravo, '--scene', '3', '--bot', '--bot-menus', 'again',
      '--seconds', String(seconds), '--data-dir', dir, '--dump', join(dir, 'dump.json')],
    { stdio: 'ignore', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    const texts = readdirSync(join(dir, 'replays')).map((n) => readFileSync(join(dir, 'replays', n), 'utf8'));
    const dump = JSON.parse(readFileSync(join(dir, 'dump.json'), 'utf8'));
    return figures(texts, dump.fight ? dump.fight.enemies.length : 0);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function report(name, results) {
  results.forEach((r, i) => console.log(`${name} run ${i + 1}: ${describe(r)}`));
  const m = (k) => median(results.map((r) => r[k]));
  const work = results[0].work ? `; the game's work in a frame: median ${median(results.map((r) => r.work.median)).toFixed(1)} ms, ` +
    `99th percentile ${median(results.map((r) => r.work.p99)).toFixed(1)} ms` : '';
  console.log(`${name} median of ${results.length}: ${m('fps').toFixed(1)} frames/s, 99th percentile frame ` +
    `${m('p99').toFixed(1)} ms, ${m('slow').toFixed(1)}% of frames over 20 ms${work}`);
}

const state = savedState();
const server = await serve(pageDir);
try {
  const url = `http://127.0.0.1:${server.address().port}/?env=DRAVO_ADS_FILL=0`;
  const inBrowser = [];
  for (let i = 0; i < runs; i++) inBrowser.push(await browserRun(url, state));
  report(`browser (CPU ${throttle}x slower, 844x390 at pixel ratio 3)`, inBrowser);
  if (existsSync(dravo) && existsSync('/usr/bin/xvfb-run')) {
    const onDesktop = [];
    for (let i = 0; i < runs; i++) onDesktop.push(desktopRun(state));
    report('desktop (window 1280x720 under Xvfb)', onDesktop);
  } else {
    console.log('desktop: skipped (needs build/bin/dravo and xvfb-run)');
  }
} finally {
  server.close();
  rmSync(state, { recursive: true, force: true });
}
