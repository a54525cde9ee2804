// Plays the game's page in Debian's Chromium, headless, with real key presses and a stand-in
// game pad, and checks what a player would see and hear, and how the canvas fits windows of
// several sizes on screens of several pixel ratios:
//   node check.js PAGE_URL OUT_DIR [OFFLINE_URL OFFLINE_DIR]
// It prints one line a check and exits with status 1 if any fails. OUT_DIR gets the page's
// screenshot (page.png) and the BMP that F2 downloaded. OFFLINE_DIR is a copy of the page,
// served at OFFLINE_URL, that the check plays offline and then builds anew with one asset
// changed (scripts/web-offline.sh).
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageUrl, outDir, offlineUrl, offlineDir] = process.argv.slice(2);
const CHROMIUM = '/usr/lib/chromium/chromium';
// Chromium's own notice that SDL 2's audio uses a ScriptProcessorNode, which the browser keeps
// but calls deprecated; SDL 2.26 has no other way to play sound in a page. Any other warning fails.
const KNOWN_NOTICES = [/^The ScriptProcessorNode is deprecated\. Use AudioWorkletNode instead\./];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's screen, in canvas pixels.
const CLOCK = {x: 548, y: 24, w: 92, h: 28};
const LEFT_TEXT = {x: 0, y: 24, w: 92, h: 28};
const CENTRE = {x: 92, y: 160, w: 456, h: 160};
const FIELD = {x: 92, y: 12, w: 456, h: 456};
const MESSAGE_COLOR = [250, 16, 0];
const PAUSE_COLOR = [0, 168, 224];
const SEED = 7;

let failures = 0;
function report(ok, what, detail) {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}: ${detail}`);
    if (!ok) failures++;
}

// Installed in the page before its own scripts: a copy of the canvas each animation frame, the
// clock's strip hashed to find when it changes, the banners counted, and each key event's fate.
function instrument(clock, centre, message, pause, seed) {
    // The game seeds its robots with the time in seconds at start-up: a fixed one, so that every
    // load plays the same robots (seed 7 lets the ball live through each check's seconds).
    const realNow = Date.now;
    Date.now = () => seed * 1000 + performance.now();
    Date.realNow = realNow;
    const q = {keys: [], clockChanges: [], titleAt: null, frames: 0, red: 0, blue: 0};
    q.visibility = [];
    window.__checks = q;
    document.addEventListener('visibilitychange',
        () => q.visibility.push({t: performance.now(), state: document.visibilityState}));
    window.addEventListener('keydown', (e) => {
        setTimeout(() => q.keys.push({code: e.code, prevented: e.defaultPrevented}), 0);
    });
    const copy = document.createElement('canvas');
    copy.width = 640;
    copy.height = 480;
    const ctx = copy.getContext('2d', {willReadFrequently: true});
    q.pixels = (x, y, w, h) => {
        ctx.drawImage(document.getElementById('canvas'), 0, 0);
        return ctx.getImageData(x, y, w, h).data;
    };
    const count = (data, rgb) => {
        let n = 0;
        for (let k = 0; k < data.length; k += 4)
            if (data[k] === rgb[0] && data[k + 1] === rgb[1] && data[k + 2] === rgb[2]) n++;
        return n;
    };
    let lastHash = null;
    const frame = () => {
        requestAnimationFrame(frame);
        const canvas = document.getElementById('canvas');
        // Until the game opens its screen, and after it has closed it, there is nothing to read.
        if (!canvas || canvas.width === 0 || canvas.height === 0) return;
        q.frames++;
        const c = q.pixels(centre.x, centre.y, centre.w, centre.h);
        q.red = count(c, message);
        q.blue = count(c, pause);
        if (q.titleAt === null && q.red > 200) q.titleAt = performance.now();
        const strip = q.pixels(clock.x, clock.y, clock.w, clock.h);
        let h = 2166136261;
        for (let k = 0; k < strip.length; k++) h = Math.imul(h ^ strip[k], 16777619);
        if (h !== lastHash) {
            lastHash = h;
            q.clockChanges.push({t: performance.now(), hash: h});
        }
    };
    requestAnimationFrame(frame);
}

// Installed in the page before its own scripts: a pad of the browser's standard layout
// (buttons[0] the south face button, [9] Start, [12] to [15] the d-pad up, down, left, right;
// axes[0] and [1] the left stick) behind navigator.getGamepads(), where SDL reads it at each
// frame. Like a browser, the page sees no pad until window.__pad.connect() announces it with
// 'gamepadconnected'; each change stamps the pad anew, as SDL skips a pad whose stamp stays.
function standInPad() {
    const button = (down) => ({pressed: down, touched: down, value: down ? 1 : 0});
    const pad = {
        id: 'Stand-in pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: 0, axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => button(false)),
    };
    let plugged = false;
    Object.defineProperty(Navigator.prototype, 'getGamepads', {
        configurable: true, value: () => [plugged ? pad : null, null, null, null],
    });
    const changed = () => { pad.timestamp = performance.now(); };
    window.__pad = {
        connect() {
            plugged = true;
            changed();
            const e = new Event('gamepadconnected');
            e.gamepad = pad;
            window.dispatchEvent(e);
        },
        press(k, down) { pad.buttons[k] = button(down); changed(); },
        tilt(axis, value) { pad.axes[axis] = value; changed(); },
    };
}
const PAD_SOUTH = 0;
const PAD_START = 9;
const PAD_DOWN = 13;
const PAD_RIGHT = 15;
const STICK_X = 0;
const STICK_Y = 1;

// Where the ball's picture is on the field: the first place every opaque pixel of ball.png
// matches, or null.
async function findBall(page) {
    return page.evaluate(async (field) => {
        const img = new Image();
        img.src = 'ball.png';
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const cx = c.getContext('2d', {willReadFrequently: true});
        cx.drawImage(img, 0, 0);
        const t = cx.getImageData(0, 0, img.width, img.height).data;
        const opaque = [];
        for (let k = 0; k < t.length; k += 4)
            if (!(t[k] === 252 && t[k + 1] === 252 && t[k + 2] === 252))
                opaque.push([(k / 4) % img.width, Math.floor(k / 4 / img.width), t[k], t[k + 1], t[k + 2]]);
        const d = window.__checks.pixels(0, 0, 640, 480);
        for (let y = field.y; y + img.height <= field.y + field.h; y++)
            for (let x = field.x; x + img.width <= field.x + field.w; x++) {
                let all = true;
                for (const [ox, oy, r, g, b] of opaque) {
                    const k = ((y + oy) * 640 + x + ox) * 4;
                    if (d[k] !== r || d[k + 1] !== g || d[k + 2] !== b) { all = false; break; }
                }
                if (all) return {x, y};
            }
        return null;
    }, FIELD);
}

const state = (page) => page.evaluate(() => ({
    red: window.__checks.red, blue: window.__checks.blue, frames: window.__checks.frames,
    changes: window.__checks.clockChanges.length,
}));

async function waitUntil(page, what, test, ms) {
    const deadline = Date.now() + ms;
    for (;;) {
        const s = await state(page);
        if (test(s)) return s;
        if (Date.now() > deadline) throw new Error(`${what} did not happen within ${ms} ms`);
        await sleep(20);
    }
}

// Holds the page's sound as a browser with a display does until the first key or click, and
// returns the sound's state.
const holdSound = (page) => page.evaluate(async () => {
    await Module.SDL2.audioContext.suspend();
    return Module.SDL2.audioContext.state;
});
// The samples SDL hands the browser, counted from now on, and how loud they were.
const countSound = (page) => page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const own = node.onaudioprocess;
    window.__sound = {buffers: 0, peak: 0};
    node.onaudioprocess = (e) => {
        own(e);
        window.__sound.buffers++;
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
            for (const v of e.outputBuffer.getChannelData(c))
                window.__sound.peak = Math.max(window.__sound.peak, Math.abs(v));
    };
});
const soundNow = (page) => page.evaluate(() => ({state: Module.SDL2.audioContext.state, ...window.__sound}));
const soundRuns = (before, sound) =>
    before === 'suspended' && sound.state === 'running' && sound.buffers > 10 && sound.peak > 0.01;
// Waits for the page's next n animation frames.
const animationFrames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
    const frame = () => (--count > 0 ? requestAnimationFrame(frame) : resolve());
    requestAnimationFrame(frame);
}), n);
const ballsApart = (a, b) => (a && b ? Math.abs(a.x - b.x) + Math.abs(a.y - b.y) : 0);

const clockChanges = (page) => page.evaluate(() => window.__checks.clockChanges.map((c) => c.t));
const now = (page) => page.evaluate(() => performance.now());

// press: a key's name, or a function that presses something else.
async function startLevel(page, press) {
    if (typeof press === 'function') await press();
    else await page.keyboard.press(press);
    await waitUntil(page, 'the level', (s) => s.red === 0 && s.blue === 0, 2000);
    const leftText = await page.evaluate((r) => {
        const d = window.__checks.pixels(r.x, r.y, r.w, r.h);
        let n = 0;
        for (let k = 0; k < d.length; k += 4) if (d[k] === 250 && d[k + 1] === 16 && d[k + 2] === 0) n++;
        return n;
    }, LEFT_TEXT);
    return leftText;
}

// The BMP's pixels as RGB, top row first; null when it is no 640x480 BMP of 24 or 32 bits.
function readBmp(file) {
    const b = fs.readFileSync(file);
    if (b.toString('latin1', 0, 2) !== 'BM') return null;
    const offset = b.readUInt32LE(10), w = b.readInt32LE(18), h = b.readInt32LE(22);
    const bpp = b.readUInt16LE(28);
    if (w !== 640 || Math.abs(h) !== 480 || (bpp !== 24 && bpp !== 32)) return null;
    const stride = Math.ceil((w * bpp) / 32) * 4;
    const rgb = Buffer.alloc(w * 480 * 3);
    for (let y = 0; y < 480; y++) {
        const row = h > 0 ? 479 - y : y;
        for (let x = 0; x < w; x++) {
            const k = offset + row * stride + x * (bpp / 8);
            rgb[(y * w + x) * 3] = b[k + 2];
            rgb[(y * w + x) * 3 + 1] = b[k + 1];
            rgb[(y * w + x) * 3 + 2] = b[k];
        }
    }
    return rgb;
}

// Damaged files served in place of the page's own, each in a load of its own: the page must
// show why the game cannot go on, never its starting text, and leave nothing unhandled.
// A missing file the page's fetch meets; the others the game itself reads.
const DAMAGED = [
    {what: 'a missing picture', file: 'floor.png', missing: true},
    {what: 'half a picture', file: 'ball.png', named: true, damage: (b) => b.subarray(0, b.length >> 1)},
    {what: 'an empty sound', file: 'robot.wav', named: true, damage: () => Buffer.alloc(0)},
    {what: 'a font of random bytes', file: 'font.ttf', damage: (b) => randomBytes(b.length)},
    {what: 'empty music', file: 'repbeat.it', damage: () => Buffer.alloc(0)},
    {what: 'a picture too large for the page\'s memory', file: 'wall.png', named: true, damage: () => hugePng()},
];

// The same bytes on every run.
function randomBytes(n) {
    const b = Buffer.alloc(n);
    let x = 12345;
    for (let k = 0; k < n; k++) {
        x = (Math.imul(x, 1103515245) + 12345) >>> 0;
        b[k] = x >>> 24;
    }
    return b;
}

// A whole, valid grey PNG of 16000x16000 pixels: its 4-byte pixels in the display's format
// and the game's list of them do not both fit in the page's 2 GB.
function hugePng() {
    const zlib = require('zlib');
    const side = 16000;
    const crcTable = [];
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable.push(c >>> 0);
    }
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const v of bytes) c = crcTable[(c ^ v) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, data) => {
        const head = Buffer.alloc(8);
        head.writeUInt32BE(data.length, 0);
        head.write(type, 4, 'latin1');
        const tail = Buffer.alloc(4);
        tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
        return Buffer.concat([head, data, tail]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(side, 0);
    header.writeUInt32BE(side, 4);
    header[8] = 8; // bits, grey, no interlace
    const rows = Buffer.alloc((side + 1) * side); // every row filter 0, every pixel black
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

async function checkDamaged(browser, c) {
    const page = await browser.newPage();
    const errors = [];
    const uncaught = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => uncaught.push(e.message));
    let original = null;
    // The damaged files come from the server, as at a first visit: the page's worker would
    // serve the whole build it keeps from the earlier loads.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        if (!request.url().endsWith('/' + c.file)) {
            request.continue();
            return;
        }
        if (c.missing) {
            request.respond({status: 404, contentType: 'text/plain', body: 'gone'});
            return;
        }
        fetch(request.url()).then((r) => r.arrayBuffer()).then((bytes) => {
            original = Buffer.from(bytes);
            request.respond({status: 200, contentType: 'application/octet-stream', body: c.damage(original)});
        });
    });
    await page.goto(pageUrl);
    const status = () => page.evaluate(() => document.getElementById('status').textContent);
    const deadline = Date.now() + 20000;
    while (/^Loading/.test(await status()) && Date.now() < deadline) await sleep(50);
    // What start-up does after the failure has happened by now.
    await sleep(500);
    const shown = await status();
    await page.close();
    const fatal = c.missing ? `The game could not load: ${c.file}: 404`
        : errors.map((e) => 'The game has stopped: ' + e).find((e) => e === shown);
    // A picture's and a sound's messages name the file; SDL's font and music loaders do not.
    const names = !c.named || shown.includes(c.file);
    report(shown === fatal && names && !/starts a game/.test(shown) && uncaught.length === 0,
        `${c.what} shows the game's message on the page`,
        `"${shown}"${fatal ? '' : `; the console had ${JSON.stringify(errors)}`}` +
        (uncaught.length ? `; uncaught: ${uncaught.join(' | ')}` : ''));
}

// A pad plays as the keys do, in loads of its own with the stand-in pad: its south button
// starts level 1 from the title and starts the sound, its d-pad and its left stick steer the
// ball as the arrows do (against idleBall, where the ball is after 3 s with nothing held), the
// south button pauses and resumes, Start quits the level to the title and on the title ends
// the game.
async function checkPad(page, idleBall) {
    await page.evaluateOnNewDocument(standInPad);
    // SDL reads the pad once a frame, so a release is held for a few frames before the next
    // press, as it would be: within one frame SDL would see neither.
    const padPress = async (k, ms) => {
        await page.evaluate((b) => window.__pad.press(b, true), k);
        await sleep(ms);
        await page.evaluate((b) => window.__pad.press(b, false), k);
        await animationFrames(page, 3);
    };
    const padTilt = async (axis, ms) => {
        await page.evaluate((a) => window.__pad.tilt(a, 1), axis);
        await sleep(ms);
        await page.evaluate((a) => window.__pad.tilt(a, 0), axis);
        await animationFrames(page, 3);
    };
    const south = () => padPress(PAD_SOUTH, 100);
    const nothing = async () => {};
    // Down, then right, as the arrow keys steer; the ball's place 3 s after the start. SDL
    // 2.26's joystick in a browser gives an axis no starting value when it opens the pad, and
    // SDL takes the first value it then hears for the axis's centre: the first push of each
    // axis is lost, so the stick is pushed once each way on the title, where it does nothing.
    const steer = [
        {what: 'the d-pad', settle: nothing,
            move: async () => { await padPress(PAD_DOWN, 400); await padPress(PAD_RIGHT, 400); }},
        {what: 'the left stick', settle: async () => { await padTilt(STICK_Y, 100); await padTilt(STICK_X, 100); },
            move: async () => { await padTilt(STICK_Y, 400); await padTilt(STICK_X, 400); }},
    ];
    for (const [k, way] of steer.entries()) {
        await page.goto(pageUrl);
        await waitUntil(page, 'the title', (s) => s.red > 200, 10000);
        const soundBefore = await holdSound(page);
        await countSound(page);
        // The game opens the pad at its next frame, taking what it holds then as its starting
        // state: the press comes a few frames later, as a player's would.
        await page.evaluate(() => window.__pad.connect());
        await animationFrames(page, 5);
        await way.settle();
        const leftText = await startLevel(page, south);
        const started = await now(page);
        if (k === 0)
            report(leftText > 30, 'the pad\'s A starts level 1',
                `the banner went, the left panel shows its text (${leftText} text pixels)`);
        await way.move();
        if (k === 0) {
            await sleep(started + 1500 - (await now(page)));
            const sound = await soundNow(page);
            report(soundRuns(soundBefore, sound), 'sound runs after the pad\'s first press and is not silent',
                `audio ${soundBefore} before the press, ${sound.state} after; ${sound.buffers} buffers mixed, peak ${sound.peak.toFixed(3)}`);
        }
        await sleep(started + 3000 - (await now(page)));
        const ball = await findBall(page);
        const apart = ballsApart(idleBall, ball);
        report(apart >= 24, `${way.what} steers the ball`,
            `after 3 s at ${JSON.stringify(ball)} with it, ${JSON.stringify(idleBall)} without: ${apart} px apart`);
    }

    await south();
    const paused = await waitUntil(page, 'the pause banner after the pad\'s A', (s) => s.blue > 100, 1000);
    await south();
    const resumed = await waitUntil(page, 'the end of the pause after the pad\'s A', (s) => s.blue === 0, 1000);
    report(paused.blue > 100 && resumed.blue === 0, 'the pad\'s A pauses and resumes',
        `${paused.blue} pause banner pixels, then ${resumed.blue}`);
    await padPress(PAD_START, 100);
    const title = await waitUntil(page, 'the title after the pad\'s Start', (s) => s.red > 200, 2000);
    await padPress(PAD_START, 100);
    await sleep(300);
    const ended = await page.evaluate(() => document.getElementById('status').textContent);
    report(title.red > 200 && /ended/.test(ended), 'the pad\'s Start quits the level, and on the title ends the game',
        `${title.red} title pixels after the first press; then the page says "${ended}"`);
}

// The pixels of a PNG of 8-bit RGB or RGBA, not interlaced, as {width, height, rgba}; null for
// any other.
function readPng(bytes) {
    const zlib = require('zlib');
    if (bytes.toString('latin1', 1, 4) !== 'PNG') return null;
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = {2: 3, 6: 4}[body[9]] || 0;
            if (body[8] !== 8 || body[12] !== 0 || !channels) return null;
        } else if (type === 'IDAT') data.push(body);
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; x++) {
            const left = x >= channels ? rows[y * stride + x - channels] : 0;
            const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
            const corner = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
            const guess = left + up - corner;
            const near = Math.abs(guess - left) <= Math.abs(guess - up) && Math.abs(guess - left) <= Math.abs(guess - corner)
                ? left : Math.abs(guess - up) <= Math.abs(guess - corner) ? up : corner;
            const add = [0, left, up, (left + up) >> 1, near][filter];
            rows[y * stride + x] = (line[x] + add) & 255;
        }
    }
    const rgba = Buffer.alloc(width * height * 4, 255);
    for (let p = 0; p < width * height; p++)
        for (let c = 0; c < channels; c++) rgba[p * 4 + c] = rows[p * channels + c];
    return {width, height, rgba};
}

// The canvas on the stage beside the notes (225 CSS pixels wide) at a window's size in CSS
// pixels and the screen's pixels to a CSS pixel: times, the largest whole multiple of 640x480
// in the screen's pixels that fits, never smoothed; 0 where even 1 does not fit, and the
// canvas is then as large as fits at 4:3, smoothed. Each ratio is a browser's own, as a
// screen's is (Chromium's emulated ratio places the canvas on whole CSS pixels, as no screen
// does), in one load that refits as the window takes each size.
const FITS = [
    {width: 1600, height: 1000, ratio: 1, times: 2},
    {width: 1280, height: 800, ratio: 1, times: 1},
    {width: 500, height: 400, ratio: 1, times: 0},
    {width: 2560, height: 1600, ratio: 1, times: 3},
    {width: 1280, height: 800, ratio: 1.5, times: 2},
    {width: 800, height: 1200, ratio: 1.5, times: 1},
    {width: 1920, height: 1080, ratio: 1.25, times: 2},
    {width: 800, height: 1200, ratio: 2, times: 1},
    {width: 1600, height: 1000, ratio: 2, times: 4},
    {width: 430, height: 900, ratio: 3, times: 0},
];
const STAGE_COLOR = [0x10, 0x14, 0x18];

// Where the canvas is, in the screen's pixels, how it is drawn, and the stage around it.
const placed = (page) => page.evaluate(() => {
    const r = window.devicePixelRatio;
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    return {ratio: r, x: c.left * r, y: c.top * r, w: c.width * r, h: c.height * r,
        stageX: s.left * r, stageY: s.top * r, stageW: s.width * r, stageH: s.height * r,
        rendering: getComputedStyle(document.getElementById('canvas')).imageRendering};
});

// Where the screenshot's pixels over the canvas differ from the canvas's own, each a times x
// times block, or from the stage's colour in a ring of 2 pixels round it, on the stage: the
// first miss, or null. The game's frame must stand still from before the screenshot until
// after it.
async function screenMatches(page, at, times) {
    for (let attempt = 0; attempt < 3; attempt++) {
        const before = await page.evaluate(() => Array.from(window.__checks.pixels(0, 0, 640, 480)));
        // Page.captureScreenshot, in the screen's pixels.
        const shot = await page.screenshot({type: 'png'});
        const after = await page.evaluate(() => Array.from(window.__checks.pixels(0, 0, 640, 480)));
        if (before.some((v, k) => v !== after[k])) continue;
        const png = readPng(Buffer.from(shot));
        if (!png) return 'the screenshot is no PNG of 8-bit RGB or RGBA';
        const x0 = Math.round(at.x), y0 = Math.round(at.y);
        const top = Math.max(y0 - 2, Math.ceil(at.stageY)), bottom = Math.min(y0 + times * 480 + 2, Math.floor(at.stageY + at.stageH));
        const left = Math.max(x0 - 2, Math.ceil(at.stageX)), right = Math.min(x0 + times * 640 + 2, Math.floor(at.stageX + at.stageW));
        for (let y = top; y < bottom; y++)
            for (let x = left; x < right; x++) {
                const inside = x >= x0 && y >= y0 && x < x0 + times * 640 && y < y0 + times * 480;
                const k = inside ? (Math.floor((y - y0) / times) * 640 + Math.floor((x - x0) / times)) * 4 : -1;
                const want = inside ? before.slice(k, k + 3) : STAGE_COLOR;
                const s = (y * png.width + x) * 4;
                const got = [png.rgba[s], png.rgba[s + 1], png.rgba[s + 2]];
                if (got.some((v, c) => v !== want[c]))
                    return `the screen's pixel (${x}, ${y}) of a ${png.width}x${png.height} screenshot is ` +
                        `${got} where ${inside ? `the canvas's (${(x - x0) / times | 0}, ${(y - y0) / times | 0})` : 'the stage'} is ${want}`;
            }
        return null;
    }
    return 'the game\'s frame changed during each of 3 screenshots';
}

// The rows of FITS at one ratio, in a browser of that ratio, with the game paused; watch takes
// the page's console.
async function checkFits(ratio, watch) {
    const browser = await launchChromium([`--force-device-scale-factor=${ratio}`], {defaultViewport: null});
    const page = await browser.newPage();
    watch(page);
    const cdp = await page.createCDPSession();
    // The window's size in CSS pixels; the screen's ratio stays.
    const resize = (f) => cdp.send('Emulation.setDeviceMetricsOverride',
        {width: f.width, height: f.height, deviceScaleFactor: 0, mobile: false});
    const rows = FITS.filter((f) => f.ratio === ratio);
    await page.evaluateOnNewDocument(instrument, CLOCK, CENTRE, MESSAGE_COLOR, PAUSE_COLOR, SEED);
    await resize(rows[0]);
    await page.goto(pageUrl);
    await waitUntil(page, 'the title', (s) => s.red > 200, 10000);
    await startLevel(page, 'Enter');
    await page.keyboard.press('Space');
    await waitUntil(page, 'the pause banner', (s) => s.blue > 100, 1000);
    for (const f of rows) {
        await resize(f);
        await animationFrames(page, 4);
        const at = await placed(page);
        const round = (v) => Math.round(v * 100) / 100;
        const gaps = [at.x - at.stageX, at.stageX + at.stageW - at.x - at.w, at.y - at.stageY, at.stageY + at.stageH - at.y - at.h];
        // An odd pixel left over goes to one side.
        const centred = Math.abs(gaps[0] - gaps[1]) <= 1.1 && Math.abs(gaps[2] - gaps[3]) <= 1.1;
        const near = (a, b) => Math.abs(a - b) < 0.05;
        let fits;
        let what;
        if (f.times >= 1) {
            // The largest: one more does not fit the stage.
            const largest = (f.times + 1) * 640 > at.stageW || (f.times + 1) * 480 > at.stageH;
            fits = largest && near(at.w, f.times * 640) && near(at.h, f.times * 480) &&
                near(at.x, Math.round(at.x)) && near(at.y, Math.round(at.y)) && at.rendering === 'pixelated';
            what = `${f.times}x in the screen's pixels, never smoothed`;
        } else {
            const filled = Math.abs(at.w - at.stageW) <= 1 || Math.abs(at.h - at.stageH) <= 1;
            fits = (at.w < 640 || at.h < 480) && at.w <= at.stageW && at.h <= at.stageH && filled &&
                Math.abs(at.w * 3 - at.h * 4) <= 4 && at.rendering === 'auto';
            what = 'as large as fits at 4:3, smoothed';
        }
        let shot = null;
        if (f.times >= 1 && fits) shot = await screenMatches(page, at, f.times);
        report(fits && centred && shot === null,
            `a ${f.width}x${f.height} window at ${f.ratio} screen pixels a CSS pixel shows the game ${what}, centred`,
            `the canvas ${round(at.w)}x${round(at.h)} at (${round(at.x)}, ${round(at.y)}) on a stage of ` +
            `${round(at.stageW)}x${round(at.stageH)} screen pixels, image-rendering ${at.rendering}` +
            (f.times >= 1 && fits ? `; the screen ${shot ? `differs: ${shot}` : 'holds each of the canvas\'s pixels as a block, pixel for pixel'}` : ''));
    }
    await browser.close();
}

// Installed in the page after instrument, for a phone's loads: the page's animation frames,
// and from the first of them its clock, are the check's. Time stands still from the first
// __step(n), which runs n frames, each 16 ms after the last, and returns a hash of each frame,
// so that a run of steps is the attempt's trace, frame by frame. Touches and keys come between
// steps, so two runs that give them at the same steps play the same attempt.
function steppedClock(seed) {
    const real = performance.now.bind(performance);
    let t = null;
    let t0 = 0;
    const due = [];
    performance.now = () => (t === null ? real() : t);
    // The robots' seed, however long the load took.
    Date.now = () => seed * 1000 + (t === null ? 0 : t - t0);
    window.requestAnimationFrame = (f) => due.push(f);
    window.__step = (n) => {
        const hashes = [];
        if (t === null) t = t0 = Math.ceil(real());
        for (let k = 0; k < n; k++) {
            t += 16;
            for (const f of due.splice(0)) f(t);
            // Once the game has ended, it has no screen.
            const canvas = document.getElementById('canvas');
            if (canvas.width === 0 || canvas.height === 0) {
                hashes.push(0);
                continue;
            }
            const d = window.__checks.pixels(0, 0, 640, 480);
            let h = 2166136261;
            for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ (d[i] | d[i + 1] << 8 | d[i + 2] << 16), 16777619);
            hashes.push(h >>> 0);
        }
        return hashes;
    };
}

const PORTRAIT = {width: 390, height: 844};
const LANDSCAPE = {width: 844, height: 390};
// A seeded attempt from the title, step by step: each row's deed at its step after the title.
// A tap starts level 1, swipes ask for down, right, up and left, each held a while, a tap
// pauses and one resumes. Keys give the same by their arrows and Space.
const PHONE_PLAY = [
    {at: 5, deed: 'tap'},
    {at: 40, deed: 'swipe', dx: 0, dy: 1, key: 'ArrowDown'}, {at: 70, deed: 'lift', key: 'ArrowDown'},
    {at: 90, deed: 'swipe', dx: 1, dy: 0, key: 'ArrowRight'}, {at: 120, deed: 'lift', key: 'ArrowRight'},
    {at: 150, deed: 'tap'}, {at: 190, deed: 'tap'},
    {at: 210, deed: 'swipe', dx: 0, dy: -1, key: 'ArrowUp'}, {at: 240, deed: 'lift', key: 'ArrowUp'},
    {at: 260, deed: 'swipe', dx: -1, dy: 0, key: 'ArrowLeft'}, {at: 290, deed: 'lift', key: 'ArrowLeft'},
];
const PHONE_STEPS = 330;
const SWIPE = 60;

// A phone's load: touch, a coarse pointer, 3 screen pixels to a CSS pixel, the page's clock
// stepped. Returns once the game has opened its screen and shows its title, with what a
// player sees before touching the page.
async function phoneLoad(browser, watch, screen) {
    const page = await browser.newPage();
    watch(page);
    await page.setViewport({...screen, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.evaluateOnNewDocument(instrument, CLOCK, CENTRE, MESSAGE_COLOR, PAUSE_COLOR, SEED);
    await page.evaluateOnNewDocument(steppedClock, SEED);
    await page.goto(pageUrl);
    const deadline = Date.now() + 20000;
    while (/^Loading/.test(await page.evaluate(() => document.getElementById('status').textContent))) {
        if (Date.now() > deadline) throw new Error('a phone\'s load did not start the game within 20 s');
        await sleep(50);
    }
    let steps = 0;
    while ((await page.evaluate(() => window.__checks.red)) <= 200) {
        if (++steps > 300) throw new Error('a phone\'s load did not show the title within 300 frames');
        await page.evaluate(() => window.__step(1));
    }
    return page;
}

// What the phone's page shows and lets scroll: the canvas's size against the narrow side,
// the touch buttons, the page's scroll and zoom.
const phoneLayout = (page) => page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const shown = (id) => {
        const e = document.getElementById(id);
        return !!e && getComputedStyle(e).display !== 'none' && e.getBoundingClientRect().width > 0;
    };
    const root = document.scrollingElement;
    return {w: c.width, h: c.height, narrow: Math.min(innerWidth, innerHeight),
        inside: c.left >= 0 && c.top >= 0 && c.right <= innerWidth + 0.5 && c.bottom <= innerHeight + 0.5,
        buttons: ['touch-quit', 'touch-sound', 'touch-help'].filter(shown),
        help: shown('help-panel'), scrollY: window.scrollY, scrollX: window.scrollX,
        tall: root.scrollHeight - innerHeight, wide: root.scrollWidth - innerWidth,
        zoom: window.visualViewport ? window.visualViewport.scale : 1};
});

// Plays PHONE_PLAY on a phone's page by touch (fingers) or by the keys, or with no swipe at
// all (idle); returns the frames' trace.
async function playPhone(page, how) {
    const middle = await page.evaluate(() => [innerWidth / 2, innerHeight / 2]);
    const trace = [];
    let step = 0;
    for (const row of PHONE_PLAY) {
        trace.push(...await page.evaluate((n) => window.__step(n), row.at - step));
        step = row.at;
        if (how === 'idle' && row.deed !== 'tap') continue;
        if (how === 'keys') {
            if (row.deed === 'tap') await page.keyboard.press('Space');
            else if (row.deed === 'swipe') await page.keyboard.down(row.key);
            else await page.keyboard.up(row.key);
        } else if (row.deed === 'tap') {
            await page.touchscreen.touchStart(middle[0], middle[1]);
            await page.touchscreen.touchEnd();
        } else if (row.deed === 'swipe') {
            await page.touchscreen.touchStart(middle[0], middle[1]);
            await page.touchscreen.touchMove(middle[0] + row.dx * SWIPE, middle[1] + row.dy * SWIPE);
        } else {
            await page.touchscreen.touchEnd();
        }
    }
    trace.push(...await page.evaluate((n) => window.__step(n), PHONE_STEPS - step));
    return trace;
}

const firstDifference = (a, b) => {
    const k = a.findIndex((h, i) => h !== b[i]);
    return k < 0 && a.length === b.length ? null : (k < 0 ? Math.min(a.length, b.length) : k);
};

// The touch buttons and the focus on a phone's page in the middle of an attempt: the sound
// off and on again, the help unfolded and folded, the focus lost while in view (another
// window's, stood in for as the check cannot give the focus elsewhere) pausing the game until
// a tap, and Quit leaving the level and then the game.
async function phoneButtons(page) {
    const frames = (n) => page.evaluate((k) => window.__step(k), n);
    const looks = () => page.evaluate(() => ({
        audio: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'closed', muted: document.getElementById('touch-sound').getAttribute('aria-pressed'),
        help: getComputedStyle(document.getElementById('help-panel')).display !== 'none',
        red: window.__checks.red, blue: window.__checks.blue,
        status: document.getElementById('status').textContent,
    }));
    // Steps until test holds of what the page shows, for at most 100 frames.
    const until = async (test) => {
        for (let k = 0; k < 100; k++) {
            await frames(1);
            const l = await looks();
            if (test(l)) return l;
            await sleep(20);
        }
        return looks();
    };
    await page.tap('#touch-sound');
    const off = await until((l) => l.audio === 'suspended');
    await page.tap('#touch-sound');
    const on = await until((l) => l.audio === 'running');
    report(off.audio === 'suspended' && off.muted === 'true' && on.audio === 'running' && on.muted === 'false',
        'the Sound button holds the page\'s sound and lets it go',
        `after one tap ${off.audio} (pressed ${off.muted}), after the next ${on.audio}`);

    const folded = await looks();
    await page.tap('#touch-help');
    const open = await looks();
    await page.tap('#touch-help');
    const shut = await looks();
    report(!folded.help && open.help && !shut.help, 'on a phone the help folds away behind its button',
        `the notes shown: ${folded.help} at first, ${open.help} after a tap, ${shut.help} after another`);

    await page.evaluate(() => {
        document.hasFocus = () => false;
        window.dispatchEvent(new FocusEvent('blur'));
    });
    await sleep(400);
    const lost = await until((l) => l.blue > 100);
    await page.evaluate(() => {
        delete document.hasFocus;
        window.dispatchEvent(new FocusEvent('focus'));
    });
    await frames(30);
    const back = await looks();
    await page.touchscreen.tap(10, 200);
    const resumed = await until((l) => l.blue === 0);
    report(lost.blue > 100 && back.blue > 100 && resumed.blue === 0,
        'a page that loses the focus in view pauses until a tap',
        `${lost.blue} pause banner pixels after the blur, ${back.blue} with the focus back 30 frames, ${resumed.blue} after a tap`);

    await page.tap('#touch-quit');
    const title = await until((l) => l.red > 200);
    await page.tap('#touch-quit');
    const ended = await until((l) => /ended/.test(l.status));
    report(title.red > 200 && /ended/.test(ended.status), 'Quit leaves the level, and on the title ends the game',
        `${title.red} title pixels after one tap; then the page says "${ended.status}"`);
}

// The page on a phone: by touch in portrait and in landscape, against the keys and against
// no steering; the layout, the buttons, the sound, the help, the focus lost and the quit.
async function checkPhone(watch) {
    const browser = await launchChromium([]);
    const traces = {};
    for (const [name, screen, how] of [['keys', PORTRAIT, 'keys'], ['idle', PORTRAIT, 'idle'],
        ['portrait', PORTRAIT, 'touch'], ['landscape', LANDSCAPE, 'touch']]) {
        const page = await phoneLoad(browser, watch, screen);
        const before = await phoneLayout(page);
        traces[name] = await playPhone(page, how);
        const after = await phoneLayout(page);
        if (how === 'touch') {
            const big = screen === PORTRAIT ? before.w : before.h;
            report(big >= 0.9 * before.narrow && before.inside,
                `on a ${screen.width}x${screen.height} phone the canvas takes the narrow side`,
                `${Math.round(before.w)}x${Math.round(before.h)} CSS pixels, ${(100 * big / before.narrow).toFixed(1)}% of ${before.narrow} (at least 90), inside the screen`);
            report(before.buttons.length === 0 && after.buttons.length === 3,
                `on a ${screen.width}x${screen.height} phone the touch buttons come with the first touch`,
                `before: ${before.buttons.join(' ') || 'none'}; after: ${after.buttons.join(' ') || 'none'}`);
            const still = [before, after].every((l) => l.scrollY === 0 && l.scrollX === 0 && l.tall <= 0 && l.wide <= 0 && l.zoom === 1);
            report(still, `on a ${screen.width}x${screen.height} phone nothing scrolls or zooms`,
                `scroll ${after.scrollX},${after.scrollY}; the document ${after.wide} px wider and ${after.tall} px taller than the screen; zoom ${after.zoom}`);
        }
        if (name === 'landscape') await phoneButtons(page);
        await page.close();
    }
    const steered = firstDifference(traces.keys, traces.idle);
    for (const name of ['portrait', 'landscape']) {
        const miss = firstDifference(traces[name], traces.keys);
        // Without the swipes the frames are the same until the first swipe, and part after it.
        report(miss === null && steered !== null && steered >= PHONE_PLAY[1].at,
            `swipes and taps in ${name} play the attempt the arrow keys and Space play`,
            `${traces[name].length} frames, ${miss === null ? 'each the same' : `the first to differ is ${miss}`}; ` +
            `without the swipes the frames part from the keys' at ${steered}, after the first swipe at ${PHONE_PLAY[1].at}`);
    }
    await browser.close();
}

// The page offline and after a new build, in a browser of its own on a copy of the page: a
// first visit leaves the page's worker with the build; with the network cut a reload shows
// the title and plays; a new build with one asset changed (ball.png, a few bytes after its
// end, which the game's loader never reads) replaces the old one whole at the next load: the
// only cache left is the new build's, holding the new file, and every file of the build the
// page receives from then on is the new build's.
async function checkOffline(watch) {
    const crypto = require('crypto');
    const {execFileSync} = require('child_process');
    const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
    const browser = await launchChromium([]);
    const page = await browser.newPage();
    watch(page);
    await page.evaluateOnNewDocument(instrument, CLOCK, CENTRE, MESSAGE_COLOR, PAUSE_COLOR, SEED);
    const build = () => /const CACHE = PREFIX \+ '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(offlineDir, 'sw.js'), 'latin1'))[1];
    const files = () => JSON.parse(/const FILES = (\[[^\]]*\])/.exec(fs.readFileSync(path.join(offlineDir, 'sw.js'), 'latin1'))[1].replace(/'/g, '"'));
    const kept = () => page.evaluate(async () => {
        const names = await caches.keys();
        const out = {};
        for (const name of names) out[name] = (await (await caches.open(name)).keys()).length;
        return {caches: out, controlled: !!navigator.serviceWorker.controller};
    });
    // Until the page's worker holds the build and serves the page, within 20 s.
    const settled = async (want) => {
        const deadline = Date.now() + 20000;
        for (;;) {
            try {
                const k = await kept();
                const names = Object.keys(k.caches);
                if (k.controlled && names.length === 1 && names[0].endsWith(' ' + want)) return k;
            } catch (e) { /* the page is loading again */ }
            if (Date.now() > deadline) return kept().catch(() => ({caches: {}, controlled: false}));
            await sleep(100);
        }
    };
    const first = build();
    await page.goto(offlineUrl);
    await waitUntil(page, 'the title at the first visit', (s) => s.red > 200, 10000);
    const visited = await settled(first);
    report(Object.keys(visited.caches).length === 1 && Object.values(visited.caches)[0] === files().length,
        'a first visit keeps the whole build for play offline',
        `caches ${JSON.stringify(visited.caches)} for the ${files().length} files of build ${first}`);

    // Each response with its body's digest, read as it comes (a load's bodies go with it).
    const responses = [];
    page.on('response', (r) => {
        r.digest = r.buffer().then(digest, () => null);
        responses.push(r);
    });
    await page.setOfflineMode(true);
    await page.reload();
    await waitUntil(page, 'the title offline', (s) => s.red > 200, 10000);
    const leftText = await startLevel(page, 'Enter');
    const offline = responses.splice(0);
    const loose = offline.filter((r) => !r.fromServiceWorker());
    report(leftText > 30 && offline.length >= files().length - 3 && loose.length === 0,
        'offline, a reload shows the title and plays',
        `level 1 began (${leftText} text pixels); ${offline.length} files, all from the page's worker` +
        (loose.length ? `, but not ${loose.map((r) => r.url()).join(' ')}` : ''));
    await page.setOfflineMode(false);

    // A new build: ball.png changed, its worker written anew.
    const ball = path.join(offlineDir, 'ball.png');
    fs.appendFileSync(ball, 'a new build\n');
    execFileSync('sh', [path.join(__dirname, '../../../scripts/web-offline.sh'), offlineDir], {stdio: 'ignore'});
    const next = build();
    const onDisk = {};
    for (const name of files()) onDisk[name] = digest(fs.readFileSync(path.join(offlineDir, name)));
    await page.reload();
    const replaced = await settled(next);
    await waitUntil(page, 'the title of the new build', (s) => s.red > 200, 10000);
    const cachedBall = await page.evaluate(async () => {
        const names = await caches.keys();
        const r = names.length === 1 ? await (await caches.open(names[0])).match('ball.png') : null;
        return r ? Array.from(new Uint8Array(await r.arrayBuffer())) : null;
    });
    const received = [];
    for (const r of responses.splice(0)) {
        const name = new URL(r.url()).pathname.split('/').pop() || 'index.html';
        if (!(name in onDisk) || r.status() !== 200) continue;
        received.push({name, same: (await r.digest) === onDisk[name]});
    }
    // The page loaded before the new worker took over is the old build's index.html, the same
    // bytes; its game files come only after, from the new build.
    const stale = received.filter((r) => !r.same).map((r) => r.name);
    const balls = received.filter((r) => r.name === 'ball.png').length;
    report(next !== first && Object.keys(replaced.caches).length === 1 && Object.keys(replaced.caches)[0].endsWith(' ' + next) &&
        cachedBall !== null && digest(Buffer.from(cachedBall)) === onDisk['ball.png'],
        'a new build replaces the old one whole at the next load',
        `build ${first}, then ${next}: caches ${JSON.stringify(replaced.caches)}; the cached ball.png ` +
        `${cachedBall && digest(Buffer.from(cachedBall)) === onDisk['ball.png'] ? 'is the new one' : 'is not the new one'}`);
    report(balls >= 1 && received.length >= files().length - 3 && stale.length === 0,
        'after a new build the page receives only the new build\'s files',
        `${received.length} files received, ${balls} of them ball.png; ` +
        (stale.length ? `not as built: ${stale.join(' ')}` : 'each as on disk'));
    await browser.close();
}

// Debian's Chromium, headless, with args besides its own. Every call into the browser has a
// bound: one it does not answer fails, naming the call.
function launchChromium(args, options) {
    const own = ['--disable-gpu'];
    if (process.getuid && process.getuid() === 0) own.push('--no-sandbox');
    return puppeteer.launch({executablePath: CHROMIUM, headless: true, args: [...args, ...own],
        protocolTimeout: 30000, ...options});
}

let failurePage = null;
// Every key event of every load, and the page's scroll position at the end of each.
const keyEvents = [];
const scrolls = [];
async function harvestKeys(page) {
    const seen = await page.evaluate(() => ({
        keys: window.__checks ? window.__checks.keys : [],
        scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
    }));
    keyEvents.push(...seen.keys);
    scrolls.push(...seen.scroll);
}

async function main() {
    fs.mkdirSync(outDir, {recursive: true});
    const downloads = fs.mkdtempSync(path.join(outDir, 'downloads-'));
    // Sound only after a gesture, as a browser does by default (headless would allow it at once).
    const browser = await launchChromium(['--window-size=1000,560', '--autoplay-policy=user-gesture-required']);
    const page = await browser.newPage();
    failurePage = page;
    await page.setViewport({width: 1000, height: 560});
    const notices = [];
    const known = [];
    const note = (text) => (KNOWN_NOTICES.some((r) => r.test(text)) ? known : notices).push(text);
    // What the pages of the checks put in their consoles.
    const watch = (p) => {
        p.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') note(`console ${m.type()}: ${m.text()}`.replace(/^console \w+: /, '')); });
        p.on('pageerror', (e) => notices.push(`uncaught: ${e.message}`));
    };
    watch(page);
    const cdp = await page.createCDPSession();
    await cdp.send('Log.enable');
    cdp.on('Log.entryAdded', ({entry}) => {
        if (entry.level === 'warning' || entry.level === 'error') note(entry.text);
    });
    const browserCdp = await browser.target().createCDPSession();
    await browserCdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.evaluateOnNewDocument(instrument, CLOCK, CENTRE, MESSAGE_COLOR, PAUSE_COLOR, SEED);

    // The title, with no key.
    await harvestKeys(page);
    await page.goto(pageUrl);
    await waitUntil(page, 'the title', (s) => s.red > 200, 10000);
    const titleAt = await page.evaluate(() => window.__checks.titleAt);
    report(titleAt < 1000, 'the title shows without a key',
        `${Math.round(titleAt)} ms after navigation (at most 1000)`);
    // Headless Chromium lets any page play at once; a browser with a display holds the sound
    // until the first key or click. The page's sound is held here as such a browser holds it,
    // so that the first key has to start it.
    const before = await holdSound(page);

    // Sound: the samples SDL hands the browser, counted from the first key on.
    await countSound(page);

    // Level 1, with no key held: where the ball has rolled after three seconds.
    const leftText = await startLevel(page, 'Enter');
    report(leftText > 30, 'a key starts level 1',
        `the banner went, the left panel shows its text (${leftText} text pixels)`);
    const started = await now(page);
    await sleep(1500);
    const sound = await soundNow(page);
    report(soundRuns(before, sound), 'sound runs after the first key and is not silent',
        `audio ${before} before the key, ${sound.state} after; ${sound.buffers} buffers mixed, peak ${sound.peak.toFixed(3)}`);
    await sleep(started + 3000 - (await now(page)));
    const idleBall = await findBall(page);
    await sleep(started + 4500 - (await now(page)));

    // The clock: one second per second while playing.
    const changes = (await clockChanges(page)).filter((t) => t > started);
    const steps = changes.slice(1).map((t, k) => t - changes[k]);
    const mean = steps.reduce((a, b) => a + b, 0) / steps.length;
    report(steps.length >= 2 && steps.every((s) => Math.abs(s - 1000) < 120),
        'the clock counts down about one second per second',
        `${steps.length} changes ${steps.map((s) => Math.round(s)).join(', ')} ms apart, mean ${Math.round(mean)}`);

    // The same robots again, and level 1 played with the arrow keys.
    await harvestKeys(page);
    await page.goto(pageUrl);
    await waitUntil(page, 'the title', (s) => s.red > 200, 10000);
    await startLevel(page, 'Space');
    const again = await now(page);
    await page.keyboard.down('ArrowDown');
    await sleep(400);
    await page.keyboard.up('ArrowDown');
    await page.keyboard.down('ArrowRight');
    await sleep(400);
    await page.keyboard.up('ArrowRight');
    await sleep(again + 3000 - (await now(page)));
    const steeredBall = await findBall(page);
    const apart = ballsApart(idleBall, steeredBall);
    report(apart >= 24, 'the arrow keys steer the ball',
        `after 3 s at ${JSON.stringify(steeredBall)} with keys, ${JSON.stringify(idleBall)} without: ${apart} px apart`);
    await page.screenshot({path: path.join(outDir, 'page.png')});

    // F2: the frame as a BMP download.
    await page.keyboard.press('F2');
    const shown = await page.evaluate(() => Array.from(window.__checks.pixels(0, 0, 640, 480)));
    let bmpFile = null;
    for (let k = 0; k < 100 && !bmpFile; k++) {
        bmpFile = fs.readdirSync(downloads).find((f) => f.endsWith('.bmp'));
        if (!bmpFile) await sleep(50);
    }
    let same = 0;
    const bmp = bmpFile ? readBmp(path.join(downloads, bmpFile)) : null;
    if (bmp)
        for (let p = 0; p < 640 * 480; p++)
            if (bmp[p * 3] === shown[p * 4] && bmp[p * 3 + 1] === shown[p * 4 + 1] && bmp[p * 3 + 2] === shown[p * 4 + 2]) same++;
    if (bmpFile) fs.copyFileSync(path.join(downloads, bmpFile), path.join(outDir, 'screenshot.bmp'));
    report(bmp !== null && same > 0.98 * 640 * 480, 'F2 downloads a BMP of the frame',
        bmpFile ? `${bmpFile}: ${bmp ? `640x480, ${(100 * same / (640 * 480)).toFixed(2)}% of its pixels as on the canvas` : 'not a 640x480 BMP'}` : 'no download');

    // A held key acts once, however often the browser repeats it: one download for F2, the
    // pause stays for Space, and Escape held in the pause lands on the title and stays there.
    // A level of its own, played without arrows: with these robots the ball outlives it.
    await harvestKeys(page);
    await page.goto(pageUrl);
    await waitUntil(page, 'the title', (s) => s.red > 200, 10000);
    await startLevel(page, 'Enter');
    const holdKey = async (key) => {
        for (let k = 0; k < 40; k++) {
            await page.keyboard.down(key);
            await sleep(50);
        }
        await page.keyboard.up(key);
        await sleep(400);
    };
    const bmpCount = () => fs.readdirSync(downloads).filter((f) => f.endsWith('.bmp')).length;
    const shotsBefore = bmpCount();
    await holdKey('F2');
    const heldShots = bmpCount() - shotsBefore;
    await holdKey('Space');
    const heldPause = await state(page);
    await holdKey('Escape');
    const heldQuit = await state(page);
    const stillOn = await page.evaluate(() => document.getElementById('status').textContent);
    report(heldShots === 1 && heldPause.blue > 100 && heldQuit.red > 200 && !/ended/.test(stillOn),
        'a held key acts once',
        `F2 held 2 s: ${heldShots} downloads; Space held: ${heldPause.blue} pause banner pixels; ` +
        `Escape held in the pause: ${heldQuit.red} title pixels, the page says "${stillOn}"`);

    // The same robots again, and half a second of play before the pause.
    await harvestKeys(page);
    await page.goto(pageUrl);
    await waitUntil(page, 'the title', (s) => s.red > 200, 10000);
    await startLevel(page, 'Enter');
    await sleep(500);

    // The pause: its banner, and the clock standing still.
    await page.keyboard.press('Space');
    await waitUntil(page, 'the pause banner', (s) => s.blue > 100, 1000);
    const pausedAt = await now(page);
    await sleep(2500);
    const pauseChanges = (await clockChanges(page)).filter((t) => t > pausedAt);
    const banner = await state(page);
    await page.keyboard.press('Space');
    await waitUntil(page, 'the end of the pause', (s) => s.blue === 0, 1000);
    const resumedAt = await now(page);
    await sleep(1500);
    const around = await clockChanges(page);
    const lastBefore = around.filter((t) => t < pausedAt).pop();
    const firstAfter = around.find((t) => t > resumedAt);
    // Its next change is as late as the pause was long.
    const pauseDue = lastBefore + 1000 + (resumedAt - pausedAt);
    report(banner.blue > 100 && pauseChanges.length === 0 && Math.abs(firstAfter - pauseDue) < 150,
        'Space shows the pause banner and the clock stands still',
        `${banner.blue} banner pixels, ${pauseChanges.length} clock changes in 2.5 s of pause; ` +
        `the next ${Math.round(firstAfter - pauseDue)} ms from due`);

    // A page in the background: no frames, and its time off the clock. The clock's next change
    // after the page comes back is as late as the time it was hidden; counted, the clock would
    // change at once.
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    const framesHidden = (await state(page)).frames;
    await sleep(2500);
    const framesLater = (await state(page)).frames;
    await page.bringToFront();
    await other.close();
    await sleep(1500);
    const seen = await page.evaluate(() => ({
        visibility: window.__checks.visibility, changes: window.__checks.clockChanges.map((c) => c.t),
    }));
    const hide = seen.visibility.find((v) => v.state === 'hidden');
    const show = seen.visibility.find((v) => v.state === 'visible');
    let detail = 'the page never went into the background';
    let onTime = false;
    if (hide && show) {
        const hiddenMs = show.t - hide.t;
        const last = seen.changes.filter((t) => t < hide.t).pop();
        const next = seen.changes.find((t) => t > show.t);
        const due = last + 1000 + hiddenMs;
        onTime = Math.abs(next - due) < 100;
        detail = `${framesLater - framesHidden} frames in ${Math.round(hiddenMs)} ms hidden; the clock ` +
            `changed ${Math.round(next - show.t)} ms after it came back, ${Math.round(next - due)} ms from due`;
    }
    report(hidden === 'hidden' && framesLater - framesHidden <= 2 && onTime,
        'a hidden page stops and its time does not count', detail);

    // Escape on the title ends the game; the page says so and offers to start again.
    await page.keyboard.press('Escape');
    await waitUntil(page, 'the title', (s) => s.red > 200, 2000);
    await page.keyboard.press('Escape');
    await sleep(300);
    const ended = await page.evaluate(() => ({
        text: document.getElementById('status').textContent,
        button: !!document.querySelector('#status button'),
    }));
    report(/ended/.test(ended.text) && ended.button, 'Escape on the title ends the game',
        `the page says "${ended.text}"`);

    await harvestKeys(page);
    const keys = keyEvents;
    const scrolled = scrolls;
    const loose = keys.filter((k) => !k.prevented);
    report(keys.length >= 10 && ['ArrowDown', 'ArrowRight', 'Space', 'Enter', 'Escape', 'F2'].every((c) => keys.some((k) => k.code === c)) && loose.length === 0 && scrolled.every((v) => v === 0),
        'the game\'s keys do not reach the page',
        `${keys.length} key presses, ${loose.length} not held back (${loose.map((k) => k.code).join(' ')}), scroll ${scrolled.join(',')}`);

    if (ended.button) {
        await Promise.all([page.waitForNavigation(), page.click('#status button')]);
        await waitUntil(page, 'the title after starting again', (s) => s.red > 200, 5000);
        report(true, 'the page starts the game again', 'the title is back');
    }

    await checkPad(page, idleBall);

    for (const c of DAMAGED) await checkDamaged(browser, c);

    for (const ratio of new Set(FITS.map((f) => f.ratio))) await checkFits(ratio, watch);

    await checkPhone(watch);
    if (offlineUrl) await checkOffline(watch);

    report(notices.length === 0, 'no error or warning in the page\'s console',
        notices.length ? notices.join(' | ') : `none but Chromium's ${known.length} deprecation notices of SDL 2's ScriptProcessorNode`);
    await browser.close();
    fs.rmSync(downloads, {recursive: true, force: true});
}

main().then(() => {
    console.log(failures ? `browser checks: ${failures} failed` : 'browser checks: all passed');
    process.exit(failures ? 1 : 0);
}, async (error) => {
    console.log(`FAIL ${error.message}`);
    if (failurePage) await failurePage.screenshot({path: path.join(outDir, 'failure.png')}).catch(() => {});
    process.exit(1);
});
