// The browser build's figures, in headless Chromium on localhost (scripts/web --bench):
// what a first visit transfers, navigation to the first frame and to a menu that takes touches
// (a first visit and a returning player's, beside the floors: a bare canvas page and a bare
// SDL window built as the game is), one frame of game logic against the desktop's headless
// frame of the same stage, and the frame time of a two-character stage drawn through SwiftShader.
//   node bench.mjs OUT STAGE_FRAMES FLOORS [BEFORE]
// BEFORE, another build's folder: its starts alternated one by one with OUT's, and set beside.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { dump, launch, menuReady, PHONE, root, serve, waitForDump } from "./browser.mjs";

const out = process.argv[2] || path.join(root, "build/web");
const stageFramesDir = process.argv[3] || path.join(root, "build/web-cmake/stage-frames");
const floorsDir = process.argv[4] || path.join(root, "build/web-cmake/floor");
const before = process.argv[5];
const STAGE = 12;
const FRAMES = 600;
// The stage played over in one process, the last round timed: the browser's compiler takes a
// few rounds to settle on the hot code.
const ROUNDS = 5;
// Browser runs, each between two desktop runs: this machine's speed changes from one second to
// the next, and a browser run is set against the mean of the desktop runs either side of it.
const runs = 5;
// Starts of each page, taken in turn one by one.
const STARTS = Number(process.env.POSEWALL_BENCH_STARTS || 6);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Records, from the page's own clock (ms since navigation), the first frame and the first
// frame with a menu that takes touches. It reads only the screens' part of the dump: the whole
// dump every frame would slow the frames it times.
// A floor's page has no menu: its first frame ends its start.
function watchStart(toMenu) {
  window.__start = {};
  const watch = () => {
    const p = window.posewall;
    if (p && p.frames() >= 1 && !window.__start.firstFrame) {
      window.__start.firstFrame = performance.now();
      if (!toMenu) window.__start.menu = window.__start.firstFrame;
    }
    if (p && window.__start.firstFrame && !window.__start.menu) {
      const d = JSON.parse(p.screens());
      if (d.uiState === "MENU" && d.screens.MainMenu && !d.screens.Raycast) {
        window.__start.menu = performance.now();
        window.__start.waits = d.realTime * 1000;
      }
    }
    if (!window.__start.menu) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

async function timeStart(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.__start && window.__start.menu, { timeout: 60000 });
  const start = await page.evaluate(() => window.__start);
  const bytes = await page.evaluate(() => performance.getEntriesByType("resource")
    .concat(performance.getEntriesByType("navigation"))
    .reduce((sum, e) => sum + (e.transferSize || 0), 0));
  return { ...start, bytes };
}

// A first visit in a fresh profile; for the game also the same player's next visit in a new
// tab, the first one closed, with the offline copy in place. (A reload in the same tab finds
// the compiled code still held by the tab's process, which a returning player's has let go.)
async function startUp(browser, url, { game = true } = {}) {
  const context = await browser.createBrowserContext();
  const open = async () => {
    const page = await context.newPage();
    await page.setViewport(PHONE);
    await page.evaluateOnNewDocument(watchStart, game);
    return page;
  };
  let page = await open();
  const first = await timeStart(page, url);
  let again = null;
  if (game) {
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 });
    // Time for the browser to keep what it keeps of a visit (its code caches among them).
    await new Promise((r) => setTimeout(r, 3000));
    await page.close();
    page = await open();
    again = await timeStart(page, url);
  }
  await context.close();
  return { first, again };
}

// bench/stage_frames in the browser: its page writes the program's line of figures.
async function logicFrameWeb(browser, url, stage) {
  const page = await browser.newPage();
  await page.goto(`${url}?stage=${stage}&frames=${FRAMES}&rounds=${ROUNDS}`);
  await page.waitForFunction(() => window.stageFrames, { timeout: 120000, polling: 200 });
  const figures = await page.evaluate(() => window.stageFrames);
  await page.close();
  return figures;
}

async function drawnFrame(browser, url, stage) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  await page.goto(url);
  await waitForDump(page, menuReady, { timeout: 60000 });
  await page.evaluate((level) => new Promise((resolve) => {
    Module.FS.writeFile("/save/prefs.json", JSON.stringify({ _data: JSON.stringify({ level }) }));
    Module.FS.syncfs(false, resolve);
  }), stage);
  await page.reload();
  const menu = await waitForDump(page, menuReady, { timeout: 60000 });
  const play = menu.widgets.find((w) => w.path === "MainMenu/PlayButton");
  const [w, h] = menu.resolution;
  await page.touchscreen.tap((play.rect[0] + play.rect[2] / 2) / w * PHONE.width,
                             (1 - (play.rect[1] + play.rect[3] / 2) / h) * PHONE.height);
  await waitForDump(page, (d) => d && d.game.isGameplay, { timeout: 20000 });
  await new Promise((r) => setTimeout(r, 1000));
  const result = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    let last = performance.now();
    const frames0 = window.posewall.frames();
    const tick = (now) => {
      times.push(now - last);
      last = now;
      if (times.length < 120) requestAnimationFrame(tick);
      else resolve({ times, frames: window.posewall.frames() - frames0 });
    };
    requestAnimationFrame(tick);
  }));
  const stageNow = (await dump(page)).game.stage;
  await context.close();
  return { ms: median(result.times), stage: stageNow };
}

// The same program built for the desktop, in Release as the desktop benchmarks are.
function logicFrameNative(stage) {
  const release = path.join(root, "build/release");
  const program = path.join(release, "bench/posewall_stage_frames");
  if (!existsSync(program)) {
    execFileSync("cmake", ["-S", root, "-B", release, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                 { stdio: "ignore" });
  }
  execFileSync("cmake", ["--build", release, "--target", "posewall_stage_frames"], { stdio: "ignore" });
  const text = execFileSync(program, [String(stage), String(FRAMES), "--rounds", String(ROUNDS)],
                            { encoding: "utf8" });
  return JSON.parse(text.trim().split("\n").pop());
}

// Desktop and browser in turn, desktop first and last; the median of each side.
async function logicFrames(browser) {
  const stageServer = await serve(stageFramesDir, { isolated: true });
  const webRuns = [];
  const nativeRuns = [];
  // POSEWALL_BENCH_NATIVE=0 leaves out the desktop side (its Release build takes minutes).
  const withNative = process.env.POSEWALL_BENCH_NATIVE !== "0";
  try {
    if (withNative) nativeRuns.push(logicFrameNative(STAGE));
    for (let i = 0; i < runs; ++i) {
      webRuns.push(await logicFrameWeb(browser, stageServer.url, STAGE));
      if (withNative) nativeRuns.push(logicFrameNative(STAGE));
    }
  } finally {
    stageServer.stop();
  }
  const web = median(webRuns.map((r) => r.medianUs));
  const native = nativeRuns.length ? median(nativeRuns.map((r) => r.medianUs)) : NaN;
  const nativeBeside = (i) => (nativeRuns[i].medianUs + nativeRuns[i + 1].medianUs) / 2;
  const ratios = withNative ? webRuns.map((r, i) => r.medianUs / nativeBeside(i)) : [];
  // Both sides must have played the same frames: the same stage, as far into it.
  const played = new Set([...webRuns, ...nativeRuns].map((r) => `${r.stage}/${r.framesInPlay}`));
  if (played.size !== 1) console.log(`  the runs played different frames: ${[...played].join(", ")}`);
  console.log(`one frame of game logic, stage ${STAGE} in play, the same ${FRAMES} frames ` +
              `(${webRuns[0].framesInPlay} in play), round ${ROUNDS}: browser ${web.toFixed(1)} us, ` +
              `native headless ${native.toFixed(1)} us; browser/native by run ` +
              `${ratios.map((x) => x.toFixed(2)).join(", ")}: median ${ratios.length ? median(ratios).toFixed(2) : "-"}x ` +
              `(budget 1.5x)`);
  return webRuns;
}

function spread(values) {
  const m = median(values);
  return `${m.toFixed(0)} ms (${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)})`;
}

// Every page's starts, taken in turn one by one so that a change of the machine's speed falls
// on all of them alike.
async function allStarts(browser, pages) {
  const starts = Object.fromEntries(pages.map((p) => [p.name, []]));
  // One start of each left out first: the browser's own first start of a renderer, its GPU
  // process and its caches, which a phone's running browser has done already.
  for (const p of pages) await startUp(browser, p.url, { game: false });
  for (let i = 0; i < STARTS; ++i) {
    for (const p of pages) starts[p.name].push(await startUp(browser, p.url, { game: p.game }));
  }
  return starts;
}

function startLines(name, starts, designed) {
  const visits = [["first visit", starts.map((s) => s.first)], ["returning", starts.map((s) => s.again)]];
  const lines = [];
  for (const [visit, list] of visits) {
    const first = list.map((s) => s.firstFrame);
    const menu = Number.isNaN(designed)
      ? spread(list.map((s) => s.menu))
      : `${designed.toFixed(0)} ms of start-up waits + ${spread(list.map((s) => s.menu - designed))} (budget + 150)`;
    lines.push(`${name}, ${visit}: first frame ${spread(first)} (budget 1000); menu taking touches ` +
               `${menu}; the game's clock at the menu ${spread(list.map((s) => s.waits))}`);
  }
  return lines;
}

const servers = [await serve(out), await serve(floorsDir)];
if (before) servers.push(await serve(before));
const [server, floorServer] = servers;
const browser = await launch();
try {
  const pages = [
    { name: "floor: bare canvas page", url: floorServer.url + "canvas.html", game: false },
    { name: "floor: bare SDL window", url: floorServer.url + "window.html", game: false },
    { name: "game", url: server.url, game: true },
  ];
  if (before) pages.push({ name: "game before", url: servers[2].url, game: true });
  const starts = await allStarts(browser, pages);
  const folderBytes = Number(execFileSync("python3", [path.join(root, "scripts/web-serve.py"),
                                                      "--transfer-size", out], { encoding: "utf8" }));
  console.log(`first load: page ${median(starts.game.map((s) => s.first.bytes))} bytes, ` +
              `every file of the build (the offline copy) ${folderBytes} bytes, compressed (budget 3000000)`);
  for (const p of pages.filter((q) => !q.game)) {
    console.log(`navigation to first frame, ${p.name}: ${spread(starts[p.name].map((s) => s.first.firstFrame))}`);
  }
  // POSEWALL_BENCH_STARTS_ONLY=1: only the starts, the quick figures of a change to them.
  const startsOnly = process.env.POSEWALL_BENCH_STARTS_ONLY === "1";
  const webRuns = [];
  if (!startsOnly) webRuns.push(...await logicFrames(browser));
  // The start-up sequence's own waits, as the desktop's benchmark takes them: the virtual time
  // a headless game takes to its menu (the same in both builds).
  const designed = webRuns.length ? webRuns[0].startupWaitsSeconds * 1000 : NaN;
  console.log(`navigation, median (least-most) of ${STARTS} starts each:`);
  for (const p of pages.filter((q) => q.game)) {
    for (const line of startLines(p.name, starts[p.name], designed)) console.log("  " + line);
  }
  if (!startsOnly) {
    const drawn = await drawnFrame(browser, server.url, STAGE);
    console.log(`stage ${drawn.stage} drawn at 540x960 in headless Chromium (SwiftShader): ` +
                `${drawn.ms.toFixed(1)} ms a frame median (${(1000 / drawn.ms).toFixed(0)} frames a second)`);
  }
} finally {
  await browser.close();
  for (const s of servers) s.stop();
}
