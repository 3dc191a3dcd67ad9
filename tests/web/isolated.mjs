// The threaded WebAssembly core on a cross-origin isolated page in Debian's Chromium, for the
// threads test and the browser benchmark: build/web/site and this folder's worker served with the
// two isolation headers on a free loopback port, the core in a worker as on the playground.
//   const core = await openIsolated();  await core.run({program, ..., threads});  await core.close();
// run() answers {sha, ms (the core's run, timed in the worker), maxThreads, isolated} or {error}.
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";
import { kChromiumArgs, root, site } from "./lib.mjs";

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
export const kIsolation = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" };

// The site's files, this folder's worker, and an empty page; each with the isolation headers.
function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^([/\\])+/, "");
    try {
      const body = path === "" ? "<!doctype html><title>threads</title>"
        : path === "threads-worker.js" ? readFileSync(join(root, "tests/web", path)) : readFileSync(join(site, path));
      res.writeHead(200, { "Content-Type": kTypes[extname(path) || ".html"] || "application/octet-stream", ...kIsolation });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

export async function openIsolated() {
  const server = await serve();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
                                          args: kChromiumArgs });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.evaluate(() => {
    const worker = new Worker("threads-worker.js");
    const waiting = new Map();
    let next = 1;
    worker.onmessage = ({ data }) => {
      waiting.get(data.id)(data);
      waiting.delete(data.id);
    };
    self.runCore = (msg) => new Promise((ok) => {
      const id = next++;
      waiting.set(id, ok);
      worker.postMessage({ ...msg, id, program: new Uint8Array(msg.program) });
    });
  });
  return {
    browser,
    page,
    // msg: {program (bytes as an array) or embedded: true, tick, fullness, patch, width, height, wrap, threads}
    run: (msg) => page.evaluate((m) => self.runCore(m), msg),
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}
