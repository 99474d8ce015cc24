// The browser build in headless Chromium, served from a local server: start-up, a stage played by
// touch, the record kept across reloads and a closed tab, the back key, offline start, and bad or
// missing storage. Run by scripts/web-test (node --test) with the build folder in POSEWALL_WEB_OUT.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { inflateSync } from "node:zlib";
import { launch, menuReady, openGame, PHONE, root, serve, waitForDump } from "./browser.mjs";

const out = process.env.POSEWALL_WEB_OUT || path.join(root, "build/web");
let server;
let browser;

before(async () => {
  server = await serve(out);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// The stage-one script the desktop tests play, as touches on the canvas: screen pixels with the
// origin bottom-left on a 1080x1920 screen, times in seconds since launch. Its last tap leaves
// the win screen, which is where this test stops.
function stageOneScript() {
  const text = readFileSync(path.join(root, "tests/data/e2e/stage1_win.input"), "utf8");
  return text.split("\n").filter((l) => l.trim() && !l.startsWith("#")).map((l) => {
    const [t, kind, x, y] = l.trim().split(/\s+/);
    return { t: Number(t), kind, u: Number(x) / 1080, v: Number(y) / 1920 };
  }).filter((e) => e.t < 6);
}

async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

// Plays the events on the game's own clock, keeping their spacing, from the moment the menu
// takes touches (the script's first touch comes right after that on the desktop too). Each
// event waits for the frame it belongs to, however slowly the browser draws.
async function playTouches(page, events, menuAt) {
  const box = await canvasBox(page);
  const shift = Math.max(0, menuAt.realTime + 0.05 - events[0].t);
  let frames = 0;
  for (const [i, e] of events.entries()) {
    const next = events[i + 1];
    if (e.kind === "down" && next?.kind === "up" && next.u === e.u && next.v === e.v) {
      await waitForButtonAt(page, e.u, e.v);
    }
    // Its time come, and a few frames after the last touch however slowly they come, as a
    // finger held a little longer on a slow phone.
    frames = await page.waitForFunction(
      (t, after) => JSON.parse(window.posewall.dump()).realTime >= t &&
                    window.posewall.frames() >= after && window.posewall.frames(),
      { polling: "raf", timeout: 20000 }, e.t + shift, frames + 3).then((h) => h.jsonValue());
    const x = box.left + e.u * box.width;
    const y = box.top + (1 - e.v) * box.height;
    if (e.kind === "down") await page.touchscreen.touchStart(x, y);
    else if (e.kind === "move") await page.touchscreen.touchMove(x, y);
    else if (e.kind === "up") await page.touchscreen.touchEnd();
  }
}

// A tap waits, as a person would, for a button under the finger: on a slow browser the ready
// button comes later after a drag than on the desktop.
async function waitForButtonAt(page, u, v) {
  let last = "";
  await waitForDump(page, (d) => {
    if (!d || d.screens.Raycast) return false;
    const x = u * d.resolution[0];
    const y = v * d.resolution[1];
    const hit = d.widgets.find((w) => w.kind === "button" && w.interactable !== false && w.rect[2] > 0 &&
      x >= w.rect[0] && x <= w.rect[0] + w.rect[2] && y >= w.rect[1] && y <= w.rect[1] + w.rect[3]);
    // Seen on two readings running: grown in, not on its way out (it pulses, so its rect moves).
    const key = hit ? hit.path : "";
    const seen = hit && key === last;
    last = key;
    return seen;
  }, { timeout: 20000, every: 100 });
}

async function waitForMenu(page) {
  const d = await waitForDump(page, menuReady, { timeout: 40000 });
  return { wall: Date.now(), realTime: d.realTime, dump: d };
}

function level(d) {
  return d.record ? d.record.level : 1;
}

// Distinct colours in a PNG screenshot (8-bit RGB or RGBA, as Chromium writes them).
function distinctColours(png) {
  let pos = 8;
  let width = 0;
  let channels = 4;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString("ascii", pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = raw.length / (stride + 1);
  const prev = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  const colours = new Set();
  for (let row = 0; row < rows; ++row) {
    const filter = raw[row * (stride + 1)];
    const src = raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c);
        const pb = Math.abs(a - c);
        const pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (src[i] + p) & 0xff;
    }
    for (let i = 0; i < stride; i += channels * 7) colours.add(line.readUIntBE(i, 3));
    line.copy(prev);
  }
  return colours.size;
}

// Once the service worker has cached the build and serves the page.
async function serviceWorkerInControl(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r));
    }
  });
}

describe("the game in the browser", () => {
  test("shows the loading screen, then a menu that takes touches, with no console error", async () => {
    const errors = [];
    const page = await openGame(browser, server.url, { errors });
    const loading = await waitForDump(page, (d) => d && d.screens.Loading, { every: 10 });
    assert.equal(loading.screens.MainMenu, false);
    const { dump: menu } = await waitForMenu(page);
    assert.deepEqual(menu.resolution, [540, 960]);
    const play = menu.widgets.find((w) => w.path === "MainMenu/PlayButton" || w.text === "PLAY");
    assert.ok(play, "a PLAY button in " + JSON.stringify(menu.widgets.map((w) => w.path)));
    assert.ok(await page.evaluate(() => window.posewall.frames()) >= menu.frames);
    // The window names the GPU that draws, not WebGL's cover name: a software one (headless
    // Chromium's SwiftShader here) is then drawn without multisampling.
    const windowLine = menu.log.find((l) => l.text.startsWith("window: "));
    assert.match(windowLine && windowLine.text, /SwiftShader/, JSON.stringify(menu.log));
    // The cheap read of the screens agrees with the whole dump.
    const screens = JSON.parse(await page.evaluate(() => window.posewall.screens()));
    assert.deepEqual(screens.screens, menu.screens);
    assert.equal(screens.uiState, menu.uiState);
    const shot = await page.screenshot({ type: "png" });
    assert.ok(distinctColours(Buffer.from(shot)) > 30, "the menu is drawn, not blank");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the page shows the loading screen from its first paint until the game draws its own", async () => {
    const loadingShown = (page) => page.evaluate(() => {
      const box = document.getElementById("loading").getBoundingClientRect();
      const canvas = document.getElementById("canvas").getBoundingClientRect();
      return !document.getElementById("loading").hidden && box.width === canvas.width &&
             box.height === canvas.height && box.left === canvas.left;
    });
    // With the game's code held back, the page alone: its loading screen over the canvas.
    const held = await browser.newPage();
    await held.setViewport(PHONE);
    await held.setRequestInterception(true);
    held.on("request", (r) => (r.url().endsWith("/posewall.wasm") ? null : r.continue()));
    await held.goto(server.url, { waitUntil: "domcontentloaded" });
    assert.equal(await loadingShown(held), true);
    await held.close();
    // Once the game has drawn a frame, the game's own.
    const page = await openGame(browser, server.url);
    await page.waitForFunction(() => window.posewall.frames() >= 2, { polling: "raf" });
    await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.equal(await loadingShown(page), false);
    await page.close();
  });

  // The browser draws the closer stage at a few frames a second here: the wall must still be
  // judged when one frame carries it past the check line.
  test("stage one played by touch is won, and the win outlasts closing the tab at once",
       async () => {
    const errors = [];
    // The script's own screen, 1080x1920, so that its touches land where the desktop's did.
    const viewport = { ...PHONE, deviceScaleFactor: 3 };
    const page = await openGame(browser, server.url, { errors, viewport });
    const menuAt = await waitForMenu(page);
    assert.equal(level(menuAt.dump), 1);
    await playTouches(page, stageOneScript(), menuAt);
    const won = await waitForDump(page, (d) => d && d.uiState === "WIN", { timeout: 30000, every: 20 });
    assert.equal(won.game.stage, 1);
    await page.close();

    const again = await openGame(browser, server.url, { errors });
    const reopened = await waitForMenu(again);
    assert.equal(level(reopened.dump), 2, "the record after closing the tab");
    await again.reload();
    const reloaded = await waitForMenu(again);
    assert.equal(level(reloaded.dump), 2, "the record after a reload");
    assert.deepEqual(errors, []);
    await again.close();
  });

  // Taps the widget `find` picks from the dump once it has grown in and stands still.
  async function tapWhenStill(page, find) {
    let last = "";
    const still = await waitForDump(page, (d) => {
      const found = d && !d.screens.Raycast && find(d);
      const same = found && found.interactable !== false && JSON.stringify(found.rect) === last;
      last = found ? JSON.stringify(found.rect) : "";
      return same;
    }, { every: 150 });
    const widget = find(still);
    const box = await canvasBox(page);
    const x = box.left + (widget.rect[0] + widget.rect[2] / 2) / still.resolution[0] * box.width;
    const y = box.top + (1 - (widget.rect[1] + widget.rect[3] / 2) / still.resolution[1]) * box.height;
    await page.touchscreen.tap(x, y);
  }

  // Presses the leave dialog's YES once the dialog has grown in and stands still.
  async function pressLeaveYes(page) {
    await tapWhenStill(page, (d) => d.screens.Leave &&
      d.widgets.find((w) => w.kind === "button" && /^Leave\//.test(w.path) && /YES/i.test(w.text || "")));
    await page.waitForSelector("#stopped:not([hidden])", { timeout: 10000 });
  }

  test("the back key and the back gesture on the menu open the leave dialog; YES stops the game",
       async () => {
    const page = await openGame(browser, server.url);
    await waitForMenu(page);
    await page.keyboard.press("Escape");
    await waitForDump(page, (d) => d && d.screens.Leave);
    await page.keyboard.press("Escape");
    await waitForDump(page, (d) => d && !d.screens.Leave && d.screens.MainMenu);
    await page.evaluate(() => history.back());
    await pressLeaveYes(page);
    const frames = await page.evaluate(() => window.posewall.frames());
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await page.evaluate(() => window.posewall.frames()), frames, "no frames after YES");
    await page.close();
  });

  test("once the game has stopped, one step back leaves the page", async () => {
    const page = await openGame(browser, server.url);
    await waitForMenu(page);
    await page.keyboard.press("Escape");
    await pressLeaveYes(page);
    await page.goBack();
    await page.waitForFunction(() => location.href === "about:blank", { timeout: 5000 });
    await page.close();
  });

  test("after a first visit the game starts with the network off", async () => {
    const page = await openGame(browser, server.url);
    await waitForMenu(page);
    await serviceWorkerInControl(page);
    await page.setOfflineMode(true);
    await page.reload();
    await waitForMenu(page);
    await page.setOfflineMode(false);
    await page.close();
  });

  test("the music holds while the tab is hidden and carries on when it is shown", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    // A key is a gesture: the browser lets the sound start.
    await page.keyboard.press("Shift");
    const sound = () => page.evaluate(() => ({
      hidden: document.hidden, context: Module.SDL2.audioContext.state,
      audio: JSON.parse(window.posewall.dump()).audio }));
    const playing = (s) => !s.hidden && s.context === "running" && s.audio.bgm === "BGM" && !s.audio.paused;
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 10000 });
    assert.ok(playing(await sound()), JSON.stringify(await sound()));
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 10000 });
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", { timeout: 10000 });
    const away = await sound();
    assert.equal(away.audio.paused, true, JSON.stringify(away));
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden && Module.SDL2.audioContext.state === "running",
                               { timeout: 10000 });
    const back = await sound();
    assert.ok(playing(back), JSON.stringify(back));
    await context.close();
  });

  test("a new build replaces the offline copy, and the old copy goes", async () => {
    const dir = mkdtempSync(path.join(tmpdir(), "posewall-build-"));
    cpSync(out, dir, { recursive: true });
    const versionOf = () => /const VERSION = "([^"]+)"/.exec(readFileSync(path.join(dir, "sw.js"), "utf8"))[1];
    const cacheNames = (page) => page.evaluate(() => caches.keys());
    const site = await serve(dir);
    const context = await browser.createBrowserContext();
    try {
      const page = await openGame(context, site.url);
      await waitForMenu(page);
      await serviceWorkerInControl(page);
      const first = versionOf();
      assert.deepEqual(await cacheNames(page), ["posewall-" + first]);
      // The next build: one file of the page changed, and its worker written as the build does.
      const html = path.join(dir, "index.html");
      writeFileSync(html, readFileSync(html, "utf8").replace("</body>", "<!-- the next build -->\n</body>"));
      rmSync(html + ".gz", { force: true });
      execFileSync("cmake", [`-DOUT=${dir}`, `-DTEMPLATE=${path.join(root, "web/sw.js")}`, "-P",
                             path.join(root, "cmake/WebServiceWorker.cmake")]);
      rmSync(path.join(dir, "sw.js.gz"), { force: true });
      const second = versionOf();
      assert.notEqual(second, first);
      // A visit finds the new worker, which takes over and deletes the old copy...
      await page.reload();
      await waitForMenu(page);
      await page.waitForFunction((name) => caches.keys().then((k) => k.length === 1 && k[0] === name),
                                 { timeout: 20000, polling: 200 }, "posewall-" + second);
      // ...and the next one is the new build, also with the network off.
      await page.setOfflineMode(true);
      await page.reload();
      await waitForMenu(page);
      assert.ok(await page.evaluate(() => document.documentElement.innerHTML.includes("the next build")));
      await page.setOfflineMode(false);
    } finally {
      await context.close();
      site.stop();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  // The desktop game (scripts/test's native build, named by POSEWALL_NATIVE_GAME) at the same
  // screen size, headless on its virtual clock, once its menu has settled.
  function desktopMenuDump() {
    const dir = mkdtempSync(path.join(tmpdir(), "posewall-desktop-"));
    try {
      execFileSync(process.env.POSEWALL_NATIVE_GAME, [
        "--headless", "--size", "540x960", "--run-seconds", "2.6", "--log-level", "error",
        "--data-dir", path.join(dir, "data"), "--dump", path.join(dir, "dump.json")]);
      return JSON.parse(readFileSync(path.join(dir, "dump.json"), "utf8"));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }

  // Every object's keys, by where it sits ("widgets[]" for any element of that list).
  function keysByPlace(value, place = "", out = new Map()) {
    if (Array.isArray(value)) {
      for (const item of value) keysByPlace(item, place + "[]", out);
    } else if (value && typeof value === "object") {
      const keys = out.get(place) || new Set();
      for (const [k, v] of Object.entries(value)) {
        keys.add(k);
        keysByPlace(v, place + "." + k, out);
      }
      out.set(place, keys);
    }
    return out;
  }

  test("the menu's dump is the desktop's: the same schema, widgets, rects and text ink",
       { skip: !existsSync(process.env.POSEWALL_NATIVE_GAME || "") && "no desktop build to compare with" },
       async () => {
    const desktop = desktopMenuDump();
    assert.ok(menuReady(desktop), "the desktop's menu at 2.6 s: " + JSON.stringify(desktop.screens));
    // A first visit, as the desktop's fresh data folder: no record yet.
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    // The menu's buttons grow in; past that it stands still.
    await new Promise((r) => setTimeout(r, 500));
    const browserDump = JSON.parse(await page.evaluate(() => window.posewall.dump()));
    await context.close();
    const ours = keysByPlace(browserDump);
    const theirs = keysByPlace(desktop);
    assert.deepEqual([...ours.keys()].sort(), [...theirs.keys()].sort());
    for (const [place, keys] of ours) assert.deepEqual([...keys].sort(), [...theirs.get(place)].sort(), place);
    const widgets = (d) => Object.fromEntries(d.widgets.map((w) => [w.path, { rect: w.rect, ink: w.ink, text: w.text }]));
    assert.deepEqual(widgets(browserDump), widgets(desktop));
  });

  // The game starts while the browser's storage is still being read, and waits for it only
  // where it reads the saved record: a slow storage delays the loading screen, not the record.
  test("a saved record that comes late from the browser's storage is the one played", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    await page.evaluate(() => new Promise((resolve, reject) => {
      Module.FS.writeFile("/save/prefs.json", JSON.stringify({ _data: JSON.stringify({ level: 3 }) }));
      Module.FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }));
    await page.evaluateOnNewDocument(() => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        const late = {};
        setTimeout(() => {
          const request = open.apply(this, args);
          Object.defineProperty(late, "result", { get: () => request.result });
          Object.defineProperty(late, "transaction", { get: () => request.transaction });
          for (const type of ["upgradeneeded", "success", "error", "blocked"]) {
            request["on" + type] = (event) => late["on" + type] && late["on" + type](event);
          }
        }, 1500);
        return late;
      };
    });
    await page.reload();
    const started = await waitForMenu(page);
    assert.equal(level(started.dump), 3);
    await context.close();
  });

  // On a phone the storage can be read before the game's code has compiled.
  test("a saved record read from storage before the game's code is in is the one played", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    await page.evaluate(() => new Promise((resolve, reject) => {
      Module.FS.writeFile("/save/prefs.json", JSON.stringify({ _data: JSON.stringify({ level: 4 }) }));
      Module.FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }));
    // The code comes from the network, held back until the page's database is open and no
    // reading of it is under way.
    await page.evaluateOnNewDocument(() => {
      window.storageActivity = { opened: false, busy: 0 };
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        const request = open.apply(this, args);
        request.addEventListener("success", () => { window.storageActivity.opened = true; });
        return request;
      };
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (...args) {
        const made = transaction.apply(this, args);
        window.storageActivity.busy++;
        for (const end of ["complete", "abort"]) made.addEventListener(end, () => window.storageActivity.busy--);
        return made;
      };
    });
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      if (!r.url().endsWith("/posewall.wasm")) return r.continue();
      const release = () => page.evaluate(() => window.storageActivity.opened && window.storageActivity.busy === 0)
        .then((idle) => (idle ? r.continue() : setTimeout(release, 20)), () => setTimeout(release, 20));
      release();
    });
    await page.reload();
    const started = await waitForMenu(page);
    assert.equal(level(started.dump), 4);
    assert.equal(await page.$eval("#notice", (n) => n.hidden), true, "no word of a storage trouble");
    await context.close();
  });

  test("a stored record that is not valid is kept aside and the game starts", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    const bad = '{"_data": "{\\"level\\": 3}", oops';
    await page.evaluate((text) => new Promise((resolve, reject) => {
      Module.FS.writeFile("/save/prefs.json", text);
      Module.FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }), bad);
    await page.reload();
    const started = await waitForMenu(page);
    assert.ok(started.dump.log.some((l) => /moved it to/.test(l.text)), JSON.stringify(started.dump.log));
    assert.equal(level(started.dump), 1);
    // Still there after another start: it reached the browser's storage.
    await page.reload();
    await waitForMenu(page);
    const kept = await page.evaluate(() => Module.FS.readdir("/save")
      .filter((f) => f.startsWith("prefs.json.") && !f.endsWith(".tmp"))
      .map((f) => Module.FS.readFile("/save/" + f, { encoding: "utf8" })));
    assert.ok(kept.includes(bad), "kept aside: " + JSON.stringify(kept));
    await context.close();
  });

  test("a saved record whose text is not valid JSON is kept aside and the game starts", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    const bad = "{\"level\": 4, oops";
    await page.evaluate((text) => new Promise((resolve, reject) => {
      Module.FS.writeFile("/save/prefs.json", JSON.stringify({ _data: text }));
      Module.FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }), bad);
    await page.reload();
    const started = await waitForMenu(page);
    const warning = started.dump.log.find((l) => /Saved record could not be read \(not valid JSON/.test(l.text));
    assert.ok(warning, JSON.stringify(started.dump.log));
    assert.equal(level(started.dump), 1);
    const stored = await page.evaluate(() => Module.FS.readFile("/save/prefs.json", { encoding: "utf8" }));
    assert.ok(Object.values(JSON.parse(stored)).includes(bad), "kept aside in " + stored);
    await context.close();
  });

  test("with no storage the game plays on and says so once", async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", { value: undefined });
    });
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true });
    await page.goto(server.url);
    await waitForMenu(page);
    const notice = await page.$eval("#notice", (n) => ({ shown: n.dataset.shown, text: n.textContent }));
    assert.equal(notice.shown, "1");
    assert.match(notice.text, /not keeping your progress/);
    await context.close();
  });

  test("a save the full storage refuses is said, and the next save once there is room lands", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, server.url);
    await waitForMenu(page);
    const storage = await page.createCDPSession();
    const origin = new URL(server.url).origin;
    const widget = (path) => (d) => d.widgets.find((w) => w.path === path);
    await tapWhenStill(page, widget("MainMenu/SettingsButton"));
    await storage.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await tapWhenStill(page, widget("Settings/Panel/VibrationRow/Switch"));
    await waitForDump(page, (d) => d && d.record && d.record.vibrate === false);
    await page.waitForSelector("#notice:not([hidden])", { timeout: 10000 });
    assert.match(await page.$eval("#notice", (n) => n.textContent), /not keeping your progress/);
    await storage.send("Storage.overrideQuotaForOrigin", { origin });
    await tapWhenStill(page, widget("Settings/Panel/SoundRow/Switch"));
    await waitForDump(page, (d) => d && d.record && d.record.sound === false);
    await page.waitForFunction(() => new Promise((resolve) => {
      const request = indexedDB.open("/save");
      request.onsuccess = () => {
        const read = request.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/save/prefs.json");
        read.onsuccess = () => {
          const text = read.result ? new TextDecoder().decode(read.result.contents) : "{}";
          request.result.close();
          resolve(JSON.parse(JSON.parse(text)._data || "{}").sound === false);
        };
      };
    }), { timeout: 10000, polling: 200 });
    await page.reload();
    const reopened = await waitForMenu(page);
    assert.equal(reopened.dump.record.sound, false);
    assert.equal(reopened.dump.record.vibrate, false);
    await context.close();
  });
});
