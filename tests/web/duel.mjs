// A browser player duels a desktop one: the game server, the room service and the matchmaker
// run on free ports of 127.0.0.1 (the last two taking the page's WebSocket connections), a
// headless desktop game with the duel bot searches over UDP, and the page, at a phone's viewport
// with touch, taps the duel button, fights, and reaches the results, which both games agree on.
// The page's link to the room service runs through a relay that cuts it once the fight begins,
// as a phone changing networks would: the page takes its held seat back and plays on. Writes
// screenshots of the fight and the results.
//
//   tests/web/run.sh    (builds both first), or: node tests/web/duel.mjs [PAGE_DIR] [SHOTS_DIR] [BIN_DIR]
//     PAGE_DIR   the built page (default build-web/page)
//     SHOTS_DIR  where the screenshots go (default build-web/shots)
//     BIN_DIR    the desktop build's programs (default build/bin)
// Exits 0 when every step passed; says which step failed otherwise.
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchPhone, openGame, tap, waitForLog, waitFrames } from './Phone.mjs';
import { serve } from './StaticServer.mjs';

const pageDir = resolve(process.argv[2] || 'build-web/page');
const shots = resolve(process.argv[3] || 'build-web/shots');
const bin = resolve(process.argv[4] || 'build/bin');
mkdirSync(shots, { recursive: true });

// Places on the 844x390 screen, in CSS pixels, as the game lays them out there.
const kDuel = [486, 286];
const kNameOk = [421, 254];
const kLeftHalf = [120, 250];
const kRightHalf = [724, 250];

function step(name) { console.log('duel: ' + name); }

const children = [];

// Starts a program and resolves with its output once a line matches `ready` (its match), or
// rejects when it ends first or stays silent too long.
function start(name, args, env, ready, timeoutMs = 20_000) {
  const child = spawn(join(bin, name), args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  child.output = '';
  return new Promise((resolvePromise, reject) => {
    const timer = setTimeout(() => reject(new Error(`${name} said nothing like ${ready} within ${timeoutMs} ms:\n${child.output}`)), timeoutMs);
    const take = (chunk) => {
      child.output += chunk;
      if (process.env.DRAVO_WEB_VERBOSE) process.stdout.write(`${name}: ${chunk}`);
      const match = ready && child.output.match(ready);
      if (match) { clearTimeout(timer); ready = null; resolvePromise({ child, match }); }
    };
    child.stdout.on('data', take);
    child.stderr.on('data', take);
    child.on('exit', (code) => { if (ready) { clearTimeout(timer); reject(new Error(`${name} ended (${code}):\n${child.output}`)); } });
  });
}

function ended(child) {
  return new Promise((resolvePromise) => {
    if (child.exitCode !== null) resolvePromise(child.exitCode);
    else child.on('exit', resolvePromise);
  });
}

// A TCP relay to `targetPort` on 127.0.0.1 whose cut() resets every connection it carries.
function relay(targetPort) {
  const sockets = new Set();
  const server = createServer((client) => {
    const upstream = connect(targetPort, '127.0.0.1');
    for (const s of [client, upstream]) {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
      s.on('error', () => {});
    }
    client.pipe(upstream);
    upstream.pipe(client);
  });
  server.cut = () => { for (const s of sockets) s.resetAndDestroy(); };
  return new Promise((resolvePromise) => server.listen(0, '127.0.0.1', () => resolvePromise(server)));
}

async function startServers(dir, origin) {
  const secrets = { room: randomBytes(32).toString('hex'), hook: randomBytes(32).toString('hex'), pairing: randomBytes(32).toString('hex') };
  const game = await start('dravo-gameserver', ['--listen', '127.0.0.1:0', '--db', `sqlite:${join(dir, 'game.sqlite')}`],
    { DRAVO_GAMESERVER_ROOM_SECRET: secrets.room, DRAVO_GAMESERVER_ROOM_HOOK_SECRET: secrets.hook,
      DRAVO_GAMESERVER_PAIRING_SECRET: secrets.pairing, DRAVO_GAMESERVER_CORS_ORIGINS: origin },
    /game server listening on 127\.0\.0\.1:(\d+)/);
  const gameUrl = `http://127.0.0.1:${game.match[1]}`;
  // Beside the game server, on its database, so that a run posted from either side is placed.
  await start('dravo-verifier', ['--db', `sqlite:${join(dir, 'game.sqlite')}`, '--id', 'beside-the-game-server'], {},
    /verifier \S+ plays runs of content version/);
  const rooms = await start('dravo-rooms', ['--listen', '127.0.0.1:0', '--websocket', '127.0.0.1:0', '--allowed-origins', origin,
    '--auth-url', gameUrl],
  { DRAVO_ROOMS_AUTH_SECRET: secrets.room, DRAVO_ROOMS_HOOK_SECRET: secrets.hook, DRAVO_ROOMS_PAIRING_SECRET: secrets.pairing },
  /room service listening on 127\.0\.0\.1:(\d+), WebSocket on 127\.0\.0\.1:(\d+)/);
  const matchmaker = await start('dravo-matchmaker', ['--listen', '127.0.0.1:0', '--websocket', '127.0.0.1:0', '--allowed-origins', origin],
    { DRAVO_MATCHMAKER_PAIRING_SECRET: secrets.pairing },
    /matchmaker listening on UDP 127\.0\.0\.1:(\d+).*WebSocket on 127\.0\.0\.1:(\d+)/);
  return {
    gameUrl,
    udp: { rooms: `127.0.0.1:${rooms.match[1]}`, matchmaker: `127.0.0.1:${matchmaker.match[1]}` },
    web: { rooms: `127.0.0.1:${rooms.match[2]}`, matchmaker: `127.0.0.1:${matchmaker.match[2]}` },
  };
}

// The desktop player: a headless game whose bot taps the duel button, fights a few waves and
// lets its fighter fall, over UDP.
async function startDesktopBot(dir, servers) {
  const data = join(dir, 'bot');
  const prefs = spawnSync(join(bin, 'dravo-prefs'), [data, 'name=Brun'], { encoding: 'utf8' });
  if (prefs.status !== 0) throw new Error('dravo-prefs failed: ' + prefs.stderr);
  const bot = start('dravo', ['--headless', '--bot', '--bot-menus', 'duel', '--seed', '12', '--seconds', '300',
    '--data-dir', data, '--dump', join(dir, 'bot.json')],
  { DRAVO_SERVER: servers.gameUrl, DRAVO_ROOMS: servers.udp.rooms, DRAVO_MATCHMAKER: servers.udp.matchmaker },
  /matchmaking: matched, entering room/, 120_000);
  return bot;
}

// Strikes to both sides for a while, then lets the fighter fall, as a player who tires would.
async function fight(page, strikes) {
  for (let i = 0; i < strikes; i++) {
    await tap(page, ...(i % 2 ? kRightHalf : kLeftHalf));
    await new Promise((r) => setTimeout(r, 450));
    if (i === 4) await page.screenshot({ path: join(shots, 'duel-fight.png') });
  }
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'dravo-web-duel-'));
  const pageServer = await serve(pageDir);
  const origin = `http://127.0.0.1:${pageServer.address().port}`;
  let browser, roomsRelay;
  try {
    for (const p of ['dravo', 'dravo-gameserver', 'dravo-verifier', 'dravo-rooms', 'dravo-matchmaker', 'dravo-prefs'])
      if (!existsSync(join(bin, p))) throw new Error(`no ${join(bin, p)}: build the desktop programs first`);
    step('the servers start: the game server with a verifier, the room service and the matchmaker with WebSocket ports');
    const servers = await startServers(dir, origin);
    roomsRelay = await relay(Number(servers.web.rooms.split(':')[1]));

    step('the page loads to the main menu');
    browser = await launchPhone();
    const page = await browser.newPage();
    const env = [`DRAVO_ROOMS=127.0.0.1:${roomsRelay.address().port}`, `DRAVO_MATCHMAKER=${servers.web.matchmaker}`, 'DRAVO_ADS_FILL=0'];
    await openGame(page, `${origin}/?server=${encodeURIComponent(servers.gameUrl)}&env=${env.join(',')}`);
    await waitFrames(page, 30);

    step('the desktop bot searches over UDP, the page taps the duel button and names its player');
    const bot = startDesktopBot(dir, servers);
    const matched = waitForLog(page, /matchmaking: matched, entering room/, 120_000);
    const begins = waitForLog(page, /duel: the fight begins/, 150_000);
    await tap(page, ...kDuel);
    await waitFrames(page, 30);
    await tap(page, ...kNameOk);
    await matched;
    await bot;

    step("both meet in the room and fight; the page's link is cut and it takes its seat back");
    await begins;
    const result = waitForLog(page, /duel: (won|lost|drawn) /, 240_000);
    const seatBack = waitForLog(page, /room service: the seat is back/, 60_000);
    roomsRelay.cut();
    await fight(page, 30);
    await seatBack;

    step('the duel ends on the results');
    const line = await result;
    await waitFrames(page, 120);  // the results' entrance
    await page.screenshot({ path: join(shots, 'duel-results.png') });
    const botChild = children.find((c) => c.spawnargs.includes('--bot-menus'));
    const botLog = () => botChild.output;
    const deadline = Date.now() + 240_000;
    while (!/duel: (won|lost|drawn) /.test(botLog()) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
    const botLine = (botLog().match(/duel: (won|lost|drawn) [^\n]*/) || [])[0];
    if (!botLine) throw new Error('the desktop bot never reached its results:\n' + botLog().slice(-2000));
    const opposite = { won: 'lost', lost: 'won', drawn: 'drawn' };
    const pageOutcome = line.match(/duel: (won|lost|drawn)/)[1], botOutcome = botLine.match(/duel: (won|lost|drawn)/)[1];
    if (opposite[pageOutcome] !== botOutcome) throw new Error(`the page ${pageOutcome}, the bot ${botOutcome}: they disagree`);
    console.log(`duel: page: ${line}`);
    console.log(`duel: bot:  ${botLine}`);
    botChild.kill('SIGTERM');
    await ended(botChild);
    const dump = existsSync(join(dir, 'bot.json')) ? JSON.parse(readFileSync(join(dir, 'bot.json'), 'utf8')) : null;
    if (dump && dump.duel && dump.duel.players) console.log(`duel: bot's dump: ${JSON.stringify(dump.duel.players)}`);
    step('passed');
  } finally {
    if (browser) await browser.close();
    if (roomsRelay) { roomsRelay.cut(); roomsRelay.close(); }
    pageServer.close();
    for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
    await Promise.all(children.map(ended));
    rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('duel: FAILED: ' + (e && e.message ? e.message : e));
  process.exit(1);
});
