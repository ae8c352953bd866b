// The web build's test page played in headless Chromium. A new profile: the menu shows with Timed and
// Puzzle locked; a Normal round is played with taps (a word spelled and scored), a setting is changed,
// the round is saved and left. The settings file is edited as a player who has earned both modes would
// have it, and the page reloaded: the setting is kept and both modes are open. The viewport is turned
// to landscape (the canvas gets a new backing store, the game letterboxed in it) and a Timed round is
// played there, then on a tall phone and back on the first one; it is saved. A Puzzle round drops five
// tiles after its word and is saved. A reload finds the three saved rounds, and the Normal round
// continues with the score it was saved with; Space drops rows until it overflows and ends, and the
// game-over screen's high score and statistics are still there after one more reload.
//
// Usage: node --experimental-websocket tests/web/browser_test.mjs PAGE_DIR   (build-web/test-page)
// Chromium is the first of $CHROMIUM, chromium or chromium-browser on PATH. Everything runs on
// 127.0.0.1; the whole test gives up after four minutes.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const pageDir = process.argv[2] || "build-web/test-page";
const deadline = setTimeout(() => fail("timed out after 240 s"), 240000);
const children = [];
const pageLog = [];
let profile = null;

// Ends the server and Chromium, and removes the profile once Chromium has stopped writing to it.
async function cleanup() {
  const ended = children.map((c) =>
    c.exitCode !== null || c.signalCode !== null
      ? Promise.resolve()
      : new Promise((resolve) => {
          c.once("exit", resolve);
          setTimeout(resolve, 5000);
        }),
  );
  // Each child leads its own process group: Chromium's helper processes end with it, and none is left
  // writing into the profile after it has been removed.
  for (const c of children) {
    try {
      process.kill(-c.pid, "SIGKILL");
    } catch {
      try {
        c.kill("SIGKILL");
      } catch {}
    }
  }
  children.length = 0;
  await Promise.all(ended);
  if (profile) {
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {}
    profile = null;
  }
}

let failing = false;
function fail(message) {
  if (failing) return;
  failing = true;
  console.error(`browser test: FAILED: ${message}`);
  if (pageLog.length) console.error(`the page's console:\n  ${pageLog.slice(-20).join("\n  ")}`);
  cleanup().finally(() => process.exit(1));
  // Nothing after a failure runs on: the test's own steps wait here until the exit.
  return new Promise(() => {});
}

const begun = Date.now();
// A line of progress, with the seconds since the test began.
const log = (text) => console.log(`browser test [${((Date.now() - begun) / 1000).toFixed(1)} s]: ${text}`);

// The children lead their own process groups, so an interrupt reaches only this script: it ends them.
process.on("SIGINT", () => fail("interrupted"));
process.on("SIGTERM", () => fail("terminated"));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  for (const name of [process.env.CHROMIUM, "chromium", "chromium-browser"]) {
    if (!name) continue;
    try {
      return execFileSync("sh", ["-c", `command -v "${name}"`]).toString().trim();
    } catch {}
  }
  fail("no chromium on PATH (set CHROMIUM)");
}

// Starts a child and resolves with the first match of `pattern` in its output.
function startAndRead(cmd, args, pattern) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { stdio: ["ignore", "pipe", "pipe"], detached: true });
    children.push(child);
    let text = "";
    const look = (chunk) => {
      text += chunk.toString();
      const m = text.match(pattern);
      if (m) resolve(m);
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", (code) => reject(new Error(`${cmd} exited (${code}): ${text.slice(-2000)}`)));
  });
}

// The smallest client of the DevTools protocol: one page, commands answered by id.
class Page {
  constructor(url) {
    this.ws = new WebSocket(url);
    this.next = 1;
    this.waiting = new Map();
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      // The page's console and its uncaught errors, shown when the test fails.
      if (msg.method === "Runtime.consoleAPICalled")
        pageLog.push(msg.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
      if (msg.method === "Runtime.exceptionThrown") pageLog.push(JSON.stringify(msg.params.exceptionDetails).slice(0, 500));
      const w = msg.id && this.waiting.get(msg.id);
      if (!w) return;
      this.waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(JSON.stringify(msg.error)));
      else w.resolve(msg.result);
    };
  }
  open() {
    return new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = () => reject(new Error("cannot reach the page's DevTools socket"));
    });
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }
  // The game's own view of itself (null until the game runs).
  state() {
    return this.eval(
      "typeof Module === 'object' && Module._quillomo_test_state && Module.calledRun" +
        " ? JSON.parse(Module.UTF8ToString(Module._quillomo_test_state())) : null",
    );
  }
  // A press and release of the Space key, sent to the page as a keyboard sends it.
  async spaceKey() {
    const key = { key: " ", code: "Space", windowsVirtualKeyCode: 32, nativeVirtualKeyCode: 32 };
    await this.send("Input.dispatchKeyEvent", { type: "keyDown", text: " ", ...key });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  }
  // A tap at a point of the game's view: the canvas's place on the page maps it to CSS pixels.
  async tap(s, x, y) {
    const r = await this.eval(
      "(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; })()",
    );
    const px = r[0] + (x * r[2]) / s.view[0];
    const py = r[1] + (y * r[3]) / s.view[1];
    const base = { x: px, y: py, button: "left", clickCount: 1 };
    await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: px, y: py });
    await this.send("Input.dispatchMouseEvent", { type: "mousePressed", ...base });
    await sleep(70);
    await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...base });
    await sleep(70);
  }
}

// Polls the game until `test` holds for its state, or fails saying what it waited for.
async function until(page, what, test, ms = 20000) {
  const end = Date.now() + ms;
  let s = null;
  while (Date.now() < end) {
    s = await page.state();
    if (s && (await test(s))) return s;
    await sleep(100);
  }
  await fail(`waited ${ms / 1000} s for ${what}; last state: ${JSON.stringify(s && { scene: s.scene, state: s.state })}`);
}

const control = (s, kind, text) =>
  s.controls.find((c) => c.kind === kind && c.on_screen && (text === undefined || c.text === text));

// Waits until the control is on screen and has stopped moving (the menu slides between its pages).
async function settled(page, kind, text) {
  let last = null;
  return until(page, `${kind} ${text ?? ""} to settle`, (s) => {
    const c = control(s, kind, text);
    const here = c && `${Math.round(c.x)},${Math.round(c.y)}`;
    const still = here !== undefined && here === last;
    last = here;
    return still;
  });
}

async function tapControl(page, kind, text) {
  const s = await settled(page, kind, text);
  const c = control(s, kind, text);
  await page.tap(s, c.x, c.y);
}

const WORDS = [
  "TEA", "EAT", "ATE", "SEA", "ARE", "ERA", "EAR", "ONE", "TEN", "NET", "SAT", "RAT", "TAR", "ART", "SET", "TOE",
  "NOT", "TON", "RAN", "TAN", "AND", "END", "DEN", "RED", "TOP", "POT", "OAT", "ORE", "SON", "NOR", "OUR", "USE",
  "SUN", "RUN", "NUT", "TIN", "SIN", "LOT", "LET", "LIT", "LIE", "OIL", "AIR", "SIT", "HAT", "HOT", "THE", "SHE",
  "HER", "HIS", "HIT", "MAN", "MEN", "MAT", "MET", "DOT", "DOG", "GOT", "BET", "BAT", "BED", "CAT", "CAR", "COT",
  "FAT", "FIT", "FAN", "PAN", "PEN", "PIN", "PIT", "WET", "WIN", "YES", "AGE", "ACE", "ICE", "AID", "ADD", "EGG",
];

// Waits until the tiles lie still (they fall in at a round's start and after each word).
async function stillTiles(page) {
  let prev = null;
  let s = null;
  for (let i = 0; i < 60; ++i) {
    await sleep(250);
    s = await page.state();
    const pos = new Map(s.tiles.map((t) => [t.id, t.y]));
    if (prev && s.tiles.length > 0 && s.tiles.every((t) => prev.has(t.id) && Math.abs(prev.get(t.id) - t.y) < 1))
      break;
    prev = pos;
  }
  return s;
}

// Spells a word with taps on the tiles that lie still and clear of the button strip, submits it with the
// tick, and checks that the picker showed it and the score grew. Returns the word.
async function playWord(page, label) {
  // Rows keep dropping in: a board without a word may have one a moment later.
  for (let attempt = 0; attempt < 20; ++attempt) {
    if (attempt > 0) await sleep(1000);
    let s = await stillTiles(page);
    const strip = s.view[1] - 60 * s.scale;
    const free = s.tiles.filter((t) => !t.selected && t.x > 0 && t.x < s.view[0] && t.y > 0 && t.y < strip);
    for (const w of WORDS) {
      const used = [];
      for (const ch of w) {
        const t = free.find((t) => t.letter === ch && !used.includes(t));
        if (!t) break;
        used.push(t);
      }
      if (used.length !== w.length) continue;
      const before = fullScore(s);
      for (const t of used) {
        // The tile may have moved a little since: aim at where it is now.
        const now = (await page.state()).tiles.find((x) => x.id === t.id);
        if (!now) break;
        await page.tap(s, now.x, now.y);
        await sleep(60);
      }
      s = await page.state();
      if (s.word !== w) {
        const where = (t) => `${t.letter}@${Math.round(t.x)},${Math.round(t.y)}`;
        await fail(`${label}: tapped ${used.map(where).join(" ")}, the picker shows "${s.word}" (selected: ` +
             `${s.tiles.filter((t) => t.selected).map(where).join(" ")}; scene ${s.scene}, state ${s.state}, ` +
             `pop-ups ${JSON.stringify(s.popups)})`);
      }
      if (!s.tick) await fail(`${label}: no tick to submit with`);
      await page.tap(s, s.tick.x, s.tick.y);
      const end = Date.now() + 3000;
      while (Date.now() < end) {
        s = await page.state();
        if (s.word === "" && fullScore(s) > before) {
          log(`${label}: ${w} scored, ${before} -> ${fullScore(s)}`);
          return w;
        }
        await sleep(100);
      }
      // Not a word the dictionary takes: the cross clears it, and another is tried.
      log(`${label}: ${w} not taken`);
      await page.tap(s, 32 * s.scale, s.view[1] - 28 * s.scale);
      await until(page, "the picker to clear", (s) => s.word === "", 3000);
      break;
    }
  }
  const s = await page.state();
  await fail(`${label}: no word could be spelled and scored with taps on the board ` +
             `(${s.tiles.map((t) => `${t.letter}@${Math.round(t.x)},${Math.round(t.y)}`).join(" ")})`);
}

// From the menu's main page into a round of the mode: the continue question answered by a tap when a
// round is saved, and the mode's hint closed with its OK.
async function startRound(page, mode, continueSaved) {
  await tapControl(page, "objPlayButton", "Play!");
  await tapControl(page, "objModeButton", mode);
  if (continueSaved !== undefined) {
    const s = await until(page, `the continue question of ${mode}`, (s) => s.dialog.length === 2, 5000);
    const b = s.dialog[continueSaved ? 0 : 1];
    await page.tap(s, b.x, b.y);
  }
  let s = await until(page, `the ${mode} round`, (s) => s.scene === "play");
  // The mode's hint opens a third of a second in, with the hints switched on (a new profile's default).
  if (s.settings.modeMessage) {
    const end = Date.now() + 3000;
    while (s.popups.length === 0 && Date.now() < end) {
      await sleep(100);
      s = await page.state();
    }
    if (s.popups.length > 0) await tapControl(page, "objOkButton");
  }
  return until(page, `the ${mode} round to run`, (s) => s.state === 1 && s.tiles.length > 0 && s.popups.length === 0);
}

// The round's score with the points still counting up into it (what a saved round keeps).
const fullScore = (s) => s.score + (s.pending || 0);

// Pause, "Save & Exit", and the menu; resolves, once the saved round has reached the browser's storage,
// with the score it was saved with (read while paused, when nothing counts up).
async function saveAndExit(page) {
  const saved = await page.eval("Module.quillomoSaved || 0");
  await tapControl(page, "objPauseButton");
  const s = await until(page, "the pause menu", (s) => s.state === 3, 5000);
  await tapControl(page, "objExitButton", "Save & Exit");
  await until(page, "the menu after Save & Exit", (s) => s.scene === "menu", 10000);
  await synced(page, saved);
  return fullScore(s);
}

async function synced(page, since) {
  const end = Date.now() + 10000;
  while ((await page.eval("Module.quillomoSaved || 0")) <= since) {
    if (Date.now() > end) await fail("the save never reached the browser's storage");
    await sleep(100);
  }
}

async function reload(page, what) {
  await page.send("Page.reload", { ignoreCache: true });
  await sleep(300);
  return until(page, `the menu after ${what}`, (s) => s.scene === "menu", 60000);
}

// The mode buttons on the menu's mode page, each as its text and " saved" where a round is saved; they
// take their look a moment after the menu starts.
async function modesAre(page, when, expected) {
  const look = (s) =>
    s.controls.filter((c) => c.kind === "objModeButton").map((c) => `${c.text}${c.save_icon ? " saved" : ""}`);
  let last = null;
  const end = Date.now() + 5000;
  while (Date.now() < end) {
    last = look(await page.state());
    if (last.join(",") === expected.join(",")) return;
    await sleep(100);
  }
  await fail(`after ${when} the modes are ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`);
}

// A screenshot, decoded in the page: its size, the colours in the game's box, and whether the bars
// beside the box are the page's own background.
async function screenshot(page, file) {
  const shot = await page.send("Page.captureScreenshot", { format: "png" });
  writeFileSync(join(pageDir, file), Buffer.from(shot.data, "base64"));
  return page.eval(`new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const k = img.width / window.innerWidth;
      const b = Module.canvas.getBoundingClientRect();
      const x0 = Math.ceil(b.left * k) + 1, x1 = Math.floor(b.right * k) - 1;
      const y0 = Math.ceil(b.top * k) + 1, y1 = Math.floor(b.bottom * k) - 1;
      const seen = new Set();
      for (let y = Math.max(0, y0); y < Math.min(c.height, y1); y += 3)
        for (let x = x0; x < x1; x += 3) {
          const i = 4 * (y * c.width + x);
          seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        }
      // The page's background is #111 outside the canvas.
      const px = (x, y) => { const i = 4 * (y * c.width + x); return [d[i], d[i + 1], d[i + 2]]; };
      const background = (p) => p.every((v) => v === 17);
      const bar = x0 > 4 ? background(px(1, c.height >> 1)) && background(px(c.width - 2, c.height >> 1))
                : y0 > 4 ? background(px(c.width >> 1, 1)) && background(px(c.width >> 1, c.height - 2)) : null;
      resolve({ width: img.width, height: img.height, colours: seen.size, bar });
    };
    img.src = 'data:image/png;base64,${shot.data}';
  })`);
}

// The viewport becomes `w` x `h` CSS pixels at `ratio` device pixels each; the game's canvas must follow:
// the largest 9 : 16 box, a backing store of that box in device pixels (nothing stretched by the
// browser), and the game drawn in it with the page's background beside it.
async function resize(page, w, h, ratio, label) {
  const angle = w > h ? 90 : 0;
  await page.send("Emulation.setDeviceMetricsOverride", {
    width: w, height: h, deviceScaleFactor: ratio, mobile: true,
    screenOrientation: { type: w > h ? "landscapePrimary" : "portraitPrimary", angle },
  });
  let dom = null;
  const s = await until(page, `the canvas to follow the ${label} viewport`, async (s) => {
    dom = await page.eval(`(() => { const b = Module.canvas.getBoundingClientRect();
      return { w: Module.canvas.width, h: Module.canvas.height, cssW: b.width, cssH: b.height, ratio: devicePixelRatio }; })()`);
    return Math.abs(dom.w - dom.cssW * dom.ratio) <= 1 && Math.abs(dom.h - dom.cssH * dom.ratio) <= 1 &&
           s.canvas[0] === dom.w && s.canvas[1] === dom.h;
  }, 5000);
  if (Math.abs(dom.cssW / dom.cssH - 9 / 16) > 0.01) await fail(`${label}: the canvas box is ${dom.cssW} x ${dom.cssH}`);
  const fits = Math.abs(dom.cssW - Math.min(w, (h * 9) / 16)) <= 1 && Math.abs(dom.cssH - Math.min(h, (w * 16) / 9)) <= 1;
  if (!fits) await fail(`${label}: the canvas box ${dom.cssW} x ${dom.cssH} is not the largest 9:16 box of ${w} x ${h}`);
  const f0 = s.frame;
  await sleep(1000);
  const fps = (await page.state()).frame - f0;
  const shot = await screenshot(page, `browser-test-${label}.png`);
  if (shot.width !== Math.round(w * ratio) || shot.height !== Math.round(h * ratio))
    await fail(`${label}: the screenshot is ${shot.width} x ${shot.height}`);
  if (shot.colours < 50) await fail(`${label}: the game's box looks blank (${shot.colours} colours)`);
  if (shot.bar === false) await fail(`${label}: the bars beside the game are not the page's background`);
  log(`${label} ${w} x ${h} at ${ratio}: canvas ${dom.w} x ${dom.h} for a view of ` +
              `${s.view.join(" x ")}, ${shot.colours} colours${shot.bar ? ", bars beside it" : ""}, ${fps} frames a second`);
}

async function main() {
  const chromium = findChromium();
  const [, port] = await startAndRead("python3", [new URL("./serve.py", import.meta.url).pathname, pageDir, "0"], /^(\d+)\n/m);
  profile = mkdtempSync(join(tmpdir(), "quillomo-chromium-"));
  const flags = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    `--user-data-dir=${profile}`,
    "--remote-debugging-port=0",
    "--window-size=360,640",
    "--force-device-scale-factor=2",
    "about:blank",
  ];
  // Chromium refuses to start as root without its sandbox off; a player's browser keeps it.
  if (process.getuid?.() === 0) flags.unshift("--no-sandbox");
  const [, devtools] = await startAndRead(chromium, flags, /DevTools listening on (ws:\/\/\S+)/);
  const http = devtools.replace(/^ws:\/\/([^/]+)\/.*$/, "http://$1");
  const targets = await (await fetch(`${http}/json/list`)).json();
  const target = targets.find((t) => t.type === "page");
  if (!target) await fail("chromium shows no page");
  const page = new Page(target.webSocketDebuggerUrl);
  await page.open();
  await page.send("Page.enable");
  await page.send("Runtime.enable");
  // A phone's viewport whatever the window's frame takes: 360 x 640 CSS pixels, two device pixels each.
  await page.send("Emulation.setDeviceMetricsOverride", { width: 360, height: 640, deviceScaleFactor: 2, mobile: true });
  const url = `http://127.0.0.1:${port}/`;
  const started = Date.now();
  await page.send("Page.navigate", { url });

  // A new profile: the menu, with Timed and Puzzle locked.
  let s = await until(page, "the menu", (s) => s.scene === "menu", 60000);
  log(`menu after ${((Date.now() - started) / 1000).toFixed(1)} s, view ${s.view.join(" x ")}`);
  if (!s.sound) await fail("the game found no sound output (OpenAL)");
  // Every voice made: one refused source setting once left the page a single voice.
  if (s.voices !== 32) await fail(`the game made ${s.voices} of its 32 voices`);
  await modesAre(page, "a new profile", ["Normal Mode", "Locked", "Locked"]);

  // Normal: a word scored, the screenshot shows the game.
  await startRound(page, "Normal Mode");
  const normalWord = await playWord(page, "Normal");
  const shot = await screenshot(page, "browser-test.png");
  if (shot.colours < 50) await fail(`the screenshot looks blank (${shot.colours} colours)`);
  log(`screenshot has ${shot.colours} colours`);

  // Pause, settings: the time bar switched; back to the round, and the round saved.
  await tapControl(page, "objPauseButton");
  await tapControl(page, "objSettingsButton");
  s = await until(page, "the settings", (s) => s.scene === "settings");
  const timeBar = s.settings.timeBar;
  await tapControl(page, "objTimeBarToggle");
  s = await until(page, "the time bar to switch", (s) => s.settings.timeBar !== timeBar, 5000);
  await tapControl(page, "objBackButton");
  await until(page, "the paused round again", (s) => s.scene === "play");
  await tapControl(page, "objPlayButton", "Resume");
  await until(page, "the round to run again", (s) => s.state === 1);
  const normalScore = await saveAndExit(page);

  // The settings file as the game wrote it, with both modes open: as if Normal and Timed had each earned a
  // star (a round of 1000 points, too long for this test to play).
  const edited = await page.eval(`new Promise((resolve) => {
    const text = FS.readFile('/save/set.ini', { encoding: 'utf8' });
    const m = text.match(/^A="([^"]*)"$/m);
    if (!m) return resolve('no value in set.ini: ' + text);
    const f = atob(m[1]).split('|');
    if (f.length !== 10 || f[8] !== '1' || f[9] !== '1') return resolve('set.ini reads ' + f.join('|'));
    f[8] = '0';
    f[9] = '0';
    FS.writeFile('/save/set.ini', text.replace(m[1], btoa(f.join('|'))));
    FS.syncfs(false, (err) => resolve(err ? String(err) : 'ok'));
  })`);
  if (edited !== "ok") await fail(`unlocking through the settings file: ${edited}`);

  // A reload: the setting kept, both modes open, the Normal round saved.
  s = await reload(page, "the first reload");
  if (s.settings.timeBar === timeBar) await fail(`after the reload timeBar is ${s.settings.timeBar} again`);
  log(`timeBar ${timeBar} -> ${s.settings.timeBar}, kept across the reload`);
  await modesAre(page, "the first reload", ["Normal Mode saved", "Timed Mode", "Puzzle Mode"]);

  // Landscape: the game in a 9:16 box between bars, a Timed round played by taps in it.
  await resize(page, 640, 360, 1.5, "landscape");
  await startRound(page, "Timed Mode");
  await playWord(page, "Timed");
  // A tall phone, in the middle of the round; the round goes on there, and then on the first phone again.
  await resize(page, 412, 915, 2.625, "tall");
  await playWord(page, "Timed, tall");
  await resize(page, 360, 640, 2, "phone");
  const timedScore = await saveAndExit(page);

  // Puzzle: a word scored, and five more tiles after it.
  s = await startRound(page, "Puzzle Mode");
  const tilesBefore = (await stillTiles(page)).tiles.length;
  const word = await playWord(page, "Puzzle");
  const tilesAfter = (await stillTiles(page)).tiles.length;
  if (tilesAfter !== tilesBefore - word.length + 5)
    await fail(`Puzzle: ${tilesBefore} tiles, ${word} used, then ${tilesAfter} (five more should drop)`);
  const puzzleScore = await saveAndExit(page);

  // The last reload: three saved rounds; the Normal one continues with its score.
  s = await reload(page, "the second reload");
  await modesAre(page, "the second reload", ["Normal Mode saved", "Timed Mode saved", "Puzzle Mode saved"]);
  s = await startRound(page, "Normal Mode", true);
  const restored = fullScore(s);
  if (restored !== normalScore) await fail(`the Normal round continued with ${restored} points, saved with ${normalScore}`);
  log(`saved rounds kept across reloads (Normal ${normalScore}, Timed ${timedScore}, ` +
              `Puzzle ${puzzleScore}); Normal continued with ${restored}`);

  // The continued round played to its end as a player can: each Space drops a row at once, and the board
  // overflows. Nothing more is scored, so the round ends with the points it continued with.
  if (s.stats.gamesplayed !== 0) await fail(`${s.stats.gamesplayed} rounds recorded before any has ended`);
  let drops = 0;
  for (; drops < 40 && (await page.state()).state === 1; ++drops) {
    await page.spaceKey();
    await sleep(150);
  }
  s = await until(page, "the Normal round to end after rows were dropped", (s) => s.state === 2, 5000);
  const since = await page.eval("Module.quillomoSaved || 0");
  s = await until(page, "the game-over screen", (s) => s.scene === "gameover" && s.results.length > 0, 10000);
  const row = (s, name) => s.results.find((r) => r.name === name) || { value: "(none)" };
  if (row(s, "Score").value !== String(restored) || row(s, "Highscore").value !== String(restored) || !row(s, "Highscore").new)
    await fail(`the game-over screen shows ${JSON.stringify(s.results)} for a round of ${restored}`);
  // The records go to the browser's storage as the screen opens: every copy asked for by then finished.
  await synced(page, since);
  await until(page, "the records to reach the browser's storage", async () =>
    !(await page.eval("Module.quillomoSync ? Module.quillomoSync.running : false")), 10000);
  const records = (s) => ({ normal: s.stats.normalhighscore, games: s.stats.gamesplayed, longest: s.stats.longestword });
  const expected = JSON.stringify({ normal: restored, games: 1, longest: normalWord });
  if (JSON.stringify(records(s)) !== expected)
    await fail(`at the game-over screen the records are ${JSON.stringify(records(s))}, not ${expected}`);

  // A third reload: the records kept, and the continued round no longer saved.
  s = await reload(page, "the third reload");
  if (JSON.stringify(records(s)) !== expected)
    await fail(`after the reload the records are ${JSON.stringify(records(s))}, not ${expected}`);
  await modesAre(page, "the third reload", ["Normal Mode", "Timed Mode saved", "Puzzle Mode saved"]);
  log(`Normal ended after ${drops} Space presses with ${restored}; records kept across the reload ${JSON.stringify(records(s))}`);
  clearTimeout(deadline);
  await cleanup();
  console.log("1 passed, 0 failed");
  process.exit(0);
}

main().catch((e) => fail(e.stack || String(e)));
