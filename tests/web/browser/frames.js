// Runs the frames program's page in Debian's Chromium and prints its lines, for comparison with
// the desktop's; fails unless the canvas shows the last frame the program reported.
//   node frames.js PAGE_URL
'use strict';
const puppeteer = require('puppeteer-core');

async function main() {
    const args = ['--disable-gpu'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    // Every call into the browser has a bound: one it does not answer fails, naming the call.
    const browser = await puppeteer.launch({executablePath: '/usr/lib/chromium/chromium', headless: true, args, protocolTimeout: 30000});
    const page = await browser.newPage();
    const lines = [];
    let done;
    const finished = new Promise((resolve) => { done = resolve; });
    page.on('console', (m) => {
        lines.push(m.text());
        if (m.text().startsWith('frames: done')) done();
    });
    page.on('pageerror', (e) => { lines.push(`uncaught: ${e.message}`); done(); });
    await page.goto(process.argv[2], {waitUntil: 'domcontentloaded'});
    // At most a minute; the timer does not keep node running after the end.
    const doneInTime = await Promise.race([finished.then(() => true),
        new Promise((resolve) => setTimeout(() => resolve(false), 60000).unref())]);
    if (!doneInTime) {
        await browser.close();
        for (const line of lines) console.log(line);
        console.error('frames: the page did not report "frames: done" within 60 s');
        process.exit(1);
    }
    // The canvas, checksummed as the program checksums the display.
    const canvasSum = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let h = 2166136261;
        for (let k = 0; k < d.length; k += 4)
            for (let j = 0; j < 3; j++) h = Math.imul(h ^ d[k + j], 16777619) >>> 0;
        return (h >>> 0).toString(16).padStart(8, '0');
    });
    await browser.close();
    for (const line of lines) console.log(line);
    const last = lines.filter((l) => l.startsWith('frame ')).pop() || '';
    if (!last.endsWith(` ${canvasSum}`)) {
        console.error(`frames: the canvas (${canvasSum}) is not the last frame reported (${last})`);
        process.exit(1);
    }
    console.error(`frames: the canvas shows the last frame, ${canvasSum}`);
}

main().catch((error) => { console.error(`frames: ${error.message}`); process.exit(1); });
