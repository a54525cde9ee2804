// Drives the probe page in headless Chromium over the DevTools protocol:
//   node drive.js DEVTOOLS_PORT PAGE_URL SCREENSHOT.png
// It opens the page, waits until the probe reports music playing and sound mixed, presses
// three keys, waits until the probe has seen them, takes a screenshot and prints the last
// report. It exits with status 1 when the probe fails or any of that does not happen in time.
'use strict';
const fs = require('fs');
const http = require('http');
const WebSocket = require('ws');

const [port, pageUrl, screenshot] = process.argv.slice(2);
const KEYS = [
    {key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37, name: 'Left'},
    {key: 'p', code: 'KeyP', keyCode: 80, name: 'P'},
    {key: 'Escape', code: 'Escape', keyCode: 27, name: 'Escape'},
];
const WAIT_MS = 60000;

function getJson(path) {
    return new Promise((resolve, reject) => {
        http.get({host: '127.0.0.1', port: Number(port), path}, (res) => {
            let body = '';
            res.on('data', (chunk) => { body += chunk; });
            res.on('end', () => resolve(JSON.parse(body)));
        }).on('error', reject);
    });
}

function connect(url) {
    const socket = new WebSocket(url);
    const pending = new Map();
    let next = 1;
    socket.on('message', (data) => {
        const message = JSON.parse(data);
        const waiter = pending.get(message.id);
        if (waiter === undefined) return;
        pending.delete(message.id);
        if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
        else waiter.resolve(message.result);
    });
    // A call the browser does not answer within 30 s fails, naming the call.
    const send = (method, params = {}) => new Promise((resolve, reject) => {
        const id = next++;
        const timer = setTimeout(() => {
            pending.delete(id);
            reject(new Error(`Chromium did not answer ${method} within 30 s`));
        }, 30000);
        const settle = (f) => (value) => { clearTimeout(timer); f(value); };
        pending.set(id, {resolve: settle(resolve), reject: settle(reject)});
        socket.send(JSON.stringify({id, method, params}));
    });
    return new Promise((resolve, reject) => {
        socket.on('open', () => resolve({send, close: () => socket.close()}));
        socket.on('error', reject);
    });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The probe's report, as fields: "probe 12 audio=44100 music=1 ..." gives {audio: '44100', ...}.
function parse(title) {
    const fields = {};
    for (const part of title.split(' ').slice(2)) {
        const at = part.indexOf('=');
        if (at > 0) fields[part.slice(0, at)] = part.slice(at + 1);
    }
    return fields;
}

async function waitFor(page, what, ready) {
    const deadline = Date.now() + WAIT_MS;
    let title = '';
    while (Date.now() < deadline) {
        const result = await page.send('Runtime.evaluate', {expression: 'document.title'});
        title = result.result.value;
        if (title.startsWith('probe failed')) throw new Error(title);
        if (/^probe \d+ /.test(title) && ready(parse(title))) return title;
        await sleep(200);
    }
    throw new Error(`no ${what} within ${WAIT_MS} ms; the page said "${title}"`);
}

async function main() {
    const targets = await getJson('/json/list');
    const target = targets.find((t) => t.type === 'page');
    const page = await connect(target.webSocketDebuggerUrl);
    await page.send('Page.enable');
    // The page's viewport is the game's screen, whatever the browser's window around it.
    await page.send('Emulation.setDeviceMetricsOverride',
        {width: 640, height: 480, deviceScaleFactor: 1, mobile: false});
    await page.send('Page.navigate', {url: pageUrl});
    await waitFor(page, 'music', (f) => f.music === '1' && Number(f.mixed) > 0 && Number(f.peak) > 0);
    for (const k of KEYS) {
        const common = {key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode};
        await page.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...common});
        await page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...common});
    }
    const names = KEYS.map((k) => k.name).join(',');
    const title = await waitFor(page, `keys ${names}`, (f) => f.keys === names);
    // A few more frames with the keys drawn before the picture is taken.
    await sleep(500);
    const shot = await page.send('Page.captureScreenshot', {format: 'png'});
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
    console.log(title);
    page.close();
}

main().then(() => process.exit(0), (error) => {
    console.error(`drive: ${error.message}`);
    process.exit(1);
});
