// The threaded WebAssembly core on a cross-origin isolated page makes orvane-gen's image on 1, 2,
// 3 and 8 threads: every example program and the embedded program at 256x256, 1024x1024 and an odd
// size (served with the two isolation headers by a server of its own; the core runs in a worker,
// as on the playground); and the playground itself, as scripts/serve-web.sh serves it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { openIsolated } from "./isolated.mjs";
import { artefact, reference, root, settled } from "./lib.mjs";

let core;
before(async () => {
  core = await openIsolated();
});
after(async () => {
  await core?.close();
});

const run = (msg) => core.run(msg);

test("the page is isolated and the core has eight threads", async () => {
  assert.equal(await core.page.evaluate(() => self.crossOriginIsolated), true);
  const reply = await run({ program: [...readFileSync(join(root, "examples", "Soften.isf"))], tick: 0, fullness: 60, patch: false, width: 16, height: 16, wrap: true, threads: 8 });
  assert.equal(reply.error, undefined);
  assert.equal(reply.isolated, true);
  assert.equal(reply.maxThreads, 8);
});

test("every example and the embedded program: orvane-gen's image on 1, 2, 3 and 8 threads", async () => {
  const programs = [{ name: "embedded", args: ["--tick", "388", "--fullness", "60"], patch: true }];
  for (const f of readdirSync(join(root, "examples")).filter((f) => f.endsWith(".isf")).sort())
    programs.push({ name: f, args: ["--program", join(root, "examples", f)], file: join(root, "examples", f) });
  assert.ok(programs.length >= 49);
  const mismatches = [];
  let ran = 0;
  for (const [w, h] of [[256, 256], [1024, 1024], [301, 207]]) {
    for (const p of programs) {
      const want = reference([...p.args, "--size", `${w}x${h}`, "--threads", "1"]);
      if (want.error) continue;  // a record this canvas cannot take (refused here as there: playground.test.mjs)
      ran++;
      const program = p.file ? [...readFileSync(p.file)] : [];
      for (const threads of [1, 2, 3, 8]) {
        const got = await run({ program, embedded: !p.file, tick: 388, fullness: 60, patch: !!p.patch,
                                width: w, height: h, wrap: true, threads });
        if (got.error || got.sha !== want.sha) mismatches.push(`${p.name} ${w}x${h} on ${threads} threads${got.error ? ": " + got.error : ""}`);
      }
    }
  }
  assert.deepEqual(mismatches, []);
  assert.ok(ran >= 3 * programs.length - 6, `${ran} programs and sizes ran`);
});

test("the playground as scripts/serve-web.sh serves it: isolated, on threads, orvane-gen's image", async () => {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const serving = spawn(join(root, "scripts/serve-web.sh"), [String(port)], { stdio: ["ignore", "pipe", "inherit"] });
  try {
    await new Promise((ok, fail) => {
      serving.on("exit", (code) => fail(new Error(`serve-web.sh ended (${code})`)));
      serving.stdout.once("data", ok);
    });
    const page = await core.browser.newPage();
    for (let i = 0; ; i++) {  // the server may take a moment to listen after it printed the address
      try {
        await page.goto(`http://127.0.0.1:${port}/index.html?tick=388&fullness=60`);
        break;
      } catch (e) {
        if (i === 50) throw e;
        await new Promise((ok) => setTimeout(ok, 100));
      }
    }
    await settled(page);
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
    const want = reference(["--tick", "388", "--fullness", "60", "--size", "1024x1024"]).sha;
    await page.evaluate(() => {
      for (const id of ["width", "height"]) {
        const e = document.getElementById(id);
        e.value = "1024";
        e.dispatchEvent(new Event("input"));
      }
    });
    for (const threads of ["1", "2", "8", "0"]) {
      const before = Number(await page.getAttribute("#preview", "data-runs"));
      await page.selectOption("#threads", threads);
      await page.waitForFunction((n) => Number(document.getElementById("preview").dataset.runs) > n, before, { timeout: 60000 });
      const got = await settled(page);
      assert.equal(got.imageSha256, want, `${threads} threads`);
    }
    await page.screenshot({ path: artefact("threads-page.png") });
    await page.close();
  } finally {
    serving.removeAllListeners("exit");
    serving.kill();
  }
});
