// The threads test's worker: the threaded core, run as the playground's worker runs it.
//   in:  {id, program (bytes) or embedded: true, tick, fullness, patch, width, height, wrap, threads}
//   out: {id, sha (SHA-256 of the ImageBuffer), ms (the run), maxThreads, isolated} or {id, error}
"use strict";
importScripts("orvane-core-threads.js", "core.js");
const ready = self.OrvaneApi.load(true);

self.onmessage = async ({ data }) => {
  try {
    const core = await ready;
    const program = data.embedded ? core.embeddedProgram() : data.program;
    const t0 = performance.now();
    const image = core.run({ ...data, program });
    const ms = performance.now() - t0;
    if (image === null) throw new Error("not enough memory");
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", image.raw));
    const sha = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    self.postMessage({ id: data.id, sha, ms, maxThreads: core.maxThreads(), isolated: self.crossOriginIsolated });
  } catch (e) {
    self.postMessage({ id: data.id, error: String(e && e.message ? e.message : e) });
  }
};
