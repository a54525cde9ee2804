// The page's figures in headless Chromium, one "name: value" a line: the time from navigation
// to the title, and the main thread's busy time per second of play (DevTools' TaskDuration),
// over three stretches of PLAY_MS after an attempt has started.
//   node bench/page_metrics.js URL   (bench/page-metrics serves the page and runs this)
'use strict';
const puppeteer = require('puppeteer-core');

const CHROMIUM = '/usr/lib/chromium/chromium';
const SETTLE_MS = 1500;
const PLAY_MS = 4000;
const STRETCHES = 3;

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

async function main(url) {
    const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true,
                                            args: ['--no-sandbox']});
    try {
        const page = await browser.newPage();
        await page.setViewport({width: 1280, height: 1000});
        await page.goto(url, {waitUntil: 'load'});
        // The page writes its title's instructions once the game has drawn the title.
        await page.waitForFunction(
            () => /starts a game/.test(document.getElementById('status').textContent),
            {timeout: 30000});
        const title = await page.evaluate(() => window.titleShownAt || performance.now());
        console.log(`page_title_ms: ${Math.round(title)}`);
        await page.keyboard.press('Enter');
        await sleep(SETTLE_MS);
        const busy = [];
        for (let k = 0; k < STRETCHES; ++k) {
            const a = await page.metrics();
            await sleep(PLAY_MS);
            const b = await page.metrics();
            busy.push((b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp) * 1000);
        }
        busy.sort((x, y) => x - y);
        console.log(`page_main_thread_ms_per_s: ${busy[Math.floor(STRETCHES / 2)].toFixed(1)}`);
    } finally {
        await browser.close();
    }
}

main(process.argv[2]).catch((error) => {
    console.error(`page_metrics: ${error.message}`);
    process.exit(1);
});
