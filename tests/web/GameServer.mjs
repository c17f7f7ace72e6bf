// The game server for the browser tests: on a free port of 127.0.0.1 with a throw-away SQLite
// database, answering the page's cross-origin checks, and a player of the test's own to read the
// boards with.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

// Starts `binary` and resolves once it says where it listens; rejects with its output when it
// ends or stays silent for `timeoutMs`. Pair with stop().
export function startGameServer(binary, pageOrigin, timeoutMs = 15_000) {
  const dir = mkdtempSync(join(tmpdir(), 'dravo-web-gameserver-'));
  const db = `sqlite:${join(dir, 'game.sqlite')}`;
  const child = spawn(binary, ['--listen', '127.0.0.1:0', '--db', db, '--cors-origins', pageOrigin],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  // Scores reach the boards once a verifier has played their runs: one beside the server, on its
  // database, started once the server has made the tables.
  let verifier = null;
  const startVerifier = () => {
    verifier = spawn(join(dirname(binary), 'dravo-verifier'), ['--db', db], { stdio: ['ignore', 'ignore', 'inherit'] });
  };
  let output = '';
  const end = (process) => new Promise((resolve) => {
    if (!process || process.exitCode !== null || process.signalCode !== null) return resolve();
    process.once('exit', resolve);
    process.kill('SIGTERM');
  });
  const stop = () => end(verifier).then(() => end(child)).then(() => rmSync(dir, { recursive: true, force: true }));
  return new Promise((resolve, reject) => {
    let listening = false;
    const fail = (why) => {
      if (listening) return;
      clearTimeout(timer);
      stop().then(() => reject(new Error(`the game server ${why}: ${output.trim()}`)));
    };
    const timer = setTimeout(() => fail(`did not say where it listens within ${timeoutMs} ms`), timeoutMs);
    // Read to the end, so that a talkative server never blocks on a full pipe; the tail is kept
    // to say why it failed.
    const read = (chunk) => {
      output = (output + chunk).slice(-8192);
      const at = !listening && /listening on 127\.0\.0\.1:(\d+)/.exec(output);
      if (!at) return;
      listening = true;
      clearTimeout(timer);
      startVerifier();
      resolve({ url: `http://127.0.0.1:${at[1]}`, stop });
    };
    child.stdout.setEncoding('utf8').on('data', read);
    child.stderr.setEncoding('utf8').on('data', read);
    child.once('exit', (code) => fail(`ended (${code})`));
    child.once('error', (e) => fail(`cannot start (${e.message})`));
  });
}

// Signs a player of the test's own in, to read the boards as any player sees them.
export async function signIn(serverUrl, name) {
  const body = new URLSearchParams({ device: randomBytes(24).toString('hex'), name });
  const answer = await fetch(`${serverUrl}/signin`, { method: 'POST', body });
  if (!answer.ok) throw new Error(`sign-in to the game server: ${answer.status} ${await answer.text()}`);
  return answer.json();
}

// The day's survival board around `player` (a signIn answer): entries with playerId, playerName
// and dailyHighScore.
export async function dailyBoard(serverUrl, player) {
  const answer = await fetch(`${serverUrl}/getDailyLeaderboardData.php?playerId=${encodeURIComponent(player.playerId)}`,
    { headers: { Authorization: `Bearer ${player.token}` } });
  if (!answer.ok) throw new Error(`the daily board: ${answer.status} ${await answer.text()}`);
  return answer.json();
}
