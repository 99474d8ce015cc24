// Shared by the browser tests and the benchmark: the build served from a local server of our
// own, and the system's Chromium driven by puppeteer-core (installed by scripts/setup --web).
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");

function nodeModules() {
  const dir = execFileSync(path.join(root, "scripts/setup-node-dir"), { encoding: "utf8" }).trim();
  return path.join(dir, "node_modules");
}
const require = createRequire(nodeModules() + "/");
export const puppeteer = require("puppeteer-core");

// Chromium on PATH unless POSEWALL_CHROMIUM names another.
export function chromiumPath() {
  if (process.env.POSEWALL_CHROMIUM) return process.env.POSEWALL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium on PATH (set POSEWALL_CHROMIUM)");
}

// Serves `folder` with scripts/web-serve.py on a free port of the loopback interface;
// `isolated`: with the headers that give the page the browser's fine clock.
export async function serve(folder, { isolated = false } = {}) {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const flags = isolated ? ["--isolated"] : [];
  const child = spawn("python3", [path.join(root, "scripts/web-serve.py"), ...flags, "--port", String(port), folder],
                      { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    child.stdout.once("data", resolve);
    child.once("exit", (code) => reject(new Error(`server exited with ${code}`)));
  });
  return { url: `http://localhost:${port}/`, stop: () => child.kill() };
}

export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), "posewall-chromium-"));
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic",
    // Each new window would load the address bar's popup, itself a web page, beside the game
    // and on the same cores; a phone's browser has its own bar ready.
    "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup",
  ];
  // Chromium will not start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A phone-shaped page: 360x640 CSS pixels at 1.5 device pixels each (540x960 screen pixels).
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true };

export async function openGame(browser, url, { errors, viewport = PHONE } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (errors) {
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
  }
  await page.goto(url);
  return page;
}

export async function dump(page) {
  const text = await page.evaluate(() => window.posewall.dump());
  return text ? JSON.parse(text) : null;
}

export function menuReady(d) {
  return d && d.uiState === "MENU" && d.screens.MainMenu && !d.screens.Raycast;
}

// Waits, reading the dump every `every` ms, until `test(dump)` holds.
export async function waitForDump(page, test, { timeout = 20000, every = 50 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page).catch(() => null);
    if (test(d)) return d;
    if (Date.now() > end) throw new Error("timed out; last dump: " + JSON.stringify(d));
    await new Promise((r) => setTimeout(r, every));
  }
}
