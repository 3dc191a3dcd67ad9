// Shared set-up of the playground's browser tests: a static server for build/web/site on a free
// loopback port, Debian's Chromium driven by playwright-core (no browser download), and the
// native orvane-gen whose bytes the page must match.
//   const env = await openEnv();  const page = await env.page("index.html?tick=1");  ...  await env.close();
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync, mkdirSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.ORVANE_WEB_SITE || join(root, "build/web/site");
export const orvaneGen = process.env.ORVANE_GEN || join(root, "build/release/tools/orvane-gen");
// The native renderer's frame, drawn off-screen (a test tool of the native test build).
export const renderFramePng = process.env.ORVANE_RENDER_FRAME_PNG || join(root, "build/asan/tests/render/render_frame_png");
export const artefacts = process.env.ORVANE_WEB_ARTEFACTS || join(root, "build/web/artefacts");

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm", ".json": "application/json", ".png": "image/png", ".txt": "text/plain" };

function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^([/\\])+/, "");
    try {
      const body = readFileSync(join(site, path || "index.html"));
      res.writeHead(200, { "Content-Type": kTypes[extname(path)] || "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// The flags this machine's Chromium needs as root and without a network; WebGL through SwiftShader.
export const kChromiumArgs = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];

export async function openEnv() {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
                                          args: kChromiumArgs });
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  const errors = [];
  return {
    base,
    errors,
    async page(path = "index.html") {
      const page = await context.newPage();
      page.on("pageerror", (e) => errors.push(e.message));
      await page.goto(base + path);
      await settled(page);
      return page;
    },
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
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
