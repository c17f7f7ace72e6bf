// Start-up of the browser build in headless chromium at the phone's viewport: time from
// navigation to the game's first frame, and the bytes the page downloads as a web host sends
// them (gzip). Medians of several cold starts, each in a fresh profile.
//   node bench/web/startup.mjs [PAGE_DIR] [RUNS]
import { resolve } from 'node:path';
import { launchPhone, openGame } from '../../tests/web/Phone.mjs';
import { serve } from '../../tests/web/StaticServer.mjs';

const pageDir = resolve(process.argv[2] || 'build-web/page');
const runs = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function once(url) {
  const browser = await launchPhone();
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await openGame(page, url);
    const firstFrameMs = await page.evaluate('window.dravo.firstFrameMs');
    return { firstFrameMs, bytes };
  } finally {
    await browser.close();
  }
}

const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/?env=DRAVO_ADS_FILL=0`;
const results = [];
for (let i = 0; i < runs; i++) results.push(await once(url));
server.close();
const ms = results.map((r) => r.firstFrameMs), mb = results.map((r) => r.bytes / 1e6);
console.log(`first frame after navigation: median ${median(ms).toFixed(0)} ms (runs: ${ms.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`download, gzip: median ${median(mb).toFixed(2)} MB`);
