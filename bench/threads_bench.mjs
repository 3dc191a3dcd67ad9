// Threads and the browser, in one run: the embedded program at 256x256 and 1024x1024 and the
// heaviest admitted program (generator_bench.cpp's HeaviestProgram) natively on one and two
// threads (BM_RunGeneratorThreads), and the same runs in the threaded WebAssembly core on a cross-
// origin isolated page in Chromium. Native and browser take turns, round by round, so that a busy
// spell of a shared machine falls on both; the figures are medians. Run through bench/threads_bench.sh.
import { execFileSync } from "node:child_process";
import { cpus } from "node:os";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { openIsolated } from "../tests/web/isolated.mjs";
import { root } from "../tests/web/lib.mjs";

const rounds = Number(process.env.ORVANE_BENCH_ROUNDS || 5);
const runsPerRound = Number(process.env.ORVANE_BENCH_RUNS || 5);
const bench = process.env.ORVANE_BENCH_BIN || join(root, "build/release/bench/orvane_bench");
const asm = process.env.ORVANE_ASM || join(root, "build/release/tools/orvane-asm");
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

// The heaviest admitted program's bytes, the record of generator_bench.cpp's HeaviestProgram.
const heaviest = [...execFileSync(asm, ["-", "-"], { input: "Kaleidoscope sourceX=90 sourceY=30 cells=1023 pattern=1\n" })];

const cases = [
  { name: "embedded 256x256", size: 256, heaviest: 0 },
  { name: "embedded 1024x1024", size: 1024, heaviest: 0 },
  { name: "heaviest 1024x1024", size: 1024, heaviest: 1 },
];
const key = (c, threads) => `${c.name}, ${threads} thread${threads > 1 ? "s" : ""}`;
const native = new Map();
const browser = new Map();
const add = (map, k, v) => map.set(k, [...(map.get(k) || []), v]);

function nativeRound() {
  const json = JSON.parse(execFileSync(bench, ["--benchmark_filter=BM_RunGeneratorThreads", "--benchmark_format=json",
                                               "--benchmark_min_time=0.2"], { maxBuffer: 1 << 24 }));
  for (const b of json.benchmarks) {
    const [, size, threads, heavy] = /size:(\d+)\/threads:(\d+)\/heaviest:(\d+)/.exec(b.name).map(Number);
    const c = cases.find((c) => c.size === size && c.heaviest === heavy);
    if (c) add(native, key(c, threads), b.real_time);  // milliseconds
  }
}

async function browserRound(core) {
  for (const c of cases)
    for (const threads of [1, 2]) {
      if (!native.has(key(c, threads))) continue;
      const msg = c.heaviest ? { program: heaviest, patch: false } : { program: [], embedded: true, patch: true };
      const times = [];
      for (let i = 0; i <= runsPerRound; i++) {
        const r = await core.run({ ...msg, tick: 388, fullness: 60, width: c.size, height: c.size, wrap: true, threads });
        if (r.error) throw new Error(`${key(c, threads)}: ${r.error}`);
        if (i > 0) times.push(r.ms);  // the first run warms up
      }
      add(browser, key(c, threads), median(times));
    }
}

const loadBefore = load();
const core = await openIsolated();
for (let r = 0; r < rounds; r++) {
  nativeRound();
  await browserRound(core);
}
await core.close();

const fmt = (ms) => `${ms.toFixed(ms < 10 ? 2 : 1)} ms`;
console.log(`load average ${loadBefore} before, ${load()} after (${cpus().length} cores); ${rounds} rounds, medians`);
console.log("native, 2 threads against 1 (goal <= 0.6):");
for (const c of cases.slice(1)) {
  const one = median(native.get(key(c, 1))), two = median(native.get(key(c, 2)));
  console.log(`  ${c.name}: ${fmt(one)} -> ${fmt(two)}: ${(two / one).toFixed(2)}`);
}
console.log("browser (threaded core, isolated page) against native, same threads:");
for (const c of cases)
  for (const threads of [1, 2]) {
    const k = key(c, threads);
    if (!browser.has(k)) continue;
    const b = median(browser.get(k)), n = median(native.get(k));
    const goal = c.size === 256 ? 2 : 1.3;
    console.log(`  ${k}: browser ${fmt(b)}, native ${fmt(n)}: ${(b / n).toFixed(2)}x (goal <= ${goal}x)`);
  }
