// Frame times of the page build next to the desktop build's, in the same run:
// the built-in player plays 30 s (1800 frames at 60 fps) in headless Debian
// chromium (WebGL2 on SwiftShader) and then in a window under Xvfb (Mesa's
// llvmpipe), each printing its --frame-stats table; also the page's weight
// (gzipped) and its time to the title screen.
//
//   node bench/web_frame_times.js [seconds]     (after make web and make build)
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const h = require('../web/tests/harness');

const seconds = +(process.argv[2] || 30);
const frames = seconds * 60;

function weight() {
  for (const f of ['lifespan.wasm', 'lifespan.data', 'lifespan.js', 'index.html']) {
    const b = fs.readFileSync(path.join(h.WEB_DIR, f));
    const gz = zlib.gzipSync(b, { level: 9 }).length;
    console.log(`weight: ${f.padEnd(14)} ${(b.length / 1024).toFixed(0).padStart(6)} KiB, gzipped ${(gz / 1024).toFixed(0).padStart(6)} KiB`);
  }
}

async function page(server) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-bench-'));
  const browser = await h.launch(profile);
  try {
    const p = await h.phonePage(browser);
    const t0 = Date.now();
    await p.goto(server.url, { waitUntil: 'load' });
    await h.waitForLines(p, (l) => l.some((x) => /LogoSplash\s+async\.allowSceneActivation/.test(x)), 90000, 'the title');
    console.log(`page: time to title ${Date.now() - t0} ms (the splash holds it 2.5 s of play)`);
    await p.goto(server.url + `?autoplay=100000&seed=7&frames=${frames}&frame-stats=1`, { waitUntil: 'load' });
    await h.waitForLines(p, (l) => l.some((x) => /^lifespan: \d+ frames/.test(x)), (seconds + 120) * 1000, 'the run');
    for (const l of p.lines) if (/^frame-stats:|^lifespan: \d+ frames/.test(l)) console.log('page: ' + l);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function desktop() {
  const bin = process.env.LIFESPAN_NATIVE || path.join(h.ROOT, 'build', 'release', 'app', 'lifespan');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-bench-'));
  try {
    const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1400x24', bin, '--autoplay', '100000',
      '--frames', String(frames), '--seed', '7', '--frame-stats', '--data-dir', data],
    { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' } });
    for (const l of out.split('\n')) if (/^frame-stats:|^lifespan: \d+ frames/.test(l)) console.log('desktop: ' + l);
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

(async () => {
  weight();
  const server = await h.serve();
  try { await page(server); } finally { await server.close(); }
  desktop();
})().catch((e) => { console.error(e); process.exit(1); });
