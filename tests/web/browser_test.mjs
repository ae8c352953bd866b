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
// Usage: node --experimental-websocket tests/web/browser_test.mjs PAGE_DIR   (build-web/test-site)
// Chromium is the first of $CHROMIUM, chromium or chromium-browser on PATH. Everything runs on
// 127.0.0.1; the whole test gives up after four minutes.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const pageDir = process.argv[2] || "build-web/test-site";
const deadline = setTimeout(() => fail("timed out after 480 s"), 480000);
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
    this.handlers = new Map();
    // The page's console errors and uncaught exceptions (a clean load has none).
    this.errors = [];
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      // The page's console and its uncaught errors, shown when the test fails.
      if (msg.method === "Runtime.consoleAPICalled") {
        const text = msg.params.args.map((a) => a.value ?? a.description ?? "").join(" ");
        pageLog.push(text);
        if (msg.params.type === "error") this.errors.push(text);
      }
      if (msg.method === "Runtime.exceptionThrown") {
        pageLog.push(JSON.stringify(msg.params.exceptionDetails).slice(0, 500));
        this.errors.push(msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text);
      }
      if (msg.method === "Log.entryAdded" && msg.params.entry.level === "error")
        this.errors.push(`${msg.params.entry.text} ${msg.params.entry.url ?? ""}`);
      if (msg.method && this.handlers.has(msg.method)) this.handlers.get(msg.method)(msg.params);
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
  on(method, fn) {
    this.handlers.set(method, fn);
  }
  close() {
    this.ws.close();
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
  // The menu takes no press while it still eases in: Play! again until the modes come.
  for (let tries = 0; ; ++tries) {
    await tapControl(page, "objPlayButton", "Play!");
    const end = Date.now() + 3000;
    let s = null;
    while (Date.now() < end && !((s = await page.state()) && control(s, "objModeButton", mode))) await sleep(100);
    if (control(s, "objModeButton", mode) || tries === 2) break;
  }
  await tapControl(page, "objModeButton", mode);
  if (continueSaved === "if asked") {
    // A new round whether or not one is saved.
    const s = await until(page, `the continue question or the ${mode} round`, (s) => s.dialog.length === 2 || s.scene === "play", 5000);
    if (s.dialog.length === 2) await page.tap(s, s.dialog[1].x, s.dialog[1].y);
  } else if (continueSaved !== undefined) {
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
      // Outside the canvas the page shows its background, which the game paints its scene's backdrop colour.
      const px = (x, y) => { const i = 4 * (y * c.width + x); return [d[i], d[i + 1], d[i + 2]]; };
      const page = getComputedStyle(document.body).backgroundColor.match(/\\d+/g).slice(0, 3).map(Number);
      const background = (p) => p.every((v, i) => Math.abs(v - page[i]) <= 1);
      const bar = x0 > 4 ? background(px(1, c.height >> 1)) && background(px(c.width - 2, c.height >> 1))
                : y0 > 4 ? background(px(c.width >> 1, 1)) && background(px(c.width >> 1, c.height - 2)) : null;
      // The game's outermost two columns down the top fifth (the HUD, above the board's wall): gold
      // where the column four pixels in is not is a line drawn at the edge (the fill beside them is
      // dark, the HUD's own gold bar starts further in).
      const L = Math.round(b.left * k), R = Math.round(b.right * k) - 1, T = Math.max(0, Math.round(b.top * k));
      const gold = (p) => p[0] > 80 && p[0] > 1.5 * p[2];
      let edge = 0;
      for (let y = T; y < T + 0.2 * b.height * k && y < c.height; ++y)
        for (const x of [L, L + 1, R - 1, R])
          if (x >= 0 && x < c.width && gold(px(x, y)) && !gold(px(x < (L + R) / 2 ? x + 4 : x - 4, y))) ++edge;
      resolve({ width: img.width, height: img.height, colours: seen.size, bar, edge });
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
  if (shot.edge > 0) await fail(`${label}: a gold line down the HUD's edges (${shot.edge} pixels)`);
  log(`${label} ${w} x ${h} at ${ratio}: canvas ${dom.w} x ${dom.h} for a view of ` +
              `${s.view.join(" x ")}, ${shot.colours} colours${shot.bar ? ", bars beside it" : ""}, ${fps} frames a second`);
}


// What the server has sent since the count was last reset: bytes on the wire and the files asked for.
const served = { bytes: 0, files: [] };
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [new URL("./serve.py", import.meta.url).pathname, pageDir, "0"], {
      stdio: ["ignore", "pipe", "pipe"], detached: true, env: { ...process.env, QUILLOMO_SERVE_LOG: "1" },
    });
    children.push(server);
    let text = "";
    let port = null;
    server.stdout.on("data", (chunk) => {
      text += chunk.toString();
      const lines = text.split("\n");
      text = lines.pop();
      for (const line of lines) {
        const m = line.match(/^sent (\S+) (\d+) (\d+)$/);
        if (m) {
          served.bytes += Number(m[3]);
          served.files.push(`${m[1]} ${m[2]}`);
        } else if (port === null && /^\d+$/.test(line)) {
          port = line;
          resolve({ server, port });
        }
      }
    });
    server.on("exit", (code) => reject(new Error(`the server exited (${code})`)));
  });
}

// A new tab, in the browser context given (or the first one, which shares the first tab's storage).
async function openTab(browser, http, url, context) {
  const { targetId } = await browser.send("Target.createTarget", { url: "about:blank", ...(context ? { browserContextId: context } : {}) });
  const tab = new Page(`${http.replace(/^http/, "ws")}/devtools/page/${targetId}`);
  tab.targetId = targetId;
  await tab.open();
  await tab.send("Page.enable");
  await tab.send("Runtime.enable");
  await tab.send("Log.enable");
  await tab.send("Emulation.setDeviceMetricsOverride", { width: 360, height: 640, deviceScaleFactor: 2, mobile: true });
  if (url) await tab.send("Page.navigate", { url });
  return tab;
}
async function closeTab(browser, tab) {
  tab.close();
  await browser.send("Target.closeTarget", { targetId: tab.targetId });
}

// The page's own line in place of the game ("Loading…" while the files arrive) and its button.
const pageMessage = (page) =>
  page.eval(`(() => { const s = document.getElementById('status'), b = document.getElementById('action');
    const shown = (e) => e && getComputedStyle(e).display !== 'none';
    return shown(s) ? { text: document.getElementById('label').textContent, button: shown(b) ? b.textContent : null } : null; })()`);
async function messageShown(page, what, test, ms = 20000) {
  const end = Date.now() + ms;
  let m = null;
  while (Date.now() < end) {
    m = await pageMessage(page);
    if (m && test(m)) return m;
    await sleep(100);
  }
  await fail(`waited ${ms / 1000} s for ${what}; the page shows ${JSON.stringify(m)}`);
}

// One file of the save folder as the browser's storage holds it (null when it holds none).
const storedFile = (page, name) =>
  page.eval(`new Promise((resolve) => {
    const open = indexedDB.open('/save');
    open.onerror = () => resolve('cannot open');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return resolve(null); }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/${name}');
      get.onsuccess = () => { db.close(); resolve(get.result && get.result.contents ? get.result.contents.length : null); };
      get.onerror = () => { db.close(); resolve('cannot read'); };
    };
  })`);

// A failed download of each kind, each in a new browser context (nothing kept from another visit):
// the page says what failed and offers Reload, instead of "Loading…" for ever or a blank screen.
async function failedDownloads(browser, http, url) {
  const cases = [
    { label: "the data file's 404", file: "data", answer: "404", expect: /could not be downloaded \(quillomo\.[0-9a-f]{8}\.data: 404/ },
    { label: "a reset connection", file: "data", answer: "reset", expect: /the connection failed/ },
    { label: "the script's 404", file: "js", answer: "404", expect: /could not be downloaded \(quillomo\.[0-9a-f]{8}\.js: 404/ },
    { label: "a truncated data file", file: "data", answer: "short", expect: /arrived damaged: .*has 4096 of its \d+ bytes/ },
    { label: "a corrupt data file", file: "data", answer: "corrupt", expect: /arrived damaged: quillomo\.[0-9a-f]{8}\.data is not the file/ },
  ];
  for (const c of cases) {
    const { browserContextId } = await browser.send("Target.createBrowserContext");
    const tab = await openTab(browser, http, null, browserContextId);
    await tab.send("Fetch.enable", { patterns: [{ urlPattern: `*/quillomo.*.${c.file}` }] });
    tab.on("Fetch.requestPaused", async ({ requestId }) => {
      try {
        if (c.answer === "reset") return await tab.send("Fetch.failRequest", { requestId, errorReason: "ConnectionReset" });
        if (c.answer === "404") return await tab.send("Fetch.fulfillRequest", { requestId, responseCode: 404, body: "" });
        // The real file's length in its header, and fewer or wrong bytes in its body.
        const size = Number((await tab.eval("JSON.stringify(FILES)")).match(/"data":\{[^}]*"size":(\d+)/)[1]);
        const body = Buffer.alloc(c.answer === "short" ? 4096 : size, 0).toString("base64");
        await tab.send("Fetch.fulfillRequest", { requestId, responseCode: 200, body,
          responseHeaders: [{ name: "Content-Type", value: "application/octet-stream" }] });
      } catch {}
    });
    await tab.send("Page.navigate", { url });
    const m = await messageShown(tab, `the message after ${c.label}`, (m) => m.button === "Reload", 30000);
    if (!c.expect.test(m.text)) await fail(`after ${c.label} the page says "${m.text}"`);
    log(`${c.label}: "${m.text}" with ${m.button}`);
    await closeTab(browser, tab);
    await browser.send("Target.disposeBrowserContext", { browserContextId });
  }
}

// Without IndexedDB, or with the browser refusing it, the game still starts and plays, and the page
// says once that progress will not be kept.
async function withoutStorage(browser, http, url) {
  const cases = [
    { label: "no IndexedDB", script: "Object.defineProperty(window, 'indexedDB', { get: () => undefined });" },
    { label: "storage refused", script: `IDBFactory.prototype.open = function() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };` },
  ];
  for (const c of cases) {
    const { browserContextId } = await browser.send("Target.createBrowserContext");
    const tab = await openTab(browser, http, null, browserContextId);
    await tab.send("Page.addScriptToEvaluateOnNewDocument", { source: c.script });
    await tab.send("Page.navigate", { url });
    await until(tab, `the menu with ${c.label}`, (s) => s.scene === "menu", 60000);
    const notice = await tab.eval("(() => { const n = document.getElementById('notice'); return getComputedStyle(n).display !== 'none' ? n.textContent : null; })()");
    if (notice !== "Progress will not be kept in this browser.") await fail(`with ${c.label} the page's notice is ${JSON.stringify(notice)}`);
    await startRound(tab, "Normal Mode");
    await playWord(tab, `Normal with ${c.label}`);
    // Saving it tells nothing more: the one notice stays the only one.
    await tapControl(tab, "objPauseButton");
    await until(tab, "the pause menu", (s) => s.state === 3, 5000);
    await tapControl(tab, "objExitButton", "Save & Exit");
    await until(tab, "the menu after Save & Exit", (s) => s.scene === "menu", 10000);
    const lost = await tab.eval("Module.quillomoStorageLost || null");
    if (!lost) await fail(`with ${c.label} the game did not notice that nothing is kept`);
    log(`${c.label}: the game plays, "${notice}" (${lost})`);
    await closeTab(browser, tab);
    await browser.send("Target.disposeBrowserContext", { browserContextId });
  }
}

// The keys the game does not answer reach the browser: nothing cancels their default. Each key event
// the page gets is seen by a listener that runs before every other, which reads the result once the
// event has been handled. F5 and Ctrl+R do what they do: the page reloads.
const KEY_WATCH = `window.quillomoKeys = [];
  window.addEventListener('keydown', (e) => setTimeout(() => window.quillomoKeys.push(
    (e.ctrlKey ? 'Ctrl+' : '') + e.key + (e.defaultPrevented ? ' taken' : ' passed'))), true);`;
async function pressKey(page, k) {
  const e = { key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk, modifiers: k.ctrl ? 2 : 0 };
  await page.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...e });
  await page.send("Input.dispatchKeyEvent", { type: "keyUp", ...e });
}
async function browserKeys(page, browser, targetId) {
  // Zoom in, out and back, and full screen.
  const keys = [
    { name: "Ctrl+=", key: "=", code: "Equal", vk: 187, ctrl: true },
    { name: "Ctrl+-", key: "-", code: "Minus", vk: 189, ctrl: true },
    { name: "Ctrl+0", key: "0", code: "Digit0", vk: 48, ctrl: true },
    { name: "F11", key: "F11", code: "F11", vk: 122 },
  ];
  await page.eval("window.quillomoKeys.length = 0");
  for (const k of keys) await pressKey(page, k);
  await sleep(300);
  const seen = await page.eval("window.quillomoKeys.slice()");
  const expected = keys.map((k) => `${k.name} passed`);
  if (JSON.stringify(seen) !== JSON.stringify(expected))
    await fail(`the browser's keys: ${JSON.stringify(seen)}, not ${JSON.stringify(expected)}`);
  // F11 made the window full screen; it goes back to normal for the rest.
  const { windowId, bounds } = await browser.send("Browser.getWindowForTarget", { targetId });
  if (bounds.windowState !== "fullscreen") await fail(`after F11 the window is ${bounds.windowState}`);
  await browser.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "normal" } });
  for (const k of [{ name: "F5", key: "F5", code: "F5", vk: 116 }, { name: "Ctrl+R", key: "r", code: "KeyR", vk: 82, ctrl: true }]) {
    await page.eval("window.quillomoMarker = 'before the key'");
    await pressKey(page, k);
    const end = Date.now() + 5000;
    while ((await page.eval("window.quillomoMarker || null").catch(() => "before the key")) === "before the key") {
      if (Date.now() > end) await fail(`${k.name} did not reload the page`);
      await sleep(100);
    }
    await until(page, `the menu after ${k.name}`, (s) => s.scene === "menu", 60000);
  }
  log(`the browser's own keys reach it: ${keys.map((k) => k.name).join(" ")} passed (F11 made the window full screen), F5 and Ctrl+R reloaded`);
}

// The tab hidden (its window minimised: the browser gives it no more animation frames) in a running
// round: the round pauses and is saved, the sound stops; shown again, the pause menu waits, and once
// the round goes on the copy saved for a closed tab is dropped.
async function hiddenTab(page, browser, targetId) {
  const { windowId } = await browser.send("Browser.getWindowForTarget", { targetId });
  const file = "normal.dat";
  if ((await storedFile(page, file)) !== null) await fail(`${file} is stored before the tab is hidden`);
  const saved = await page.eval("Module.quillomoSaved");
  const sound = () => page.eval("typeof AL === 'object' ? Object.values(AL.contexts).map((c) => c.audioCtx.state).join(',') : 'none'");
  await browser.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "minimized" } });
  const end = Date.now() + 5000;
  while ((await page.eval("document.visibilityState")) !== "hidden") {
    if (Date.now() > end) await fail("the minimised tab is still visible");
    await sleep(50);
  }
  await until(page, "the hidden tab's round to pause", (s) => s.state === 3, 5000);
  await synced(page, saved);
  const size = await storedFile(page, file);
  if (!(size > 0)) await fail(`the hidden tab's round is not in the browser's storage (${size})`);
  const hiddenSound = await sound();
  if (hiddenSound.includes("running") || hiddenSound === "none") await fail(`the hidden tab's sound is ${hiddenSound}`);
  await browser.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "normal" } });
  await until(page, "the pause menu when the tab is shown", (s) => s.state === 3 && control(s, "objPlayButton", "Resume"), 5000);
  // Resumed, the round goes on here: its file is dropped, as it would otherwise be offered again.
  await tapControl(page, "objPlayButton", "Resume");
  await until(page, "the round to run after the tab was shown", (s) => s.state === 1);
  const dropEnd = Date.now() + 5000;
  while ((await storedFile(page, file)) !== null) {
    if (Date.now() > dropEnd) await fail(`${file} is still stored while the round goes on`);
    await sleep(100);
  }
  log(`hidden tab: paused, ${file} (${size} bytes) stored, sound ${hiddenSound}; shown: the pause menu; resumed: ${file} dropped`);
}

// The browser's Back (a phone's Back gesture) in a running round is the game's Back: the pause menu,
// and Back again resumes; the page stays.
async function backGesture(page) {
  const marker = await page.eval("window.quillomoMarker = String(Math.random())");
  const href = await page.eval("location.href");
  await page.eval("history.back()");
  await until(page, "Back to pause the round", (s) => s.state === 3, 5000);
  await sleep(300);
  await page.eval("history.back()");
  await until(page, "Back again to resume the round", (s) => s.state === 1, 5000);
  const still = await page.eval("[window.quillomoMarker, location.href]");
  if (still[0] !== marker || still[1] !== href) await fail(`Back left the page (${JSON.stringify(still)})`);
  log("Back in the browser paused the round and resumed it, and the page stayed");
}

// Back on the menu's first page leaves the page, as Back does there.
async function leaveFromMenu(page, url) {
  await until(page, "the menu's first page", (s) => s.scene === "menu" && control(s, "objPlayButton", "Play!"));
  await settled(page, "objPlayButton", "Play!");
  await page.eval("history.back()");
  const end = Date.now() + 5000;
  let where = null;
  while (Date.now() < end) {
    where = await page.eval("location.href").catch(() => null);
    if (where === "about:blank") break;
    await sleep(100);
  }
  if (where !== "about:blank") await fail(`Back on the menu's first page stayed on ${where}`);
  log("Back on the menu's first page left the page");
  await page.send("Page.navigate", { url });
  await until(page, "the menu after coming back", (s) => s.scene === "menu", 60000);
}

// A click on the bars beside the game leaves the keys with the game.
async function barsKeepKeys(page) {
  const at = await page.eval("(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left / 2, b.top + b.height / 2]; })()");
  const base = { x: at[0], y: at[1], button: "left", clickCount: 1 };
  await page.send("Input.dispatchMouseEvent", { type: "mousePressed", ...base });
  await page.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...base });
  await sleep(100);
  const focused = await page.eval("document.activeElement === Module.canvas");
  if (!focused) await fail(`after a click on the bar at ${at.map(Math.round)} the keys go to ${await page.eval("document.activeElement.tagName")}`);
  log("a click on the bar beside the game leaves the keys with it");
}

// Two tabs: the second says the game is open in the other and starts nothing; "Play here" takes the
// game, the first saves its round and stops, and the second continues it. A file the second did not
// write stays in the storage when it saves.
async function twoTabs(page, browser, http, url) {
  await startRound(page, "Normal Mode", "if asked");
  await playWord(page, "Normal in the first tab");
  const score = fullScore(await page.state());
  const second = await openTab(browser, http, url);
  const m = await messageShown(second, "the second tab's message", (m) => m.button !== null);
  if (m.text !== "Quillomo is open in another tab" || m.button !== "Play here")
    await fail(`the second tab says ${JSON.stringify(m)}`);
  await sleep(1000);
  if (await second.eval("!!(window.Module && Module.calledRun)")) await fail("the second tab started the game as well");
  // The first tab, behind the second now, still holds the game.
  if ((await pageMessage(page)) !== null) await fail(`the first tab says ${JSON.stringify(await pageMessage(page))}`);
  await second.eval("document.getElementById('action').click()");
  const first = await messageShown(page, "the first tab to give up the game", (m) => m.button !== null, 10000);
  if (first.text !== "Quillomo is open in another tab" || first.button !== "Play here")
    await fail(`the first tab says ${JSON.stringify(first)}`);
  await until(second, "the menu in the second tab", (s) => s.scene === "menu", 60000);
  if (!(await page.eval("Module.quillomoStopped === true"))) await fail("the first tab's game did not stop");
  await modesAre(second, "the second tab took the game", ["Normal Mode saved", "Timed Mode saved", "Puzzle Mode saved"]);
  const s = await startRound(second, "Normal Mode", true);
  if (fullScore(s) !== score) await fail(`the second tab continued with ${fullScore(s)} points, the first saved ${score}`);
  // Another writer's file in the same storage, then a save here.
  const put = await second.eval(`new Promise((resolve) => {
    const open = indexedDB.open('/save');
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array([1, 2, 3]) }, '/save/other.dat');
      tx.oncomplete = () => { open.result.close(); resolve('ok'); };
      tx.onerror = () => resolve(String(tx.error));
    };
    open.onerror = () => resolve(String(open.error));
  })`);
  if (put !== "ok") await fail(`writing another file into the storage: ${put}`);
  await saveAndExit(second);
  const other = await storedFile(second, "other.dat");
  if (other !== 3) await fail(`after the second tab saved, the other file is ${other}`);
  log(`two tabs: the second waited, took the game, continued the first's round (${score}); another file kept`);
  await closeTab(browser, second);
  // The closed tab's hold on the game ends with it; then the first tab plays again.
  const end = Date.now() + 10000;
  while (await page.eval("navigator.locks.query().then((q) => q.held.some((l) => l.name === 'quillomo-game'))")) {
    if (Date.now() > end) await fail("the closed tab still holds the game");
    await sleep(100);
  }
  await browser.send("Target.activateTarget", { targetId: page.targetId });
  await page.send("Page.reload", { ignoreCache: true });
  await sleep(300);
  const back = Date.now() + 60000;
  let seen = null;
  while (!((seen = await page.state()) && seen.scene === "menu")) {
    if (Date.now() > back)
      await fail(`the first tab did not start again: ${JSON.stringify(await pageMessage(page))}, ${await page.eval("document.visibilityState")}`);
    await sleep(200);
  }
}

// A phone held sideways says how to hold it, and offers to fill the screen (off the round's board); a
// desktop window does neither. While a round runs the screen is kept awake, and no longer once it is
// paused.
async function phoneComforts(browser, http, url) {
  const { browserContextId } = await browser.send("Target.createBrowserContext");
  const tab = await openTab(browser, http, null, browserContextId);
  const shown = (id) => tab.eval(`getComputedStyle(document.getElementById('${id}')).display !== 'none'`);
  const look = async () => ({ upright: await shown("upright"), fullscreen: await shown("fullscreen") });
  const cases = [
    { label: "a phone held sideways", w: 640, h: 360, touch: true, expect: { upright: true, fullscreen: true } },
    { label: "a phone held upright", w: 360, h: 640, touch: true, expect: { upright: false, fullscreen: true } },
    { label: "a desktop window", w: 1280, h: 720, touch: false, expect: { upright: false, fullscreen: false } },
  ];
  await tab.send("Page.navigate", { url });
  await until(tab, "the menu for the phone's comforts", (s) => s.scene === "menu", 60000);
  for (const c of cases) {
    await tab.send("Emulation.setTouchEmulationEnabled", c.touch ? { enabled: true, maxTouchPoints: 1 } : { enabled: false });
    await tab.send("Emulation.setDeviceMetricsOverride", { width: c.w, height: c.h, deviceScaleFactor: 1, mobile: c.touch });
    await sleep(300);
    const got = await look();
    if (JSON.stringify(got) !== JSON.stringify(c.expect)) await fail(`on ${c.label} the page shows ${JSON.stringify(got)}`);
  }
  // A phone held upright again, for a round.
  await tab.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
  await tab.send("Emulation.setDeviceMetricsOverride", { width: 360, height: 640, deviceScaleFactor: 2, mobile: true });
  await startRound(tab, "Normal Mode");
  if (await shown("fullscreen")) await fail("the full-screen button stands over the round");
  const awake = () => tab.eval("!!(here.lock && here.lock !== 'asking' && !here.lock.released)");
  const end = Date.now() + 5000;
  while (!(await awake())) {
    if (Date.now() > end) await fail("the screen is not kept awake while the round runs");
    await sleep(100);
  }
  await tapControl(tab, "objPauseButton");
  await until(tab, "the pause menu", (s) => s.state === 3, 5000);
  await sleep(300);
  if (await awake()) await fail("the screen is still kept awake on the pause menu");
  log(`phone comforts: ${cases.map((c) => `${c.label} ${JSON.stringify(c.expect)}`).join("; ")}; the screen kept awake while the round ran`);
  await closeTab(browser, tab);
  await browser.send("Target.disposeBrowserContext", { browserContextId });
}

async function main() {
  const chromium = findChromium();
  const { server, port } = await startServer();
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
  await page.send("Log.enable");
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: KEY_WATCH });
  // The browser itself: its windows, tabs and contexts.
  const browser = new Page(devtools);
  await browser.open();
  // A phone's viewport whatever the window's frame takes: 360 x 640 CSS pixels, two device pixels each.
  await page.send("Emulation.setDeviceMetricsOverride", { width: 360, height: 640, deviceScaleFactor: 2, mobile: true });
  const url = `http://127.0.0.1:${port}/`;
  const started = Date.now();
  served.bytes = 0;
  await page.send("Page.navigate", { url });

  // A new profile: the menu, with Timed and Puzzle locked.
  let s = await until(page, "the menu", (s) => s.scene === "menu", 60000);
  log(`menu after ${((Date.now() - started) / 1000).toFixed(1)} s, view ${s.view.join(" x ")}`);
  // The first visit also leaves the page's files with its service worker, for the next visits and for
  // no network: every file of this build in the worker's cache.
  const kept = await page.eval(`navigator.serviceWorker.ready.then(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('quillomo-'));
    if (names.length !== 1) return 'caches ' + JSON.stringify(names);
    const cache = await caches.open(names[0]);
    const urls = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    const want = ['', 'favicon.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'manifest.webmanifest',
                  FILES.data.name, FILES.js.name, FILES.wasm.name].sort();
    return JSON.stringify(urls) === JSON.stringify(want) ? names[0] : 'kept ' + JSON.stringify(urls);
  })`);
  if (!/^quillomo-[0-9a-f]{8}$/.test(kept)) await fail(`the service worker's cache: ${kept}`);
  const firstBytes = served.bytes;
  log(`first visit: ${(firstBytes / 1024).toFixed(0)} KiB from the server (${served.files.length} answers), the files kept in ${kept}`);
  if (page.errors.length) await fail(`a clean load logged errors: ${JSON.stringify(page.errors)}`);
  await browserKeys(page, browser, target.id);
  if (!s.sound) await fail("the game found no sound output (OpenAL)");
  // Every voice made: one refused source setting once left the page a single voice.
  if (s.voices !== 32) await fail(`the game made ${s.voices} of its 32 voices`);
  await modesAre(page, "a new profile", ["Normal Mode", "Locked", "Locked"]);

  if (s.motion_reduced) await fail("motion reduced before anything asked for it");
  // The page around the canvas takes the scene's backdrop colour, as the bars beside it do.
  const menuPage = await page.eval("document.body.style.backgroundColor");
  if (menuPage !== "rgb(48, 48, 80)") await fail(`the page beside the menu is ${menuPage}`);

  // Normal: a word scored, the screenshot shows the game.
  await startRound(page, "Normal Mode");
  const normalWord = await playWord(page, "Normal");
  const roundPage = await page.eval("document.body.style.backgroundColor");
  if (roundPage !== "rgb(50, 44, 107)") await fail(`the page beside the round is ${roundPage}`);
  const shot = await screenshot(page, "browser-test.png");
  if (shot.colours < 50) await fail(`the screenshot looks blank (${shot.colours} colours)`);
  if (shot.edge > 0) await fail(`a gold line down the HUD's edges (${shot.edge} pixels)`);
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
  await hiddenTab(page, browser, target.id);
  await backGesture(page);
  const normalScore = await saveAndExit(page);

  // The settings file as the game wrote it, with both modes open: as if Normal and Timed had each earned a
  // star (a round of 1000 points, too long for this test to play).
  const edited = await page.eval(`new Promise((resolve) => {
    const text = FS.readFile('/save/set.ini', { encoding: 'utf8' });
    const m = text.match(/^A="([^"]*)"$/m);
    if (!m) return resolve('no value in set.ini: ' + text);
    const f = atob(m[1]).split('|');
    if (f.length !== 11 || f[8] !== '1' || f[9] !== '1') return resolve('set.ini reads ' + f.join('|'));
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
  await barsKeepKeys(page);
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

  // The round's words and what they mean. The meanings file is not in the start-up download (the first
  // visit's cache above): it came from beside the page when the pause menu first showed a meaning.
  await tapControl(page, "objWordsButton", "Words");
  s = await until(page, "the word list with its meanings", (s) => s.words !== null && !s.words_loading, 20000);
  if (s.words.length !== 1 || s.words[0].word !== normalWord)
    await fail(`the word list holds ${JSON.stringify(s.words)}, not the continued round's ${normalWord}`);
  const meaningFetches = served.files.filter((f) => /meanings\.dat/.test(f));
  if (meaningFetches.length === 0) await fail("the word list showed meanings the page never fetched");
  log(`the Words list: ${JSON.stringify(s.words[0])}`);
  await tapControl(page, "objWordListBack", "Back");
  s = await until(page, "the game-over screen again", (s) => s.words === null && s.scene === "gameover", 5000);

  // A third reload: the records kept, and the continued round no longer saved.
  s = await reload(page, "the third reload");
  if (JSON.stringify(records(s)) !== expected)
    await fail(`after the reload the records are ${JSON.stringify(records(s))}, not ${expected}`);
  await modesAre(page, "the third reload", ["Normal Mode", "Timed Mode saved", "Puzzle Mode saved"]);
  log(`Normal ended after ${drops} Space presses with ${restored}; records kept across the reload ${JSON.stringify(records(s))}`);

  page.targetId = target.id;
  await twoTabs(page, browser, http, url);
  await failedDownloads(browser, http, url);
  await withoutStorage(browser, http, url);
  await phoneComforts(browser, http, url);
  await leaveFromMenu(page, url);

  // A second visit: the page itself from the server, everything else from the worker's cache.
  served.bytes = 0;
  served.files = [];
  await page.send("Page.reload", { ignoreCache: false });
  await sleep(300);
  await until(page, "the menu on the second visit", (s) => s.scene === "menu", 60000);
  const secondBytes = served.bytes;
  log(`second visit: ${(secondBytes / 1024).toFixed(1)} KiB from the server (${served.files.join(", ")})`);
  if (served.files.some((f) => /quillomo\./.test(f))) await fail(`the second visit downloaded ${served.files.join(", ")}`);
  if (secondBytes > firstBytes / 50) await fail(`the second visit cost ${secondBytes} bytes, the first ${firstBytes}`);

  // No network at all: the server gone and the browser offline; the page starts from the worker's cache
  // and a round is played.
  await page.send("Network.enable");
  await page.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  process.kill(-server.pid, "SIGKILL");
  await new Promise((r) => (server.exitCode !== null || server.signalCode !== null ? r() : server.once("exit", r)));
  const offlineStart = Date.now();
  await page.send("Page.reload", { ignoreCache: false });
  await sleep(300);
  await until(page, "the menu with no network", (s) => s.scene === "menu", 60000);
  const offlineMs = Date.now() - offlineStart;
  if (!(await page.eval("navigator.onLine === false"))) await fail("the browser was not offline");
  await startRound(page, "Normal Mode", "if asked");
  await playWord(page, "Normal with no network");
  log(`with no network the page started in ${(offlineMs / 1000).toFixed(1)} s and a round was played`);

  // The system's wish for less motion reaches the game, and leaving it lets the motion back. Last: with
  // the wish emulated earlier, the first tab's reload after the two-tab steps never came back to the menu.
  await page.send("Emulation.setEmulatedMedia", { features: [{ name: "prefers-reduced-motion", value: "reduce" }] });
  s = await until(page, "motion reduced by prefers-reduced-motion", (s) => s.motion_reduced === true, 5000);
  if (s.settings.reduceMotion !== 0) await fail("the page's wish was written into the setting");
  await page.send("Emulation.setEmulatedMedia", { features: [{ name: "prefers-reduced-motion", value: "no-preference" }] });
  await until(page, "full motion again", (s) => s.motion_reduced === false, 5000);
  log("prefers-reduced-motion turns motion down and back");
  clearTimeout(deadline);
  await cleanup();
  console.log("1 passed, 0 failed");
  process.exit(0);
}

main().catch((e) => fail(e.stack || String(e)));
