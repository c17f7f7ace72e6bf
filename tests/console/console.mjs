// The operator's console in the system's headless chromium, as an operator uses it: a wrong
// password refused, signing in, finding a player, banning them and seeing their score leave the
// board, a duel's recomputed rating with the faulty settlement marked, and a change whose form
// token was taken out refused. Writes a screenshot of every page.
//
//   tests/console/run.sh [BUILD_DIR]   or: node tests/console/console.mjs BIN_DIR SHOTS_DIR
//     BIN_DIR    where dravo-gameserver and console_fixture are (default build/bin)
//     SHOTS_DIR  where the screenshots go (default build/console-shots)
// Exits 0 when every step passed; says which step failed otherwise.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

const bin = resolve(process.argv[2] || 'build/bin');
const shots = resolve(process.argv[3] || 'build/console-shots');
mkdirSync(shots, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'dravo-console-'));
const db = 'sqlite:' + join(work, 'game.sqlite');
const password = 'a long operator password';

function step(name) { console.log('console: ' + name); }
function check(ok, what) { if (!ok) throw new Error(what); }

// The game server on a free port, resolved once it says where it listens.
function startServer() {
  const server = spawn(join(bin, 'dravo-gameserver'), ['--listen', '127.0.0.1:0', '--db', db],
    { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, XDG_DATA_HOME: work } });
  return new Promise((resolvePort, reject) => {
    let log = '';
    const timer = setTimeout(() => reject(new Error('the server did not start in 20 s:\n' + log)), 20_000);
    server.stderr.on('data', (chunk) => {
      log += chunk;
      const m = /game server listening on 127\.0\.0\.1:(\d+)/.exec(log);
      if (m) { clearTimeout(timer); resolvePort({ server, port: Number(m[1]) }); }
    });
    server.on('exit', (code) => reject(new Error('the server exited with ' + code + ':\n' + log)));
  });
}

async function shot(page, name) { await page.screenshot({ path: join(shots, name + '.png'), fullPage: true }); }

async function texts(page, selector) { return page.$$eval(selector, (cells) => cells.map((c) => c.textContent.trim())); }

async function run(page, base, fixture) {
  const go = (path) => page.goto(base + path, { waitUntil: 'load' });

  step('an operator without a session lands on the sign-in');
  await go('/console/players');
  check(page.url() === base + '/console/signin', 'not sent to the sign-in: ' + page.url());
  await shot(page, 'signin');

  step('a wrong password is refused');
  await page.type('input[name=name]', 'ops');
  await page.type('input[name=password]', 'not the password');
  await Promise.all([page.waitForNavigation(), page.click('button')]);
  check(await page.$('#signin-error'), 'no error shown for a wrong password');
  await shot(page, 'signin-refused');

  step('the right password signs in');
  await page.type('input[name=name]', 'ops');
  await page.type('input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('button')]);
  check(page.url() === base + '/console/overview', 'not on the overview: ' + page.url());
  check((await page.cookies()).some((c) => c.name === 'dravo_console' && c.httpOnly && c.sameSite === 'Strict'),
    'the session cookie is not HttpOnly and SameSite=Strict');
  check(await page.evaluate(() => document.cookie) === '', 'the page script can read the session cookie');
  await shot(page, 'overview');

  step('the player leads today\'s board');
  await go('/console/boards?board=0');
  check((await texts(page, '#board td:nth-child(2)'))[0] === fixture.targetName, 'the player is not first on the board');
  await shot(page, 'board-daily');
  await page.click('.tabs + .tabs a:nth-child(2)');
  await page.waitForSelector('h2');
  await shot(page, 'board-closed');

  step('find the player by name');
  await go('/console/players');
  await page.type('#player-search', fixture.targetName);
  await Promise.all([page.waitForNavigation(), page.click('form.search button')]);
  await shot(page, 'players');
  await Promise.all([page.waitForNavigation(), page.click(`#players a[href*="${fixture.targetId}"]`)]);
  check(page.url().includes(fixture.targetId), 'the player page did not open');
  await shot(page, 'player');

  step('ban them');
  page.once('dialog', (dialog) => dialog.accept());
  await page.type('#ban input[name=reason]', 'scores no fight can reach');
  await Promise.all([page.waitForNavigation(), page.click('#ban button')]);
  check((await page.$eval('#ban-state', (e) => e.textContent)).includes('banned'), 'the player is not shown banned');
  await shot(page, 'player-banned');

  step('their score has left the board');
  await go('/console/boards?board=0');
  check(!(await texts(page, '#board td:nth-child(3)')).includes(fixture.targetId), 'the banned player is still on the board');
  await shot(page, 'board-after-ban');

  step('a change whose form token was taken out is refused');
  await go('/console/player?id=' + fixture.targetId);
  await page.$eval('#unban input[name=csrf]', (e) => e.remove());
  const refused = await Promise.all([page.waitForNavigation(), page.click('#unban button')]);
  check(refused[0].status() === 403, 'the change without a token answered ' + refused[0].status());
  await shot(page, 'change-refused');
  await go('/console/player?id=' + fixture.targetId);
  check((await page.$eval('#ban-state', (e) => e.textContent)).includes('banned'), 'the refused unban changed something');

  step('the duels show the recomputed rating and mark the faulty settlement');
  await go('/console/duels');
  await shot(page, 'duels');
  await go('/console/duels?room=' + fixture.wrongRoom);
  check(await page.$('tr.mismatch'), 'the faulty settlement is not marked');
  const recomputed = await texts(page, 'td.recomputed');
  check(recomputed[0].startsWith(fixture.wrongRecomputed + ' /'),
    `the recomputed mean is ${recomputed[0]}, not ${fixture.wrongRecomputed}`);
  await shot(page, 'duel-mismatch');

  step('the runs show what the verifiers found, and never a replay');
  await go('/console/runs');
  check((await texts(page, 'table.runs code.id')).length === 50, 'the Runs page does not show a full page of runs');
  check(await page.$('#next-page'), 'the Runs page has no next page');
  check((await texts(page, '#run-days td:nth-child(2)')).length >= 3, 'the days\' counts are missing');
  await shot(page, 'runs');
  await (await page.$('#run-days')).screenshot({ path: join(shots, 'run-days.png') });
  await go('/console/runs?status=rejected');
  const verdicts = await texts(page, 'table.runs td:nth-child(6)');
  check(verdicts.length > 0 && verdicts.every((v) => v === 'rejected'), 'the rejected filter shows ' + verdicts);
  const reasons = await texts(page, 'table.runs td.reason');
  check(reasons.length === verdicts.length && reasons.every((r) => r.includes(': ')), 'a rejected run shows no reason: ' + reasons);
  await shot(page, 'runs-rejected');
  await go('/console/player?id=' + fixture.targetId);
  check((await page.$eval('#inhuman-runs b', (e) => e.textContent)) === String(fixture.targetInhuman),
    'the player\'s marked runs are not counted');
  check(!(await page.content()).includes('REPLAY-BYTES'), 'a replay\'s bytes are on the page');
  await (await page.$('table.runs')).screenshot({ path: join(shots, 'player-runs.png') });

  step('the remaining pages');
  for (const [path, name] of [['/console/promotions', 'promotions'], ['/console/events', 'events'],
    ['/console/audit', 'audit']]) {
    await go(path);
    await shot(page, name);
  }
  check((await texts(page, '#audit td:nth-child(3)')).includes('ban'), 'the ban is not in the audit table');
}

let browser, server;
let failed = false;
try {
  const fixture = JSON.parse(execFileSync(join(bin, 'console_fixture'), [db, password], { encoding: 'utf8' }));
  const started = await startServer();
  server = started.server;
  const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${join(work, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    defaultViewport: { width: 1280, height: 800 } });
  const page = await browser.newPage();
  page.setDefaultTimeout(15_000);
  page.on('pageerror', (error) => { failed = true; console.error('page error: ' + error.message); });
  await run(page, `http://127.0.0.1:${started.port}`, fixture);
  check(!failed, 'a page raised a script error');
  console.log('console: every step passed; screenshots in ' + shots);
} catch (error) {
  failed = true;
  console.error('console: FAILED: ' + error.message);
} finally {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true, maxRetries: 5 });
}
process.exit(failed ? 1 : 0);
