// The web build played in headless Chromium: the page loads, the menu shows, taps on the canvas lead to a
// Normal round, a word is spelled with taps, the screenshot is not blank, and a setting changed in the
// round's settings is still set after a reload.
//
// Usage: node --experimental-websocket tests/web/browser_test.mjs BUILD_DIR
// Chromium is the first of $CHROMIUM, chromium or chromium-browser on PATH. Everything runs on
// 127.0.0.1; the whole test gives up after two minutes.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const buildDir = process.argv[2] || "build-web";
const deadline = setTimeout(() => fail("timed out after 120 s"), 120000);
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
  for (const c of children) {
    try {
      c.kill("SIGKILL");
    } catch {}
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
    const child = spawn(cmd, args, { stdio: ["ignore", "pipe", "pipe"] });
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
    if (s && test(s)) return s;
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

async function main() {
  const chromium = findChromium();
  const [, port] = await startAndRead("python3", [new URL("./serve.py", import.meta.url).pathname, buildDir, "0"], /^(\d+)\n/m);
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
  const url = `http://127.0.0.1:${port}/`;
  const started = Date.now();
  await page.send("Page.navigate", { url });

  // The menu, then Play! and Normal Mode.
  let s = await until(page, "the menu", (s) => s.scene === "menu", 60000);
  console.log(`browser test: menu after ${((Date.now() - started) / 1000).toFixed(1)} s, view ${s.view.join(" x ")}`);
  if (!s.sound) await fail("the game found no sound output (OpenAL)");
  await tapControl(page, "objPlayButton", "Play!");
  await tapControl(page, "objModeButton", "Normal Mode");
  s = await until(page, "the round", (s) => s.scene === "play");
  // The round's hint: OK, and the round runs.
  await tapControl(page, "objOkButton");
  s = await until(page, "the round to run", (s) => s.state === 1 && s.tiles.length > 0);

  // A word spelled with taps, from the tiles that lie still and clear of the button strip.
  let spelled = "";
  for (let attempt = 0; attempt < 10 && !spelled; ++attempt) {
    // The tiles fall in at the round's start: wait until they lie still.
    let prev = null;
    for (let i = 0; i < 60; ++i) {
      await sleep(250);
      s = await page.state();
      const pos = new Map(s.tiles.map((t) => [t.id, t.y]));
      if (prev && s.tiles.every((t) => prev.has(t.id) && Math.abs(prev.get(t.id) - t.y) < 1)) break;
      prev = pos;
    }
    const strip = s.view[1] - 60 * s.scale;
    const free = s.tiles.filter((t) => !t.selected && t.x > 0 && t.x < s.view[0] && t.y > 0 && t.y < strip);
    const words = ["TEA", "EAT", "ATE", "SEA", "ARE", "ERA", "ONE", "TEN", "NET", "SAT", "RAT", "TAR", "ART",
                   "AT", "TO", "IT", "IN", "ON", "AN", "AS", "IS", "OR", "NO", "SO", "DO", "BE", "WE", "ME", "HE"];
    for (const w of words) {
      const used = [];
      for (const ch of w) {
        const t = free.find((t) => t.letter === ch && !used.includes(t));
        if (!t) break;
        used.push(t);
      }
      if (used.length !== w.length) continue;
      for (const t of used) {
        // The tile may have moved a little since: aim at where it is now.
        const now = (await page.state()).tiles.find((x) => x.id === t.id);
        if (!now) break;
        await page.tap(s, now.x, now.y);
        await sleep(60);
      }
      const after = await page.state();
      if (after.word !== w) {
        const where = (t) => `${t.letter}@${Math.round(t.x)},${Math.round(t.y)}`;
        await fail(`tapped ${used.map(where).join(" ")}, the picker shows "${after.word}" (selected: ` +
             `${after.tiles.filter((t) => t.selected).map(where).join(" ")})`);
      }
      spelled = w;
      break;
    }
  }
  if (!spelled) await fail("no word could be spelled with taps on the board");
  console.log(`browser test: spelled ${spelled}`);

  // The screenshot shows the game: many colours, not one flat fill.
  const shot = await page.send("Page.captureScreenshot", { format: "png" });
  writeFileSync(join(buildDir, "browser-test.png"), Buffer.from(shot.data, "base64"));
  const colours = await page.eval(`new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      resolve(seen.size);
    };
    img.src = 'data:image/png;base64,${shot.data}';
  })`);
  if (colours < 50) await fail(`the screenshot looks blank (${colours} colours)`);
  console.log(`browser test: screenshot has ${colours} colours`);

  // Pause, settings: the time bar switched; back to the round, and the save reaches the browser's storage.
  await tapControl(page, "objPauseButton");
  await tapControl(page, "objSettingsButton");
  s = await until(page, "the settings", (s) => s.scene === "settings");
  const before = s.settings.timeBar;
  const saved = await page.eval("Module.quillomoSaved || 0");
  await tapControl(page, "objTimeBarToggle");
  s = await until(page, "the time bar to switch", (s) => s.settings.timeBar !== before, 5000);
  await tapControl(page, "objBackButton");
  await until(page, "the round again", (s) => s.scene === "play");
  const end = Date.now() + 10000;
  while ((await page.eval("Module.quillomoSaved || 0")) <= saved) {
    if (Date.now() > end) await fail("the settings never reached the browser's storage");
    await sleep(100);
  }

  // A reload: the setting is still switched.
  await page.send("Page.reload", { ignoreCache: true });
  await sleep(300);
  s = await until(page, "the menu after the reload", (s) => s.scene === "menu", 60000);
  if (s.settings.timeBar === before) await fail(`after the reload timeBar is ${s.settings.timeBar} again`);
  console.log(`browser test: timeBar ${before} -> ${s.settings.timeBar}, kept across the reload`);
  clearTimeout(deadline);
  await cleanup();
  console.log("1 passed, 0 failed");
  process.exit(0);
}

main().catch((e) => fail(e.stack || String(e)));
