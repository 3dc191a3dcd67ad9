// The playground's figures, measured in this run and kept in build/web/artefacts/figures.json:
// keystroke to new image at 256x256, updates per second of a dragged number, and the bytes a
// first visit moves (served compressed by scripts/serve-web.py). Only the byte count is held to its
// goal here; times on a shared machine are reported, not asserted.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { openEnv, settled, recordFigure } from "./lib.mjs";

let env;
before(async () => {
  env = await openEnv();
});
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], "no script errors on any page");
});

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

test("a first visit moves at most 1 MB, the page's text and WebAssembly gzipped", async () => {
  const context = await env.browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  const moved = [];
  page.on("requestfinished", async (request) => {
    const response = await request.response();
    const sizes = await request.sizes();
    moved.push({ url: request.url(), bytes: sizes.responseBodySize + sizes.responseHeadersSize,
                 encoding: response ? await response.headerValue("content-encoding") : null });
  });
  await page.goto(env.base + "index.html");
  await settled(page);
  await page.waitForLoadState("networkidle");
  await page.waitForTimeout(500);
  const total = moved.reduce((sum, r) => sum + r.bytes, 0);
  recordFigure("first visit: bytes moved", total);
  recordFigure("first visit: requests", moved.length);
  assert.ok(total <= 1000000, `${total} bytes`);
  // The threaded core where the page is isolated (serve-web.py makes it so), else the other.
  const wasm = moved.find((r) => /orvane-core(-threads)?\.wasm$/.test(r.url));
  assert.ok(wasm, "the worker's WebAssembly is counted");
  for (const r of moved.filter((r) => /\.(js|wasm|html|css|json)$/.test(new URL(r.url).pathname)))
    assert.equal(r.encoding, "gzip", r.url);
  await context.close();
});

test("keystroke to new image at 256x256, and a dragged number's updates per second", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  // Keystrokes: a digit typed after GammaCurve's power and taken back, the image waited for each time.
  await page.evaluate(() => {
    const area = document.getElementById("program");
    area.focus();
    const at = area.value.indexOf("power=104") + "power=104".length;
    area.setSelectionRange(at, at);
  });
  const latencies = [];
  for (let i = 0; i < 30; i++) {
    const runs = Number(await page.getAttribute("#preview", "data-runs"));
    await page.keyboard.press(i % 2 ? "Backspace" : "7");
    await page.waitForFunction((n) => {
      const p = document.getElementById("preview");
      return Number(p.dataset.runs) > n && p.dataset.state !== "running";
    }, runs);
    latencies.push(Number(await page.getAttribute("#preview", "data-latency-ms")));
  }
  recordFigure("keystroke to new image at 256x256, ms (median, slowest of 30)", [median(latencies), Math.max(...latencies)]);

  // A drag: the pointer moves on SineWarp's amplitudeX every 4 ms for two seconds.
  const drag = await page.evaluate(async () => {
    const area = document.getElementById("program");
    const style = getComputedStyle(area);
    const probe = document.createElement("span");
    probe.style.fontFamily = style.fontFamily;
    probe.style.fontSize = style.fontSize;
    probe.textContent = "0".repeat(100);
    document.body.append(probe);
    const w = probe.getBoundingClientRect().width / 100;
    probe.remove();
    const text = area.value;
    const at = text.indexOf("amplitudeX=32") + "amplitudeX=".length;
    const line = text.slice(0, at).split("\n").length - 1;
    const r = area.getBoundingClientRect();
    const x = r.left + parseFloat(style.paddingLeft) + (at - text.lastIndexOf("\n", at - 1) - 1 + 0.5) * w;
    const y = r.top + parseFloat(style.paddingTop) + (line + 0.5) * parseFloat(style.lineHeight);
    const preview = document.getElementById("preview");
    area.dispatchEvent(new MouseEvent("mousedown", { clientX: x, clientY: y, button: 0, detail: 1, bubbles: true, cancelable: true }));
    const runs = Number(preview.dataset.runs);
    const start = performance.now();
    let dx = 0;
    await new Promise((done) => {
      const timer = setInterval(() => {
        dx += 1;
        document.dispatchEvent(new MouseEvent("mousemove", { clientX: x + dx, clientY: y, buttons: 1, bubbles: true }));
        if (performance.now() - start > 2000) {
          clearInterval(timer);
          done();
        }
      }, 4);
    });
    document.dispatchEvent(new MouseEvent("mouseup", { clientX: x + dx, clientY: y, bubbles: true }));
    const seconds = (performance.now() - start) / 1000;
    return { updates: Number(preview.dataset.runs) - runs, seconds, line: area.value.split("\n")[line] };
  });
  recordFigure("dragged number at 256x256: images per second", +(drag.updates / drag.seconds).toFixed(1));
  assert.match(drag.line, /^SineWarp amplitudeX=(?!32 )\d+ /, "the drag changed the number");
  await settled(page);
  await page.close();
});
