// Plays the browser build as a phone would, in the system's headless chromium at a phone's
// landscape viewport with touch: the page loads to the main menu, touches start survival and
// play it to the game over, the game-over popup leads back to the menu, and a reload keeps the
// souls and the settings, and a second tab is refused. Writes screenshots of the menu, a fight
// and the game over.
//
//   tests/web/run.sh    (builds the page first), or: node tests/web/play.mjs [PAGE_DIR] [SHOTS_DIR]
//     PAGE_DIR   the built page (default build-web/page)
//     SHOTS_DIR  where the screenshots go (default build-web/shots)
// Exits 0 when every step passed; says which step failed otherwise.
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchPhone, openGame, savedInt, tap, waitForLog, waitFrames } from './Phone.mjs';
import { serve } from './StaticServer.mjs';

const pageDir = resolve(process.argv[2] || 'build-web/page');
const shots = resolve(process.argv[3] || 'build-web/shots');
mkdirSync(shots, { recursive: true });

// Places on the 844x390 screen, in CSS pixels, as the game lays them out there.
const kSurvival = [422, 187];
const kGameOverMenu = [417, 318];
const kSettings = [814, 28];
const kSettingsSound = [519, 97];
const kSettingsResume = [422, 331];
const kLeftHalf = [120, 250];
const kRightHalf = [724, 250];

function step(name) { console.log('play: ' + name); }

async function playToGameOver(page) {
  const over = waitForLog(page, /analytics: GameOver/, 180_000);
  let done = false;
  over.then(() => { done = true; }, () => { done = true; });
  // Strikes to both sides in turn, as a player facing waves from both would.
  for (let i = 0; !done; i++) {
    await tap(page, ...(i % 2 ? kRightHalf : kLeftHalf));
    await new Promise((r) => setTimeout(r, 350));
    if (i === 6) await page.screenshot({ path: join(shots, 'fight.png') });
  }
  await over;
}

async function main() {
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/?env=DRAVO_ADS_FILL=0`;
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
  }
}

main().catch((e) => {
  console.error('play: FAILED: ' + (e && e.message ? e.message : e));
  process.exit(1);
});
