// The page's generator thread: assembles the editor's text, checks it, runs it and hashes the
// image, so that a slow program never blocks typing. One request at a time; the page sends the
// next only when this one has answered (or ends this worker when it takes too long).
//   in:  {id, kind: "run", text, tick, fullness, patch, width, height, wrap, threads (0: the cores)}
//        {id, kind: "png", raw, width, height}     that image as orvane-gen --png writes it
//        {id, kind: "open", name, bytes, width, height, maxBytes}   a program file: orvane-gen's verdict,
//                                                  then its text form unless it has more than maxBytes
//        {id, kind: "assemble", text}              the program bytes of a text (for download)
//        {id, kind: "hello"}                       the operator catalogue and the embedded program's text
//   out: {id, ok: true, ...} or {id, ok: false, error: {line, message}}
"use strict";
// On a cross-origin isolated page (scripts/serve-web.sh sends the two headers) the core runs on
// threads; elsewhere shared memory is not to be had, and the single-thread core runs.
const threaded = self.crossOriginIsolated === true;
importScripts(threaded ? "orvane-core-threads.js" : "orvane-core.js", "core.js");

const ready = self.OrvaneApi.load(threaded);
ready.catch(() => {});  // each request reports the failure
// Threads a run uses unless the page asks for another count: the cores, as many as the core has.
const defaultThreads = (core) => Math.max(1, Math.min(navigator.hardwareConcurrency || 1, core.maxThreads()));

async function sha256Hex(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The ImageBuffer as the preview shows it: red, green, blue, opaque.
function opaqueRgba(raw) {
  const out = new Uint8ClampedArray(raw.length);
  for (let i = 0; i < raw.length; i += 4) {
    out[i] = raw[i + 2];
    out[i + 1] = raw[i + 1];
    out[i + 2] = raw[i];
    out[i + 3] = 255;
  }
  return out;
}

async function handle(core, msg) {
  switch (msg.kind) {
    case "run": {
      const t0 = performance.now();
      const assembled = core.assemble(msg.text);
      if (assembled.error) return { ok: false, error: assembled.error };
      // Checked as orvane-gen checks a program file, the refusal shown at its record's line.
      const verdict = core.checkProgram("program", assembled.bytes, msg.width, msg.height,
                                         msg.patch ? { tick: msg.tick, fullness: msg.fullness } : null);
      if (verdict)
        return { ok: false, error: { line: core.recordLine(verdict.record), message: verdict.message.replace(/^program: /, "") } };
      const t1 = performance.now();
      const image = core.run({ ...msg, program: assembled.bytes, threads: msg.threads || defaultThreads(core) });
      if (image === null) return { ok: false, error: { line: 0, message: "Not enough memory." } };
      const t2 = performance.now();
      const sha = await sha256Hex(image.raw);
      const rgba = opaqueRgba(image.raw);
      const program = assembled.bytes;
      const transfer = [image.raw.buffer, rgba.buffer, program.buffer];
      return { ok: true, raw: image.raw, rgba, program, width: image.width, height: image.height, sha,
               times: { assemble: t1 - t0, run: t2 - t1, total: performance.now() - t0 }, transfer };
    }
    case "png": {
      const png = core.png(msg.raw, msg.width, msg.height);
      return png ? { ok: true, png, transfer: [png.buffer] } : { ok: false, error: { line: 0, message: "no image yet" } };
    }
    case "open": {
      const bytes = new Uint8Array(msg.bytes);
      const verdict = core.checkProgram(msg.name, bytes, msg.width, msg.height);
      if (verdict) return { ok: false, error: { line: 0, message: verdict.message } };
      if (bytes.length > msg.maxBytes) return { ok: false, tooLarge: true, error: { line: 0, message: "" } };
      const text = core.disassemble(bytes);
      if (text.error) return { ok: false, error: { line: 0, message: msg.name + ": " + text.error.message } };
      return { ok: true, text: text.text };
    }
    case "assemble": {
      const assembled = core.assemble(msg.text);
      if (assembled.error) return { ok: false, error: assembled.error };
      return { ok: true, bytes: assembled.bytes, transfer: [assembled.bytes.buffer] };
    }
    case "hello":
      return { ok: true, catalogue: core.catalogue(), embedded: core.disassemble(core.embeddedProgram()).text };
    default:
      return { ok: false, error: { line: 0, message: "unknown request " + msg.kind } };
  }
}

// After the first run has answered, the same run a few times more: the engine compiles the
// generator's busiest code better once it has run, and the next edit's image comes sooner.
let warm = false;
function warmUp(core, msg) {
  warm = true;
  const assembled = core.assemble(msg.text);
  if (assembled.error) return;
  for (let i = 0; i < 3; i++) core.run({ ...msg, width: Math.min(msg.width, 256), height: Math.min(msg.height, 256), program: assembled.bytes });
}

self.onmessage = async (event) => {
  const msg = event.data;
  let reply;
  let core = null;
  try {
    core = await ready;
    reply = await handle(core, msg);
  } catch (e) {
    const why = String(e && e.message ? e.message : e);
    reply = { ok: false, error: { line: 0, message: core ? why : `the WebAssembly core cannot start: ${why}` } };
  }
  const transfer = reply.transfer || [];
  delete reply.transfer;
  self.postMessage({ id: msg.id, ...reply }, transfer);
  if (!warm && core && msg.kind === "run" && reply.ok) warmUp(core, msg);
};
