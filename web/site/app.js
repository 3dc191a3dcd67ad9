// The playground page: ties the editor, the controls, the generator worker, the preview, the
// gallery, files and share links together. State lives in `state`; every change that affects the
// image asks the runner for a run, and the preview keeps the last good image when a run fails.
import { Editor } from "./editor.js";
import { Runner } from "./runner.js";
import * as share from "./share.js";
import { SaverView } from "./saver.js";

const $ = (id) => document.getElementById(id);

const state = {
  text: "",
  tick: Date.now() % 4294967296,  // as orvane-gen: the clock when no tick is given
  fullness: 60,
  width: 256,
  height: 256,
  wrap: true,
  patch: true,     // write tick and Fullness into the first record (the embedded program's way)
  name: "embedded",  // file name stem for downloads
  view: "image",
};

// The image on show: {raw (ImageBuffer bytes), rgba (opaque, for the canvas), width, height, sha},
// and the program that made it as the saver view runs it: {bytes, width, height, wrap, patch, tick, fullness}.
let shown = null;
let shownProgram = null;
let runs = 0;
let core = null;        // the main thread's own core: catalogue, embedded program, saver scene
let saver = null;

const preview = $("preview");
const editor = new Editor($("editor"), (text) => {
  state.text = text;
  requestRun();
});
const runner = new Runner(onRunDone);

// ---- runs ----

function requestRun() {
  if (!controlsValid()) return;
  preview.dataset.state = "running";
  runner.run({
    text: state.text, tick: state.tick, fullness: state.fullness, patch: state.patch,
    width: state.width, height: state.height, wrap: state.wrap, threads: Number($("threads").value), requestedAt: performance.now(),
  });
}

function onRunDone(reply, params) {
  if (reply.superseded) return;
  const settled = !runner.busy;
  if (!reply.ok) {
    editor.showError(reply.error.line, reply.error.message);
    if (settled) preview.dataset.state = "error";
    return;
  }
  editor.clearError();
  shown = { raw: reply.raw, rgba: reply.rgba, width: reply.width, height: reply.height, sha: reply.sha };
  shownProgram = { bytes: reply.program, width: params.width, height: params.height, wrap: params.wrap,
                   patch: params.patch, tick: params.tick, fullness: params.fullness };
  paint();
  runs++;
  const latency = performance.now() - params.requestedAt;
  preview.dataset.imageSha256 = reply.sha;
  preview.dataset.runs = String(runs);
  preview.dataset.latencyMs = latency.toFixed(1);
  preview.dataset.runMs = reply.times.run.toFixed(2);
  $("status").textContent = `${reply.width} \u00d7 ${reply.height}  \u00b7  generator ${reply.times.run.toFixed(1)} ms` +
    `  \u00b7  edit to image ${latency.toFixed(0)} ms  \u00b7  SHA-256 ${reply.sha.slice(0, 16)}\u2026`;
  if (saver && saver.running) saver.use(shownProgram, shown);
  if (settled) preview.dataset.state = "ready";
}

function paint() {
  if (!shown) return;
  const { width, height } = shown;
  if (preview.width !== width || preview.height !== height) {
    preview.width = width;
    preview.height = height;
  }
  preview.getContext("2d").putImageData(new ImageData(shown.rgba, width, height), 0, 0);
  // Small canvases are shown enlarged by a whole factor, large ones shrunk to fit.
  const zoom = Math.max(1, Math.floor(256 / Math.max(width, height)));
  const fit = Math.min(1, 512 / Math.max(width, height));
  preview.style.width = `${width * zoom * fit}px`;
  preview.style.height = `${height * zoom * fit}px`;
  if (state.view === "tiled") paintTiled();
}

// Nine copies edge to edge, so that any seam shows.
function paintTiled() {
  const tiled = $("tiled");
  const { width, height } = shown;
  const scale = Math.min(1, 1536 / (3 * Math.max(width, height)));
  tiled.width = Math.round(3 * width * scale);
  tiled.height = Math.round(3 * height * scale);
  const ctx = tiled.getContext("2d");
  ctx.imageSmoothingEnabled = scale < 1;
  for (let y = 0; y < 3; y++)
    for (let x = 0; x < 3; x++)
      ctx.drawImage(preview, 0, 0, width, height, x * width * scale, y * height * scale, width * scale, height * scale);
  const side = Math.min(600, Math.max(384, tiled.width));
  tiled.style.width = `${side * (tiled.width / Math.max(tiled.width, tiled.height))}px`;
}

// ---- controls ----

const controls = {
  tick: $("tick"), fullness: $("fullness"), fullnessRange: $("fullness-range"), patch: $("patch"),
  width: $("width"), height: $("height"), wrap: $("wrap"),
};

function showControls() {
  controls.tick.value = String(state.tick);
  controls.fullness.value = String(state.fullness);
  controls.fullnessRange.value = String(state.fullness);
  controls.patch.checked = state.patch;
  controls.width.value = String(state.width);
  controls.height.value = String(state.height);
  controls.wrap.checked = state.wrap;
  for (const c of ["tick", "fullness", "width", "height"]) controls[c].classList.remove("invalid");
  showControlsEnabled();
}

function readInt(input, lo, hi) {
  const v = input.value.trim();
  const ok = /^-?\d+$/.test(v) && Number(v) >= lo && Number(v) <= hi;
  input.classList.toggle("invalid", !ok);
  return ok ? Number(v) : null;
}

function controlsValid() {
  return [controls.tick, controls.fullness, controls.width, controls.height].every((c) => !c.classList.contains("invalid"));
}

function readControls() {
  const tick = readInt(controls.tick, 0, 4294967295);
  const fullness = readInt(controls.fullness, -2147483648, 2147483647);
  const width = readInt(controls.width, 16, 1024);
  const height = readInt(controls.height, 16, 1024);
  if (tick !== null) state.tick = tick;
  if (fullness !== null) {
    state.fullness = fullness;
    controls.fullnessRange.value = String(fullness);
  }
  if (width !== null) state.width = width;
  if (height !== null) state.height = height;
  state.wrap = controls.wrap.checked;
  state.patch = controls.patch.checked;
  showControlsEnabled();
  requestRun();
}

// Tick and Fullness mean something only when they are written into the first record.
function showControlsEnabled() {
  for (const c of [controls.tick, controls.fullness, controls.fullnessRange, $("new-seed")]) c.disabled = !state.patch;
}

for (const c of [controls.tick, controls.fullness, controls.width, controls.height]) c.addEventListener("input", readControls);
for (const c of [controls.patch, controls.wrap]) c.addEventListener("change", readControls);
// Threads: a choice only where the page is isolated (the threaded core); the same image either way.
$("threads").disabled = !self.crossOriginIsolated;
$("threads").addEventListener("change", requestRun);
controls.fullnessRange.addEventListener("input", () => {
  controls.fullness.value = controls.fullnessRange.value;
  readControls();
});
$("new-seed").addEventListener("click", () => {
  controls.tick.value = String(Date.now() % 4294967296);
  readControls();
});
$("controls").addEventListener("submit", (e) => e.preventDefault());

for (const radio of document.querySelectorAll('input[name="view"]')) {
  radio.addEventListener("change", () => setView(radio.value));
}

function setView(view) {
  state.view = view;
  preview.hidden = view !== "image";
  $("tiled").hidden = view !== "tiled";
  $("saver").hidden = view !== "saver";
  $("saver-settings").hidden = view !== "saver";
  if (view === "tiled" && shown) paintTiled();
  if (view === "saver") {
    try {
      if (!saver) saver = new SaverView($("saver"), $("saver-settings"), core);
    } catch (e) {
      showNotice(`The saver view needs WebGL: ${e.message}`, "error");
      return;
    }
    if (shownProgram) saver.start(shownProgram);
  } else if (saver) {
    saver.stop();
  }
}

// ---- programs: the embedded one, the gallery, files ----

function loadProgram(text, { name, patch }) {
  state.name = name;
  preview.dataset.program = name;
  state.patch = patch;
  state.text = text;
  editor.setText(text);
  editor.clearError();
  showControls();
  requestRun();
}

function loadEmbedded() {
  loadProgram(core.disassemble(core.embeddedProgram()).text, { name: "embedded", patch: true });
}

async function buildGallery() {
  const list = $("gallery-list");
  const add = (name, about, thumb, load) => {
    const li = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.program = name;
    button.title = about;
    if (thumb) {
      const img = document.createElement("img");
      img.src = thumb;
      img.alt = "";
      img.loading = "lazy";
      button.append(img);
    }
    const label = document.createElement("span");
    label.textContent = name;
    button.append(label);
    button.addEventListener("click", load);
    li.append(button);
    list.append(li);
  };
  add("Embedded program", "The saver's own program: a new texture every scene", null, loadEmbedded);
  let examples = [];
  try {
    examples = await (await fetch("examples/examples.json")).json();
  } catch (e) {
    examples = [];
  }
  for (const ex of examples) {
    add(ex.name, ex.about, `examples/${ex.name}.png`, async () => {
      const text = await (await fetch(`examples/${ex.name}.txt`)).text();
      loadProgram(text, { name: ex.name, patch: false });
    });
  }
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const reply = await runner.request({ kind: "open", name: file.name, bytes, width: state.width, height: state.height });
  if (!reply.ok) {
    // The one line orvane-gen prints; the editor, the controls and the image stay as they were.
    showNotice(reply.error.message, "error");
    return;
  }
  showNotice("");
  loadProgram(reply.text, { name: file.name.replace(/\.isf$/i, ""), patch: false });
}

function showNotice(text, kind = "") {
  const box = $("notice") || (() => {
    const div = document.createElement("div");
    div.id = "notice";
    div.setAttribute("role", "status");
    $("view").insertBefore(div, $("stage"));
    return div;
  })();
  box.textContent = text;
  box.className = kind;
  box.hidden = text === "";
}

$("open-isf").addEventListener("change", (e) => {
  const file = e.target.files[0];
  e.target.value = "";
  if (file) openFile(file);
});

let dragDepth = 0;
document.addEventListener("dragenter", (e) => {
  if (![...e.dataTransfer.types].includes("Files")) return;
  dragDepth++;
  $("drop-veil").hidden = false;
});
document.addEventListener("dragleave", () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) $("drop-veil").hidden = true;
});
document.addEventListener("dragover", (e) => e.preventDefault());
document.addEventListener("drop", (e) => {
  e.preventDefault();
  dragDepth = 0;
  $("drop-veil").hidden = true;
  const file = e.dataTransfer.files[0];
  if (file) openFile(file);
});

// ---- downloads ----

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

$("download-png").addEventListener("click", async () => {
  if (!shown) return;
  const reply = await runner.request({ kind: "png", raw: shown.raw, width: shown.width, height: shown.height });
  if (reply.ok) download(reply.png, `${state.name}.png`, "image/png");
  else showNotice(reply.error.message, "error");
});

$("download-isf").addEventListener("click", async () => {
  const reply = await runner.request({ kind: "assemble", text: state.text, width: state.width, height: state.height });
  if (reply.ok) download(reply.bytes, `${state.name}.isf`, "application/octet-stream");
  else editor.showError(reply.error.line, reply.error.message);
});

// ---- share links ----

$("share").addEventListener("click", async () => {
  const hash = await share.encodeState(state);
  const link = location.origin + location.pathname + hash;
  history.replaceState(null, "", hash);
  lastHash = location.hash;
  $("share-box").hidden = false;
  $("share-link").value = link;
  $("share-link").select();
  try {
    await navigator.clipboard.writeText(link);
    $("share-note").textContent = "copied";
  } catch (e) {
    $("share-note").textContent = "";
  }
});

let lastHash = "";

// Query (controls only) first, then the fragment (controls and program): a link wins over defaults.
async function restoreFromLocation() {
  lastHash = location.hash;
  const fromQuery = share.parseControls(location.search);
  const fromHash = share.parseControls(location.hash);
  const c = { ...fromQuery, ...fromHash };
  for (const key of ["tick", "fullness", "width", "height", "wrap"]) if (c[key] !== undefined) state[key] = c[key];
  let text = null;
  if (c.program) {
    try {
      text = await share.decodeProgram(c.program);
    } catch (e) {
      showNotice("This link's program cannot be read; the embedded program is shown instead.", "error");
    }
  }
  if (text !== null) {
    loadProgram(text, { name: "shared", patch: c.patch !== undefined ? c.patch : false });
  } else {
    state.patch = c.patch !== undefined ? c.patch : true;
    loadProgram(core.disassemble(core.embeddedProgram()).text, { name: "embedded", patch: state.patch });
  }
}

window.addEventListener("hashchange", () => {
  if (location.hash !== lastHash) restoreFromLocation();
});

// ---- start ----

async function start() {
  core = await self.OrvaneApi.load();
  editor.setCatalogue(core.catalogue());
  showControls();
  await restoreFromLocation();
  buildGallery();
}

start();
