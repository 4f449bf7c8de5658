// The page build in headless chromium, played by touch like a phone.
//   node --test web/tests/    (after make web; LIFESPAN_NATIVE=build/release/app/lifespan for the trace check)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const h = require('./harness');

// The shoot bar's zone colours (resources/ui/tiao_zones.json, rgb8): the picture keeps them exactly.
const ZONES = [[200, 64, 56], [236, 140, 44], [240, 208, 64], [96, 196, 84], [56, 200, 255]];
const SHOTS = process.env.LIFESPAN_WEB_SHOTS || path.join(h.ROOT, 'build', 'web-shots');
fs.mkdirSync(SHOTS, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const has = (re) => (lines) => lines.some((l) => re.test(l));
const noErrors = (page) => page.lines.filter((l) => /^pageerror|Aborted|RuntimeError|\[error\]/.test(l));

let server;
test.before(async () => {
  assert.ok(fs.existsSync(path.join(h.WEB_DIR, 'lifespan.wasm')), `no page build in ${h.WEB_DIR} (make web)`);
  server = await h.serve();
});
test.after(async () => { if (server) await server.close(); });

test('plays by touch: title, tap into the game with its shoot bar, tap to launch', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-web-'));
  const browser = await h.launch(profile);
  try {
    const page = await h.phonePage(browser);
    const t0 = Date.now();
    await page.goto(server.url, { waitUntil: 'load' });
    // The splash lets the title in after 2.5 s of play.
    await h.waitForLines(page, has(/LogoSplash\s+async\.allowSceneActivation/), 90000, 'the title screen');
    await sleep(700);
    const title = await page.screenshot({ path: path.join(SHOTS, 'title.png') });
    const titleMs = Date.now() - t0;
    console.log(`web: time to title ${titleMs} ms (includes the splash's 2.5 s)`);
    const ts = await h.pictureStats(page, title, ZONES);
    assert.ok(ts.litShare > 0.2, `title screenshot mostly black: ${JSON.stringify(ts)}`);
    assert.ok(ts.distinct > 40, `title screenshot has too few colours to hold its text: ${JSON.stringify(ts)}`);

    // The game's sound is a Web Audio context (OpenAL); phones hold it until a gesture and the
    // page resumes it on the first tap. (Headless chromium does not always hold it, so the
    // state before the tap is only reported.)
    const audioStates = () => page.evaluate(() => (window.lifespanAudioContexts || []).map((c) => c.state));
    const before = await audioStates();
    assert.ok(before.length > 0, 'the game made no audio context');
    console.log(`web: audio before the first tap: ${before.join(', ')}`);

    await h.tapCanvas(page);
    await h.waitForLines(page, has(/title screen: tapped/), 10000, 'the title to take the tap');
    await page.waitForFunction(() => window.lifespanAudioContexts.every((c) => c.state === 'running'), { timeout: 5000 })
      .catch(async () => assert.fail(`audio after the first tap: ${await audioStates()}`));
    await h.waitForLines(page, has(/sceneChanged\s+async\.allowSceneActivation/), 30000, 'the game scene');
    await sleep(1500);
    const game = await page.screenshot({ path: path.join(SHOTS, 'game.png') });
    const gs = await h.pictureStats(page, game, ZONES);
    const zonesSeen = gs.near.filter((n) => n >= 20).length;
    assert.ok(zonesSeen >= 4, `the shoot bar's zone colours are missing from the game scene: ${JSON.stringify(gs)}`);
    const changed = await h.pictureDifference(page, title, game);
    assert.ok(changed > 0.05, `the game scene looks like the title (${changed})`);

    // The tap may land during the 3 s countdown before play: the game keeps it and launches when
    // the countdown ends, so look for the flight for a while rather than at one fixed moment.
    await h.tapCanvas(page);
    let moved = 0;
    for (let tries = 0; tries < 8 && moved <= 0.02; ++tries) {
      await sleep(1000);
      const flying = await page.screenshot({ path: path.join(SHOTS, 'launched.png') });
      moved = await h.pictureDifference(page, game, flying);
    }
    assert.ok(moved > 0.02, `nothing moved after the launch tap (${moved})`);
    assert.deepStrictEqual(noErrors(page), []);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// The lines the trace and the built-in player print: what must match the desktop build.
function traceLines(lines) {
  return lines.filter((l) => !/^\[|^lifespan: |^summary |^pageerror|^web:|^\s*$/.test(l) && !/^(warning|wasm|Download)/i.test(l));
}

test('one autoplay run traces the same steps as the desktop build', { skip: !process.env.LIFESPAN_NATIVE && 'LIFESPAN_NATIVE not set' }, async () => {
  const query = 'autoplay=1&seed=7&trace=1&frame-time=0.02';
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-native-'));
  const native = execFileSync(process.env.LIFESPAN_NATIVE,
    ['--headless', '--autoplay', '1', '--seed', '7', '--trace', '--frame-time', '0.02', '--data-dir', dataDir],
    { encoding: 'utf8', maxBuffer: 256 << 20, env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' } });
  fs.rmSync(dataDir, { recursive: true, force: true });
  const want = traceLines(native.split('\n'));
  assert.ok(want.length > 100, `the desktop trace is short (${want.length} lines)`);

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-web-'));
  const browser = await h.launch(profile);
  try {
    const page = await h.phonePage(browser);
    await page.goto(server.url + '?' + query, { waitUntil: 'load' });
    await h.waitForLines(page, has(/^summary runs=/), 600000, 'the autoplay run to end');
    const got = traceLines(page.lines);
    fs.writeFileSync(path.join(SHOTS, 'trace-web.txt'), got.join('\n') + '\n');
    fs.writeFileSync(path.join(SHOTS, 'trace-native.txt'), want.join('\n') + '\n');
    const first = want.findIndex((l, i) => got[i] !== l);
    assert.strictEqual(first, -1,
      `the traces part at line ${first + 1}:\n  desktop: ${want[first]}\n  web:     ${got[first]}`);
    assert.strictEqual(got.length, want.length);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('progress survives a reload', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-web-'));
  const browser = await h.launch(profile);
  const query = '?autoplay=1&seed=3&frame-time=0.05';
  try {
    const page = await h.phonePage(browser);
    // One run of the built-in player (which then buys upgrades and presses next).
    await page.goto(server.url + query, { waitUntil: 'load' });
    await h.waitForLines(page, has(/^summary runs=1/), 600000, 'the first autoplay run');
    // The last commit is written back within a frame or two of it.
    await page.waitForFunction(() => Module.lifespanPersistCount > 0 && !Module.lifespanPersistBusy(),
      { timeout: 20000 });
    const stored = await storedInts(page);
    assert.ok(stored.genNum > 0 || stored.LevelNum > 1, `the run stored nothing: ${JSON.stringify(stored)}`);

    // A new page: the store is read back from IndexedDB before the game starts.
    await page.reload({ waitUntil: 'load' });
    page.lines.length = 0;
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 60000 });
    await h.waitForLines(page, has(/^run=1 /), 600000, 'the second autoplay run');
    const run = Object.fromEntries(page.lines.find((l) => /^run=1 /.test(l)).split(' ').map((kv) => kv.split('=')));
    assert.strictEqual(+run.level, stored.LevelNum, `the level after the reload: ${JSON.stringify(run)}`);
    assert.ok(+run.gen_total >= stored.genNum, `the gen points after the reload: ${JSON.stringify(run)} vs ${JSON.stringify(stored)}`);
    for (const k of ['time_level', 'speed_level', 'jump_level']) {
      const key = k.replace(/_level$/, 'Level');
      assert.ok(+run[k] >= (stored[key] || 0), `${k} after the reload: ${JSON.stringify(run)}`);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

/**
 * The integers in the page's settings store, read with Debian's sqlite3 from a
 * copy of the data folder (the database and its WAL) taken out of the page.
 */
async function storedInts(page) {
  const files = await page.evaluate(() => {
    const dir = '/persist/lifespan';
    const out = {};
    for (const n of FS.readdir(dir)) {
      if (n === '.' || n === '..' || n.endsWith('-shm')) continue;
      out[n] = Array.from(FS.readFile(dir + '/' + n));
    }
    return out;
  });
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'lifespan-store-'));
  try {
    for (const [n, bytes] of Object.entries(files)) fs.writeFileSync(path.join(tmp, n), Buffer.from(bytes));
    const out = execFileSync('sqlite3', [path.join(tmp, 'prefs.sqlite'), "SELECT key, value FROM prefs WHERE kind = 'int'"],
      { encoding: 'utf8' });
    const ints = {};
    for (const line of out.trim().split('\n')) {
      const [k, v] = line.split('|');
      if (k) ints[k] = +v;
    }
    return ints;
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}
