// The browser build's figures, in headless Chromium on localhost (scripts/web --bench):
// what a first visit transfers, navigation to the first frame and to a menu that takes touches,
// one frame of game logic against the desktop's headless frame of the same stage, and the frame
// time of a two-character stage drawn through SwiftShader.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { dump, launch, menuReady, PHONE, root, serve, waitForDump } from "./browser.mjs";

const out = process.argv[2] || path.join(root, "build/web");
const STAGE = 12;
const runs = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Records, from the page's own clock (ms since navigation), the first frame and the first
// frame with a menu that takes touches.
function watchStart() {
  window.__start = {};
  const watch = () => {
    const p = window.posewall;
    if (p && p.frames() >= 1 && !window.__start.firstFrame) window.__start.firstFrame = performance.now();
    if (p && window.__start.firstFrame && !window.__start.menu) {
      const d = JSON.parse(p.dump());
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

async function logicFrame(browser, url, stage) {
  const page = await browser.newPage();
  await page.goto(url + "?bench=" + stage);
  await waitForDump(page, (d) => d && d.game.isGameplay && d.realTime > 4.5, { timeout: 60000 });
  const ms = await page.evaluate(() => {
    window.posewall.timeFrames(30);
    return window.posewall.timeFrames(240);
  });
  await page.close();
  return ms * 1000;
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

function nativeFrameMicros(stage) {
  const bench = path.join(root, "build/release/bench/posewall_bench");
  if (!existsSync(bench)) {
    execFileSync("cmake", ["-S", root, "-B", path.join(root, "build/release"), "-G", "Ninja",
                           "-DCMAKE_BUILD_TYPE=Release"], { stdio: "ignore" });
    execFileSync("cmake", ["--build", path.join(root, "build/release"), "--target", "posewall_bench"],
                 { stdio: "ignore" });
  }
  const text = execFileSync(bench, [`--benchmark_filter=BM_StageFrame/${stage}$`,
                                    "--benchmark_format=json"], { encoding: "utf8" });
  const result = JSON.parse(text).benchmarks[0];
  return result.real_time;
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
  console.log(`navigation to menu taking touches: ${menu.toFixed(0)} ms = first frame + ` +
              `${waits.toFixed(0)} ms of start-up waits + ${(menu - first - waits).toFixed(0)} ms`);
  const web = await logicFrame(browser, server.url, STAGE);
  // POSEWALL_BENCH_NATIVE=0 leaves out the desktop side (its Release build takes minutes).
  const native = process.env.POSEWALL_BENCH_NATIVE === "0" ? NaN : nativeFrameMicros(STAGE);
  console.log(`one frame of game logic, stage ${STAGE}: browser ${web.toFixed(1)} us, ` +
              `native headless ${native.toFixed(1)} us: ${(web / native).toFixed(2)}x (budget 1.5x)`);
  const drawn = await drawnFrame(browser, server.url, STAGE);
  console.log(`stage ${drawn.stage} drawn at 540x960 in headless Chromium (SwiftShader): ` +
              `${drawn.ms.toFixed(1)} ms a frame median (${(1000 / drawn.ms).toFixed(0)} frames a second)`);
} finally {
  await browser.close();
  server.stop();
}
