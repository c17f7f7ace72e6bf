// Plays the browser build as a phone would, in the system's headless chromium at a phone's
// landscape viewport with touch: the page loads to the main menu, touches start survival and
// play it to the game over, the game-over popup leads back to the menu, and a reload keeps the
// souls and the settings, and a second tab is refused; with the local game server the rankings
// button signs in and the run's score reaches the day's board. Writes screenshots of the menu, a
// fight, the game over and the leaderboards.
//
//   tests/web/run.sh    (builds the page first), or:
//   node tests/web/play.mjs [PAGE_DIR] [SHOTS_DIR] [GAMESERVER]
//     PAGE_DIR    the built page (default build-web/page)
//     SHOTS_DIR   where the screenshots go (default build-web/shots)
//     GAMESERVER  the desktop game server (default build/bin/dravo-gameserver)
// Exits 0 when every step passed; says which step failed otherwise.
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { dailyBoard, signIn, startGameServer } from './GameServer.mjs';
import { launchPhone, loggedLine, openGame, savedInt, tap, waitForLog, waitFrames } from './Phone.mjs';
import { serve } from './StaticServer.mjs';

const pageDir = resolve(process.argv[2] || 'build-web/page');
const shots = resolve(process.argv[3] || 'build-web/shots');
const gameServerBinary = resolve(process.argv[4] || 'build/bin/dravo-gameserver');
mkdirSync(shots, { recursive: true });

// Places on the 844x390 screen, in CSS pixels, as the game lays them out there.
const kSurvival = [422, 187];
const kGameOverMenu = [417, 318];
const kSettings = [814, 28];
const kSettingsSound = [519, 97];
const kSettingsResume = [422, 331];
const kGameOverRankings = [632, 319];
const kRewardOk = [422, 282];
const kLeftHalf = [120, 250];
const kRightHalf = [724, 250];

function step(name) { console.log('play: ' + name); }

const gameOver = (page) => waitForLog(page, /analytics: GameOver/, 180_000);

// `over`: the wait for the game over, when it began before this run's first tap.
async function playToGameOver(page, shot = 'fight.png', over = gameOver(page)) {
  let done = false;
  over.then(() => { done = true; }, () => { done = true; });
  // Strikes to both sides in turn, as a player facing waves from both would.
  for (let i = 0; !done; i++) {
    await tap(page, ...(i % 2 ? kRightHalf : kLeftHalf));
    await new Promise((r) => setTimeout(r, 350));
    if (i === 6 && shot) await page.screenshot({ path: join(shots, shot) });
  }
  await over;
}

// A game over now and then brings a lucky reward's popup over the game-over popup: its OK closes it.
async function closeLuckyReward(page) {
  if (!(await page.evaluate(() => Module.ccall('dravo_shown', 'number', ['string'], ['SurvivalUI/GotRewardPopup/OkButton'])))) return;
  await tap(page, ...kRewardOk);
  await waitFrames(page, 30);
}

// A survival run from the main menu that scores: the first strikes go where an enemy is in
// reach, as a player's would, then blind ones to both sides until the fighter falls.
async function playScoringRun(page) {
  const over = gameOver(page);
  let fell = false;
  over.then(() => { fell = true; }, () => {});
  await tap(page, ...kSurvival);
  const side = () => page.evaluate(() => Module.ccall('dravo_fight_side', 'number', [], []));
  for (let aimed = 0, deadline = Date.now() + 60_000; aimed < 8 && !fell && Date.now() < deadline;) {
    const s = await side();
    if (s === 0) { await waitFrames(page, 3); continue; }
    await tap(page, ...(s > 0 ? kRightHalf : kLeftHalf));
    aimed++;
  }
  await (fell ? over : playToGameOver(page, null, over));
}

// From the main menu: a run played signed out, and the game-over popup's rankings button signs in
// and posts its score, which is then on the day's board as any player reads it. Scores may
// instead wait for a check of the run before they are ranked: the game saying so passes too.
async function rankingsShowTheScore(page, gameServer) {
  await playScoringRun(page);
  const score = await page.evaluate(() => Module.ccall('dravo_best_score', 'number', [], []));
  if (score <= 0) throw new Error(`the run left no score to post (best ${score})`);
  await waitFrames(page, 90);  // the popup's entrance
  await closeLuckyReward(page);
  const signedIn = waitForLog(page, /signed in to .* as player \S+/, 30_000);
  await tap(page, ...kGameOverRankings);
  const playerId = /as player (\S+)/.exec(await signedIn)[1];
  const reader = await signIn(gameServer.url, 'board reader');
  // The score is placed once the verifier beside the server has played the page's run.
  let entry;
  for (const deadline = Date.now() + 30_000; !entry;) {
    entry = (await dailyBoard(gameServer.url, reader)).find((e) => e.playerId === playerId);
    if (!entry && Date.now() > deadline) throw new Error(`score ${score} of player ${playerId} is not on the day's board`);
    if (!entry) await waitFrames(page, 10);
  }
  await waitFrames(page, 60);  // the list's entrance
  await page.screenshot({ path: join(shots, 'leaderboards.png') });
  if (Number(entry.dailyHighScore) !== score)
    throw new Error(`the day's board has ${entry.dailyHighScore} for the player, not the run's ${score}`);
  console.log(`play: score ${score} is on the day's board`);
}

async function main() {
  const server = await serve(pageDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const gameServer = await startGameServer(gameServerBinary, origin);
  const url = `${origin}/?env=DRAVO_ADS_FILL=0&server=${encodeURIComponent(gameServer.url)}`;
  const browser = await launchPhone();
  try {
    const page = await browser.newPage();
    step('the page loads to the main menu');
    await openGame(page, url);
    await waitFrames(page, 30);
    await page.screenshot({ path: join(shots, 'menu.png') });

    step('touches start survival and play to the game over');
    await tap(page, ...kSurvival);
    await playToGameOver(page);
    await waitFrames(page, 90);  // the popup's entrance
    await closeLuckyReward(page);
    await page.screenshot({ path: join(shots, 'game-over.png') });

    step('the game-over popup leads back to the menu');
    await tap(page, ...kGameOverMenu);
    await waitFrames(page, 60);
    await page.screenshot({ path: join(shots, 'menu-after.png') });
    const souls = await savedInt(page, 'souls', true);
    if (souls < 0) throw new Error('no souls balance was saved');

    step('the settings turn the sound off');
    await tap(page, ...kSettings);
    await waitFrames(page, 30);
    await tap(page, ...kSettingsSound);
    await waitFrames(page, 10);
    await page.screenshot({ path: join(shots, 'settings.png') });
    if ((await savedInt(page, 'soundOn', false)) !== 0) throw new Error('the sound switch saved no "off" (see settings.png)');
    await tap(page, ...kSettingsResume);
    await waitFrames(page, 10);

    step('a reload keeps the souls and the settings');
    // Written through to the browser's storage before the page goes.
    await page.waitForFunction(() => !window.dravo.unsaved(), { timeout: 20_000 });
    await openGame(page, url, { reload: true });
    await waitFrames(page, 30);
    await page.screenshot({ path: join(shots, 'menu-reloaded.png') });
    const soulsReloaded = await savedInt(page, 'souls', true);
    if (soulsReloaded !== souls) throw new Error(`the reload brought back ${soulsReloaded} souls, not ${souls}`);
    if ((await savedInt(page, 'soundOn', false)) !== 0) throw new Error('the reload turned the sound back on');

    step('the rankings button signs in and the score is on the day\'s board');
    await rankingsShowTheScore(page, gameServer);
    step('a second tab on the same storage is refused');
    const second = await page.browser().newPage();
    await second.goto(url);
    await second.waitForFunction(() => /another tab/.test(document.getElementById('status').textContent), { timeout: 20_000 });
    if ((await second.evaluate(() => window.dravo.frames)) !== 0) throw new Error('the second tab started the game');
    await second.close();
    step('passed');
  } finally {
    await browser.close();
    server.close();
    await gameServer.stop();
  }
}

main().catch((e) => {
  console.error('play: FAILED: ' + (e && e.message ? e.message : e));
  process.exit(1);
});
