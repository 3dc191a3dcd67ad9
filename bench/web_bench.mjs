// The playground's speed in headless Chromium, beside the native build: the embedded program's run
// in WebAssembly (the worker's time for orvane-gen's work: fresh generator, canvas, patched run)
// against BM_RunGeneratorFresh, and the time from an editor keystroke to the new image on the
// page, at 256x256 and 1024x1024. Run through bench/web_bench.sh.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { openEnv, settled, root, site } from "../tests/web/lib.mjs";

const runs = Number(process.env.ORVANE_BENCH_RUNS || 15);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;

function nativeMs() {
  const bench = process.env.ORVANE_BENCH_BIN || join(root, "build/release/bench/orvane_bench");
  const json = JSON.parse(execFileSync(bench, ["--benchmark_filter=BM_RunGeneratorFresh", "--benchmark_format=json",
                                               "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]));
  const out = {};
  for (const b of json.benchmarks) {
    if (b.aggregate_name !== "median") continue;
    const size = b.run_name.split("/")[1];
    out[size] = { wall: b.real_time, cpu: b.cpu_time };  // milliseconds (the benchmark's unit)
  }
  return out;
}

// The same runs in node's V8 (Chromium's engine), timed in CPU time so that other work on the
// machine weighs less: the WebAssembly figure to hold against the native CPU time.
async function wasmCpuMs(size) {
  const OrvaneCore = createRequire(import.meta.url)(join(site, "orvane-core.js"));
  const M = await OrvaneCore({ wasmBinary: readFileSync(join(site, "orvane-core.wasm")) });
  const n = M._orv_embedded_program_size();
  const p = M._orv_alloc(n);
  M.HEAPU8.set(M.HEAPU8.slice(M._orv_embedded_program(), M._orv_embedded_program() + n), p);
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = process.cpuUsage();
    M._orv_run(p, n, i, 60, 1, size, size, 1);
    const t = process.cpuUsage(t0);
    times.push((t.user + t.system) / 1000);
  }
  return median(times);
}

// Keystrokes at the end of the GammaCurve line: a digit, then Backspace, again and again; each
// one a new program and a new image. The page times each from the input event to the painted image.
async function keystrokes(page) {
  await page.evaluate(() => {
    const area = document.getElementById("program");
    const at = area.value.indexOf("\n", area.value.indexOf("GammaCurve"));
    area.focus();
    area.setSelectionRange(at, at);
  });
  const latencies = [];
  const generator = [];
  for (let i = 0; i < runs; i++) {
    const before = Number(await page.getAttribute("#preview", "data-runs"));
    await page.keyboard.press(i % 2 === 0 ? "1" : "Backspace");
    await page.waitForFunction((n) => Number(document.getElementById("preview").dataset.runs) > n, before);
    const d = await settled(page);
    latencies.push(Number(d.latencyMs));
    generator.push(Number(d.runMs));
  }
  return { latency: median(latencies), generator: median(generator) };
}

const env = await openEnv();
const results = {};
for (const size of [256, 1024]) {
  const page = await env.page(`index.html?tick=388&fullness=60&size=${size}x${size}`);
  results[size] = await keystrokes(page);
  await page.close();
}
await env.close();
const native = nativeMs();
const cpu = { 256: await wasmCpuMs(256), 1024: await wasmCpuMs(1024) };

console.log(`load: ${execFileSync("cat", ["/proc/loadavg"]).toString().trim()} (${(await import("node:os")).cpus().length} cores)`);
console.log("embedded program, one run as orvane-gen makes it (median):");
for (const size of [256, 1024]) {
  const n = native[String(size)];
  const w = results[size].generator;
  console.log(`  ${size}x${size}: CPU time: WebAssembly (node) ${fmt(cpu[size])}, native ${fmt(n.cpu)}:` +
              ` ${(cpu[size] / n.cpu).toFixed(2)}x (goal <= 2x)`);
  console.log(`  ${" ".repeat(String(size).length * 2 + 1)}  wall time: WebAssembly (Chromium worker) ${fmt(w)}, native ${fmt(n.wall)}`);
}
console.log("editor keystroke to new image on the page (median):");
console.log(`  256x256: ${fmt(results[256].latency)} (goal <= 50 ms)`);
console.log(`  1024x1024: ${fmt(results[1024].latency)}`);
