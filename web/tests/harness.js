// What the browser tests share: a static server for build/web on 127.0.0.1,
// Debian's chromium under puppeteer-core (no browser download), a phone-sized
// touch page, and picture checks done inside the browser (no image library).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB_DIR = process.env.LIFESPAN_WEB_DIR || path.join(ROOT, 'build', 'web');
const CHROMIUM = process.env.LIFESPAN_CHROMIUM || '/usr/bin/chromium';
// A phone in portrait: 390 x 844 CSS pixels, touch only.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

/** Serves WEB_DIR on 127.0.0.1 at a free port; resolves to { url, close }. */
function serve(dir = WEB_DIR) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, '');
    const file = path.join(dir, rel || 'index.html');
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

/** Debian's chromium, headless, drawing WebGL2 with SwiftShader. `userDataDir` keeps IndexedDB across pages. */
function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir,
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-sandbox',
      '--autoplay-policy=user-gesture-required',
      '--no-first-run',
      '--no-default-browser-check',
    ],
  });
}

/** A phone-sized touch page whose console lines are collected in `page.lines`. */
async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: PHONE,
    userAgent:
      'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  });
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  return page;
}

/** Waits until `pred(lines)` holds for the page's console lines. */
async function waitForLines(page, pred, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (pred(page.lines)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; console:\n` + page.lines.slice(-40).join('\n'));
}

/**
 * Pixel statistics of a PNG screenshot, decoded in the page itself:
 * share of non-black pixels, distinct colours (quantised), and how many
 * pixels lie within `tol` of each of `colours` (RGB triples).
 */
async function pictureStats(page, png, colours = [], tol = 8) {
  return page.evaluate(
    async (b64, colours, tol) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      const d = g.getImageData(0, 0, bmp.width, bmp.height).data;
      let lit = 0;
      const distinct = new Set();
      const near = colours.map(() => 0);
      for (let i = 0; i < d.length; i += 4) {
        const r = d[i], gg = d[i + 1], b = d[i + 2];
        if (r + gg + b > 30) lit++;
        distinct.add(((r >> 3) << 10) | ((gg >> 3) << 5) | (b >> 3));
        colours.forEach((k, j) => {
          if (Math.abs(r - k[0]) <= tol && Math.abs(gg - k[1]) <= tol && Math.abs(b - k[2]) <= tol) near[j]++;
        });
      }
      const n = d.length / 4;
      return { width: bmp.width, height: bmp.height, litShare: lit / n, distinct: distinct.size, near };
    },
    Buffer.from(png).toString('base64'),
    colours,
    tol,
  );
}

/** Share of pixels that differ between two same-sized screenshots. */
async function pictureDifference(page, pngA, pngB) {
  return page.evaluate(
    async (a64, b64) => {
      async function pixels(b64) {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const c = new OffscreenCanvas(bmp.width, bmp.height);
        const g = c.getContext('2d');
        g.drawImage(bmp, 0, 0);
        return g.getImageData(0, 0, bmp.width, bmp.height).data;
      }
      const a = await pixels(a64), b = await pixels(b64);
      if (a.length !== b.length) return 1;
      let diff = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 24) diff++;
      }
      return diff / (a.length / 4);
    },
    Buffer.from(pngA).toString('base64'),
    Buffer.from(pngB).toString('base64'),
  );
}

/** Taps the middle of the game's canvas (where the scripted runs tap too). */
async function tapCanvas(page, fx = 0.5, fy = 0.5) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + box.width * fx, box.y + box.height * fy);
}

module.exports = {
  ROOT, WEB_DIR, PHONE, serve, launch, phonePage, waitForLines, pictureStats, pictureDifference, tapCanvas,
};
