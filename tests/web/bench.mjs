// The browser build's figures, in headless Chromium on localhost (scripts/web --bench):
// what a first visit transfers, navigation to the first frame and to a menu that takes touches,
// one frame of game logic against the desktop's headless frame of the same stage, and the frame
// time of a two-character stage drawn through SwiftShader.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { dump, launch, menuReady, PHONE, root, serve, waitForDump } from "./browser.mjs";

const out = process.argv[2] || path.join(root, "build/web");
const stageFramesDir = process.argv[3] || path.join(root, "build/web-cmake/stage-frames");
const STAGE = 12;
const FRAMES = 600;
// The stage played over in one process, the last round timed: the browser's compiler takes a
// few rounds to settle on the hot code.
const ROUNDS = 5;
const runs = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Records, from the page's own clock (ms since navigation), the first frame and the first
// frame with a menu that takes touches. It reads only the screens' part of the dump: the whole
// dump every frame would slow the frames it times.
function watchStart() {
  window.__start = {};
  const watch = () => {
    const p = window.posewall;
    if (p && p.frames() >= 1 && !window.__start.firstFrame) window.__start.firstFrame = performance.now();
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

async function startUp(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  await page.evaluateOnNewDocument(watchStart);
  await page.goto(url);
  await page.waitForFunction(() => window.__start && window.__start.menu, { timeout: 60000 });
  const start = await page.evaluate(() => window.__start);
  const bytes = await page.evaluate(() => performance.getEntriesByType("resource")
    .concat(performance.getEntriesByType("navigation"))
    .reduce((sum, e) => sum + (e.transferSize || 0), 0));
  await context.close();
  return { ...start, bytes };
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

const server = await serve(out);
const browser = await launch();
try {
  const starts = [];
  for (let i = 0; i < runs; ++i) starts.push(await startUp(browser, server.url));
  const folderBytes = Number(execFileSync("python3", [path.join(root, "scripts/web-serve.py"),
                                                      "--transfer-size", out], { encoding: "utf8" }));
  const first = median(starts.map((s) => s.firstFrame));
  const menu = median(starts.map((s) => s.menu));
  const waits = median(starts.map((s) => s.waits));
  console.log(`first load: page ${median(starts.map((s) => s.bytes))} bytes, ` +
              `every file of the build (the offline copy) ${folderBytes} bytes, compressed (budget 3000000)`);
  console.log(`navigation to first frame: ${first.toFixed(0)} ms (budget 1000)`);
  // Desktop and browser in turn, three times each; the median of each side.
  const stageServer = await serve(stageFramesDir, { isolated: true });
  const webRuns = [];
  const nativeRuns = [];
  try {
    for (let i = 0; i < runs; ++i) {
      webRuns.push(await logicFrameWeb(browser, stageServer.url, STAGE));
      if (process.env.POSEWALL_BENCH_NATIVE !== "0") nativeRuns.push(logicFrameNative(STAGE));
    }
  } finally {
    stageServer.stop();
  }
  const web = median(webRuns.map((r) => r.medianUs));
  // POSEWALL_BENCH_NATIVE=0 leaves out the desktop side (its Release build takes minutes).
  const native = nativeRuns.length ? median(nativeRuns.map((r) => r.medianUs)) : NaN;
  // This machine's speed can change between runs; each browser run is set against the desktop
  // run beside it.
  const ratios = nativeRuns.map((r, i) => webRuns[i].medianUs / r.medianUs);
  console.log(`one frame of game logic, stage ${STAGE} in play, the same ${FRAMES} frames ` +
              `(${webRuns[0].framesInPlay} in play), round ${ROUNDS}: browser ${web.toFixed(1)} us, ` +
              `native headless ${native.toFixed(1)} us; browser/native by run ` +
              `${ratios.map((x) => x.toFixed(2)).join(", ")}: median ${ratios.length ? median(ratios).toFixed(2) : "-"}x ` +
              `(budget 1.5x)`);
  // The start-up sequence's own waits, as the desktop's benchmark takes them: the virtual time
  // a headless game takes to its menu (the same in both builds).
  const designed = webRuns[0].startupWaitsSeconds * 1000;
  console.log(`navigation to menu taking touches: ${menu.toFixed(0)} ms = ${designed.toFixed(0)} ms ` +
              `of start-up waits + ${(menu - designed).toFixed(0)} ms (budget + 150): first frame ` +
              `${first.toFixed(0)} ms, then the game's clock ${waits.toFixed(0)} ms to the menu`);
  const drawn = await drawnFrame(browser, server.url, STAGE);
  console.log(`stage ${drawn.stage} drawn at 540x960 in headless Chromium (SwiftShader): ` +
              `${drawn.ms.toFixed(1)} ms a frame median (${(1000 / drawn.ms).toFixed(0)} frames a second)`);
} finally {
  await browser.close();
  server.stop();
}
