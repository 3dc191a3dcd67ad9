// Shared set-up of the playground's browser tests: the page served by scripts/serve-web.py (as
// users serve it, compressed) from build/web/site on a free loopback port, Debian's Chromium
// driven by playwright-core (no browser download), and the native orvane-gen whose bytes the page
// must match.
//   const env = await openEnv();  const page = await env.page("index.html?tick=1");  ...  await env.close();
// Each env.page() is a fresh browser profile (its own local storage) unless given another page's.
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.ORVANE_WEB_SITE || join(root, "build/web/site");
export const orvaneGen = process.env.ORVANE_GEN || join(root, "build/release/tools/orvane-gen");
// The native renderer's frame, drawn off-screen (a test tool of the native test build).
export const renderFramePng = process.env.ORVANE_RENDER_FRAME_PNG || join(root, "build/asan/tests/render/render_frame_png");
export const artefacts = process.env.ORVANE_WEB_ARTEFACTS || join(root, "build/web/artefacts");

// scripts/serve-web.py on any free port; resolves with the process and its address.
function serve() {
  const server = spawn("python3", [join(root, "scripts/serve-web.py"), "0", site], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((ok, fail) => {
    server.on("error", fail);
    server.on("exit", (code) => fail(new Error(`serve-web.py ended (${code})`)));
    createInterface({ input: server.stdout }).once("line", (line) => {
      const url = /(http:\/\/\S+)/.exec(line);
      if (url) ok({ server, base: url[1] });
      else fail(new Error(`serve-web.py said: ${line}`));
    });
  });
}

// The flags this machine's Chromium needs as root and without a network; WebGL through SwiftShader.
export const kChromiumArgs = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];

export async function openEnv() {
  const { server, base } = await serve();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
                                          args: kChromiumArgs });
  const errors = [];
  return {
    base,
    errors,
    browser,
    // A page at `path`, settled after its first run; options: {like: page} shares that page's
    // profile, {viewport}, {settle: false}.
    async page(path = "index.html", { like = null, viewport = { width: 1400, height: 900 }, settle = true } = {}) {
      const context = like ? like.context() : await browser.newContext({ viewport, acceptDownloads: true });
      if (!like) await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(base).origin });
      const page = await context.newPage();
      if (!like) page.on("close", () => context.close().catch(() => {}));
      page.on("pageerror", (e) => errors.push(e.message));
      await page.goto(base + path);
      if (settle) await settled(page);
      return page;
    },
    async close() {
      await browser.close();
      server.removeAllListeners("exit");
      server.kill();
    },
  };
}

// Waits until no run is queued or in flight; returns the preview's state and hash.
export async function settled(page) {
  await page.waitForFunction(() => {
    const p = document.getElementById("preview");
    return p && p.dataset.state !== "running" && Number(p.dataset.runs) + (p.dataset.state === "error" ? 1 : 0) > 0;
  }, null, { timeout: 60000 });
  return page.evaluate(() => ({ ...document.getElementById("preview").dataset }));
}

// Changes the editor's text as typing would, and waits for the result.
export async function setProgramText(page, text) {
  await page.evaluate((t) => {
    const area = document.getElementById("program");
    area.value = t;
    area.dispatchEvent(new Event("input"));
  }, text);
  return settled(page);
}

export const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// orvane-gen's result for these arguments: {sha} of --dump-image, or {error} (its one line, less
// the program name) when it refuses.
export function reference(args, cwd = root) {
  try {
    const out = join(artefacts, "reference.img");
    mkdirSync(artefacts, { recursive: true });
    execFileSync(orvaneGen, [...args, "--dump-image", out], { cwd, stdio: ["ignore", "ignore", "pipe"] });
    return { sha: sha256(readFileSync(out)) };
  } catch (e) {
    return { error: String(e.stderr).trim().replace(/^orvane-gen: /, "") };
  }
}

export function artefact(name) {
  mkdirSync(artefacts, { recursive: true });
  return join(artefacts, name);
}

// ---- helpers of the page's tests ----

export const preview = (page) => page.evaluate(() => ({ ...document.getElementById("preview").dataset }));
export const editorText = (page) => page.evaluate(() => document.getElementById("program").value);

// Clicks a gallery entry and waits for its run.
export async function loadExample(page, name) {
  await page.click(`#gallery-list button[data-program="${name}"]`);
  await page.waitForSelector(`#preview[data-program="${name}"]`);
  return settled(page);
}

// Sets number controls (id -> value) as typing would.
export async function setControls(page, values) {
  await page.evaluate((values) => {
    for (const [id, v] of Object.entries(values)) {
      const e = document.getElementById(id);
      if (e.type === "checkbox") {
        e.checked = v;
        e.dispatchEvent(new Event("change"));
      } else {
        e.value = String(v);
        e.dispatchEvent(new Event("input"));
      }
    }
  }, values);
}

// A timer in the page that beats every 50 ms; heartbeatGap says the longest the page went
// without one (a frozen page beats no more).
export const kFrozenMs = 3000;
export async function startHeartbeat(page) {
  await page.evaluate(() => {
    clearInterval(self.beatTimer);
    self.beats = [performance.now()];
    self.beatTimer = setInterval(() => self.beats.push(performance.now()), 50);
  });
}
export async function heartbeatGap(page) {
  return page.evaluate(() => {
    const b = [...self.beats, performance.now()];
    let gap = 0;
    for (let i = 1; i < b.length; i++) gap = Math.max(gap, b[i] - b[i - 1]);
    return Math.round(gap);
  });
}

// Puts text on the clipboard (the context needs clipboard permissions) and pastes it over the
// whole editor text.
export async function pasteOverAll(page, text) {
  await page.evaluate(async (t) => {
    await navigator.clipboard.writeText(t);
    const area = document.getElementById("program");
    area.focus();
    area.select();
  }, text);
  await page.keyboard.press("Control+V");
}

// The notice line, once it shows.
export async function notice(page) {
  await page.waitForSelector("#notice:not([hidden])");
  return page.textContent("#notice");
}

// Figures for the closing note: printed and kept in build/web/artefacts/figures.json.
export function recordFigure(name, value) {
  const path = artefact("figures.json");
  let all = {};
  try {
    all = JSON.parse(readFileSync(path, "utf8"));
  } catch {
    all = {};
  }
  all[name] = value;
  writeFileSync(path, JSON.stringify(all, null, 2) + "\n");
  console.log(`figure: ${name} = ${JSON.stringify(value)}`);
}
