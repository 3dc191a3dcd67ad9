// The playground page: ties the editor, the controls, the generator worker, the preview, the
// views, the gallery, files, share links, shortcuts and the kept session together. State lives in
// `state`; every change that affects the image asks the runner for a run, and the preview keeps
// the last good image when a run fails. Every way in is measured (limits.js) before it is decoded.
import { Editor } from "./editor.js";
import { Completion } from "./completion.js";
import { Numbers } from "./numbers.js";
import { RecordPanel } from "./record_panel.js";
import { Reference } from "./reference.js";
import { Runner } from "./runner.js";
import * as share from "./share.js";
import { SaverView } from "./saver.js";
import { FullScreen, ClipRecorder } from "./views.js";
import { shortcutFor, fillHelp, Popover } from "./keys.js";
import { buildGallery } from "./gallery.js";
import { loadSession, saveSession } from "./storage.js";
import { tokenizeLine } from "./syntax.js";
import { checkText, kMaxEditorFileBytes, kMaxProgramFileBytes, kMaxTextChars, sizeText } from "./limits.js";

const $ = (id) => document.getElementById(id);

// The controls as orvane-gen has them when it is given only a tick and a Fullness.
const kDefaults = { fullness: 60, width: 256, height: 256, wrap: true };
const clockTick = () => Date.now() % 4294967296;  // as orvane-gen: the clock when no tick is given

const state = {
  text: "",
  tick: clockTick(),
  ...kDefaults,
  patch: true,       // write tick and Fullness into the first record (the embedded program's way)
  name: "embedded",  // file name stem for downloads
  view: "image",
  saver: {},         // the saver view's settings as the user set them
};

// The image on show: {raw (ImageBuffer bytes), rgba (opaque, for the canvas), width, height, sha},
// and the program that made it as the saver view runs it: {bytes, width, height, wrap, patch, tick, fullness}.
let shown = null;
let shownProgram = null;
let runs = 0;
let ready = false;      // the worker has answered and the first text is in
let embeddedText = "";
let saver = null;
let saverLoading = null;

const preview = $("preview");
const runner = new Runner(onRunDone, onBusy);
const editor = new Editor($("editor"), {
  onChange: onTextChange,
  onRefuse: (message) => showNotice(message, "error"),
  onCaret: () => {
    completion.update(false);
    panel.update();
  },
  programMeta: () => ({ name: state.name, patch: state.patch }),
});
const completion = new Completion(editor, $("completion"), $("word-hint"), { onReference: (name) => openReference(name) });
new Numbers(editor);
const panel = new RecordPanel($("record-panel"), editor);
const reference = new Reference($("reference"), {
  onExample: (name) => loadExample(name),
  onClose: () => {
    $("reference-button").setAttribute("aria-expanded", "false");
    editor.area.focus({ preventScroll: true });
  },
});

// ---- the text ----

function onTextChange(text, info) {
  state.text = text;
  if (info.meta) useProgramMeta(info.kind === "undo" ? info.meta.before : info.meta.after);
  completion.changed(info.kind);
  panel.update();
  scheduleSave();
  requestRun(info.timeStamp);
}

// A program's name and whether the first record is seeded, as a load (or its undo) sets them.
function useProgramMeta({ name, patch }) {
  state.name = name;
  state.patch = patch;
  preview.dataset.program = name;
  showControls();
}

// Puts a whole program into the editor as one change that undo takes back; false when refused.
function loadProgram(text, { name, patch }) {
  const refusal = checkText(text);
  if (refusal) {
    showNotice(`${name}: not opened: ${refusal}.`, "error");
    return false;
  }
  showNotice("");
  editor.clearError();
  if (text === editor.text && name === state.name && patch === state.patch) {
    requestRun();
    return true;
  }
  editor.load(text, { before: { name: state.name, patch: state.patch }, after: { name, patch } });
  return true;
}

function loadEmbedded() {
  loadProgram(embeddedText, { name: "embedded", patch: true });
}

// A program of the gallery: folder "collection" or "examples".
async function loadFromGallery(folder, name) {
  try {
    const response = await fetch(`${folder}/${name}.txt`);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    loadProgram(await response.text(), { name, patch: false });
  } catch (e) {
    showNotice(`The program ${name} cannot be loaded: ${e.message}`, "error");
  }
}

const loadExample = (name) => loadFromGallery("examples", name);

// ---- runs ----

function requestRun(requestedAt = performance.now()) {
  if (!ready || !controlsValid()) return;
  preview.dataset.state = "running";
  runner.run({
    text: state.text, tick: state.tick, fullness: state.fullness, patch: state.patch,
    width: state.width, height: state.height, wrap: state.wrap, threads: Number($("threads").value), requestedAt,
  });
}

function onRunDone(reply, params) {
  if (reply.superseded) return;
  const settled = !runner.busy;
  if (!reply.ok) {
    const message = /^cancelled/.test(reply.error.message)
      ? `Run ${reply.error.message}; the image is the last one finished.` : reply.error.message;
    editor.showError(reply.error.line, message);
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

// The running indicator: shown once a request has taken a moment, with its time and a cancel.
let busyTimer = 0;
function onBusy(current) {
  clearInterval(busyTimer);
  const box = $("running");
  if (!current) {
    box.hidden = true;
    return;
  }
  const what = current.kind === "open" ? "Opening the file" : current.kind === "run" ? "Running" : "Working";
  const tick = () => {
    const seconds = (performance.now() - current.started) / 1000;
    if (seconds < 0.15) return;
    $("running-text").textContent = `${what}: ${seconds.toFixed(1)} s`;
    box.hidden = false;
  };
  box.hidden = true;
  busyTimer = setInterval(tick, 100);
}
$("cancel-run").addEventListener("click", () => runner.cancel());

function paint() {
  if (!shown) return;
  const { width, height } = shown;
  if (preview.width !== width || preview.height !== height) {
    preview.width = width;
    preview.height = height;
  }
  preview.getContext("2d").putImageData(new ImageData(shown.rgba, width, height), 0, 0);
  // Small canvases are shown enlarged by a whole factor, large ones shrunk to fit (the style
  // sheet shrinks it further to its column).
  const zoom = Math.max(1, Math.floor(256 / Math.max(width, height)));
  const fit = Math.min(1, 512 / Math.max(width, height));
  preview.style.width = `${width * zoom * fit}px`;
  if (state.view === "tiled") paintTiled();
}

// Nine copies edge to edge, so that any seam shows, shown as large as its column and most of the
// window's height allow (small images enlarged by whole pixels).
function fitTiled() {
  const tiled = $("tiled");
  if (tiled.hidden || !tiled.width) return;
  const room = Math.min(Math.floor($("stage").getBoundingClientRect().width) / tiled.width, (innerHeight * 0.8) / tiled.height);
  const scale = room >= 1 ? Math.floor(room) : room;
  tiled.style.width = `${Math.floor(tiled.width * scale)}px`;
  tiled.style.height = `${Math.floor(tiled.height * scale)}px`;
}
new ResizeObserver(fitTiled).observe($("stage"));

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
  fitTiled();
}

// ---- controls ----

const controls = {
  tick: $("tick"), fullness: $("fullness"), fullnessRange: $("fullness-range"), patch: $("patch"),
  width: $("width"), height: $("height"), wrap: $("wrap"),
};
// What each number control takes, for its check and for the line that explains a refusal.
const kRanges = {
  tick: ["Tick", 0, 4294967295],
  fullness: ["Fullness", -2147483648, 2147483647],
  width: ["Width", 16, 1024],
  height: ["Height", 16, 1024],
};

function showControls() {
  controls.tick.value = String(state.tick);
  controls.fullness.value = String(state.fullness);
  controls.fullnessRange.value = String(state.fullness);
  controls.patch.checked = state.patch;
  controls.width.value = String(state.width);
  controls.height.value = String(state.height);
  controls.wrap.checked = state.wrap;
  for (const c of Object.keys(kRanges)) controls[c].classList.remove("invalid");
  explainControls();
  showControlsEnabled();
}

function readInt(input, lo, hi) {
  const v = input.value.trim();
  const ok = /^-?\d{1,10}$/.test(v) && Number(v) >= lo && Number(v) <= hi;
  input.classList.toggle("invalid", !ok);
  if (ok) input.removeAttribute("aria-invalid");
  else input.setAttribute("aria-invalid", "true");
  return ok ? Number(v) : null;
}

function controlsValid() {
  return Object.keys(kRanges).every((c) => !controls[c].classList.contains("invalid"));
}

// One line per control that holds no valid value, saying what it takes; the image waits.
function explainControls() {
  const lines = Object.entries(kRanges).filter(([c]) => controls[c].classList.contains("invalid"))
    .map(([, [title, lo, hi]]) => `${title}: a whole number from ${lo} to ${hi}.`);
  const note = $("controls-note");
  note.textContent = lines.length ? `${lines.join(" ")} The image waits for a valid value.` : "";
  note.hidden = lines.length === 0;
}

function readControls() {
  const values = {};
  for (const [c, [, lo, hi]] of Object.entries(kRanges)) values[c] = readInt(controls[c], lo, hi);
  if (values.tick !== null) state.tick = values.tick;
  if (values.fullness !== null) {
    state.fullness = values.fullness;
    controls.fullnessRange.value = String(values.fullness);
  }
  if (values.width !== null) state.width = values.width;
  if (values.height !== null) state.height = values.height;
  state.wrap = controls.wrap.checked;
  state.patch = controls.patch.checked;
  explainControls();
  showControlsEnabled();
  scheduleSave();
  requestRun();
}

// Tick and Fullness mean something only when they are written into the first record.
function showControlsEnabled() {
  for (const c of [controls.tick, controls.fullness, controls.fullnessRange, $("new-seed")]) c.disabled = !state.patch;
}

for (const c of Object.keys(kRanges)) controls[c].addEventListener("input", readControls);
for (const c of [controls.patch, controls.wrap]) c.addEventListener("change", readControls);
// Threads: a choice only where the page is isolated (the threaded core); the same image either way.
$("threads").disabled = !self.crossOriginIsolated;
$("threads").addEventListener("change", () => requestRun());
controls.fullnessRange.addEventListener("input", () => {
  controls.fullness.value = controls.fullnessRange.value;
  readControls();
});
$("new-seed").addEventListener("click", () => {
  controls.tick.value = String(clockTick());
  readControls();
});
$("controls").addEventListener("submit", (e) => e.preventDefault());

// ---- views ----

for (const radio of document.querySelectorAll('input[name="view"]')) {
  radio.addEventListener("change", () => setView(radio.value));
}

function setView(view) {
  state.view = view;
  for (const radio of document.querySelectorAll('input[name="view"]')) radio.checked = radio.value === view;
  preview.hidden = view !== "image";
  $("tiled").hidden = view !== "tiled";
  $("saver-box").hidden = view !== "saver";
  $("saver-settings").hidden = view !== "saver";
  if (view === "tiled" && shown) paintTiled();
  if (view === "saver") startSaver();
  else {
    clip.stop();  // a clip is of the saver view only
    if (saver) saver.stop();
  }
  scheduleSave();
}

// The saver view runs on this page's own copy of the core, loaded the first time it is asked for.
async function startSaver() {
  try {
    if (!saver) {
      saverLoading = saverLoading || self.OrvaneApi.load();
      const core = await saverLoading;
      if (!saver) {
        saver = new SaverView($("saver"), $("saver-settings"), core, {
          initial: state.saver,
          onSetting: (name, value) => {
            state.saver[name] = value;
            scheduleSave();
          },
        });
      }
    }
  } catch (e) {
    showNotice(`The saver view cannot start: ${e.message}`, "error");
    return;
  }
  if (state.view === "saver" && shownProgram && !saver.running) saver.start(shownProgram);
}

let viewBeforeFull = "image";
const full = new FullScreen($("saver-box"), {
  onLeave: () => setView(viewBeforeFull),
});
function toggleFull() {
  if (full.active) {
    full.leave();
    return;
  }
  viewBeforeFull = state.view;
  setView("saver");
  full.enter();
}
$("full-button").addEventListener("click", toggleFull);
$("leave-full").addEventListener("click", () => full.leave());

const clip = new ClipRecorder($("saver"), $("record-clip"), {
  onClip: (blob) => download(blob, `${state.name}-clip.webm`),
  onError: (message) => showNotice(message, "error"),
});

// ---- files ----

// A program file, measured before it is read: orvane-gen's refusal past 64 MiB, then its verdict
// on the bytes, then the editor's own bounds on the text.
async function openFile(file) {
  if (file.size > kMaxProgramFileBytes) {
    showNotice(`cannot read ${file.name}: larger than ${kMaxProgramFileBytes} bytes`, "error");
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const reply = await runner.request({ kind: "open", name: file.name, bytes, width: state.width, height: state.height,
                                       maxBytes: kMaxEditorFileBytes });
  if (reply.tooLarge) {
    showNotice(`${file.name}: not opened: a program file of ${sizeText(file.size)} gives more text than the editor holds ` +
               `(${sizeText(kMaxTextChars)}).`, "error");
    return;
  }
  if (!reply.ok) {
    // The one line orvane-gen prints; the editor, the controls and the image stay as they were.
    showNotice(reply.error.message, "error");
    return;
  }
  const stem = file.name.replace(/\.isf$/i, "").replace(/[^\w .-]/g, "_").slice(0, 64) || "program";
  loadProgram(reply.text, { name: stem, patch: false });
}

function showNotice(text, kind = "") {
  const box = $("notice");
  box.textContent = text;
  box.className = kind;
  box.hidden = text === "";
}

$("open-button").addEventListener("click", () => $("open-isf").click());
$("open-isf").addEventListener("change", (e) => {
  const file = e.target.files[0];
  e.target.value = "";
  if (file) openFile(file);
});

let dragDepth = 0;
const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes("Files");
document.addEventListener("dragenter", (e) => {
  if (!carriesFiles(e)) return;
  dragDepth++;
  $("drop-veil").hidden = false;
});
document.addEventListener("dragleave", (e) => {
  if (!carriesFiles(e)) return;
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) $("drop-veil").hidden = true;
});
document.addEventListener("dragover", (e) => {
  if (carriesFiles(e)) e.preventDefault();
});
document.addEventListener("drop", (e) => {
  if (!carriesFiles(e)) return;
  e.preventDefault();
  dragDepth = 0;
  $("drop-veil").hidden = true;
  const file = e.dataTransfer.files[0];
  if (file) openFile(file);
});

// ---- downloads ----

function download(bytes, name, type) {
  const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function downloadPng() {
  if (!shown) return;
  const reply = await runner.request({ kind: "png", raw: shown.raw, width: shown.width, height: shown.height });
  if (reply.ok) download(reply.png, `${state.name}.png`, "image/png");
  else showNotice(reply.error.message, "error");
}

async function downloadIsf() {
  const reply = await runner.request({ kind: "assemble", text: state.text, width: state.width, height: state.height });
  if (reply.ok) download(reply.bytes, `${state.name}.isf`, "application/octet-stream");
  else editor.showError(reply.error.line, reply.error.message);
}

$("download-png").addEventListener("click", downloadPng);
$("download-isf").addEventListener("click", downloadIsf);

// ---- use in the saver: the program as a named file for a programs folder ----

let catalogue = null;  // the core's operator list (hello)

// A file name stem of word characters, blanks, dots and dashes, at most 64 of them.
const fileStem = (name) => name.replace(/[^\w .-]/g, "_").replace(/^[ .]+|[ .]+$/g, "").slice(0, 64);

// What a saver does with the program's first record, as the core decides it: the tick goes into
// its seed word when the operator has one and the record holds it (gen::FirstRecordSeedWord).
function seedNote(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const word = (at) => (at + 4 <= view.byteLength ? view.getUint32(at, true) : 0);
  const first = word(0) & ~3;
  const size = word(first) & ~3;
  if (word(12) === 0 || size < 8) return "It has no operator record: the saver shows the same picture each time.";
  const op = catalogue && catalogue.operators.find((o) => o.opcode === word(first + 4));
  const name = op ? op.name : `opcode ${word(first + 4)}`;
  const seed = op ? op.words.findIndex((w) => w.name === "seed") : -1;
  if (seed >= 0 && 8 + 4 * (seed + 2) <= size)
    return `Each showing differs: the saver writes the scene's tick into the seed of its first record (${name}).`;
  return `It runs as stored, the same picture at each showing: its first record (${name}) has no seed.`;
}

new Popover($("use-in-saver"), $("use-button"));
$("use-button").addEventListener("click", () => {
  $("use-name").value = fileStem(state.name === "embedded" ? "my-texture" : state.name) || "my-texture";
  $("use-result").textContent = "";
});
async function saveForSaver() {
  const stem = fileStem($("use-name").value);
  if (!stem) {
    $("use-result").textContent = "Give the file a name (letters, digits, blanks, dots, dashes).";
    return;
  }
  const reply = await runner.request({ kind: "assemble", text: state.text, width: state.width, height: state.height });
  if (!reply.ok) {
    $("use-result").textContent = `Not saved: line ${reply.error.line}: ${reply.error.message}`;
    return;
  }
  download(reply.bytes, `${stem}.isf`, "application/octet-stream");
  $("use-result").textContent = `Saved ${stem}.isf. ${seedNote(reply.bytes)}`;
}
$("use-save").addEventListener("click", saveForSaver);
$("use-name").addEventListener("keydown", (e) => {
  if (e.key === "Enter") {
    e.preventDefault();
    saveForSaver();
  }
});

// ---- share links ----

async function makeShareLink() {
  let hash;
  try {
    hash = await share.encodeState(state);
  } catch (e) {
    showNotice(`No link: ${e.message}.`, "error");
    return;
  }
  const link = location.origin + location.pathname + hash;
  $("share-box").hidden = false;
  $("share-link").value = link;
  $("share-link").select();
  try {
    await navigator.clipboard.writeText(link);
    $("share-note").textContent = "copied";
  } catch (e) {
    $("share-note").textContent = "";
  }
}
$("share").addEventListener("click", makeShareLink);

// A link's fragment (controls and program) loads its program as one change of the editor, which
// undo takes back. On the first start, a query (controls only: the test contract) runs the
// embedded program with those controls and orvane-gen's defaults for the rest. Either is then
// dropped from the address, so that a reload keeps the edits made since.
async function restoreFromLocation(first) {
  const tooLong = share.fragmentRefusal(location.hash);
  if (tooLong) {
    history.replaceState(null, "", location.pathname);
    showNotice(`This link cannot be opened: ${tooLong}. Your program is as it was.`, "error");
    return;
  }
  const fromHash = share.parseControls(location.hash);
  if (fromHash.program !== undefined) {
    history.replaceState(null, "", location.pathname);
    let text;
    try {
      text = await share.decodeProgram(fromHash.program);
    } catch (e) {
      showNotice(`This link cannot be opened: ${e.message}. Your program is as it was.`, "error");
      return;
    }
    const refusal = checkText(text);
    if (refusal) {
      showNotice(`This link cannot be opened: ${refusal}. Your program is as it was.`, "error");
      return;
    }
    for (const key of ["tick", "fullness", "width", "height", "wrap"]) if (fromHash[key] !== undefined) state[key] = fromHash[key];
    showControls();
    loadProgram(text, { name: "shared", patch: fromHash.patch !== undefined ? fromHash.patch : false });
    return;
  }
  if (!first) return;
  const fromQuery = share.parseControls(location.search);
  delete fromQuery.program;
  if (Object.keys(fromQuery).length === 0) return;
  history.replaceState(null, "", location.pathname);
  Object.assign(state, kDefaults, { tick: clockTick() }, fromQuery);
  state.patch = fromQuery.patch !== undefined ? fromQuery.patch : true;
  showControls();
  loadProgram(embeddedText, { name: "embedded", patch: state.patch });
}

window.addEventListener("hashchange", () => restoreFromLocation(false));

// ---- the kept session ----

let saveTimer = 0;
let saveRefused = false;
function scheduleSave() {
  if (!ready) return;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveNow, 400);
}
function saveNow() {
  clearTimeout(saveTimer);
  if (!ready) return;
  const { text, tick, fullness, width, height, wrap, patch, name, view } = state;
  const ok = saveSession({ text, tick, fullness, width, height, wrap, patch, name, view, saver: state.saver });
  if (!ok && !saveRefused) showNotice("The browser keeps no more: this text will not be restored after a reload. Download the .isf to keep it.", "error");
  saveRefused = !ok;
}
window.addEventListener("pagehide", saveNow);
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") saveNow();
});

// ---- keys ----

const help = new Popover($("keys-help"), $("keys-button"));
fillHelp($("keys-help").querySelector("tbody"));

// The operator named on the caret's line, for the reference.
function operatorAtCaret() {
  const line = editor.lineText(editor.lineAt(editor.caret));
  const head = tokenizeLine(line, editor.ops).find((t) => t.kind === "operator");
  return head ? line.slice(head.start, head.end) : null;
}

function openReference(name = operatorAtCaret()) {
  $("reference-button").setAttribute("aria-expanded", "true");
  reference.open(name);
}
$("reference-button").addEventListener("click", () => (reference.isOpen ? reference.close() : openReference()));

const actions = {
  run: () => requestRun(),
  "save-isf": downloadIsf,
  "save-png": downloadPng,
  share: makeShareLink,
  open: () => $("open-isf").click(),
  full: toggleFull,
  reference: () => openReference(),
  help: () => help.toggle(),
};

const isOtherTextField = (el) => el instanceof HTMLInputElement && ["text", "number", "search", "url"].includes(el.type);

document.addEventListener("keydown", (e) => {
  const id = shortcutFor(e);
  if (id) {
    e.preventDefault();
    actions[id]();
    return;
  }
  // Undo and redo of the text from anywhere but another text field (the editor handles its own).
  const key = e.key.toLowerCase();
  if ((e.ctrlKey || e.metaKey) && !e.altKey && (key === "z" || key === "y") && e.target !== editor.area && !isOtherTextField(e.target)) {
    e.preventDefault();
    if (key === "y" || e.shiftKey) editor.redo();
    else editor.undo();
  }
});

// ---- start ----

async function start() {
  const session = loadSession();
  const hello = await runner.request({ kind: "hello" });
  if (!hello.ok) {
    showNotice(`The generator cannot start: ${hello.error.message}`, "error");
    return;
  }
  embeddedText = hello.embedded;
  catalogue = hello.catalogue;
  editor.setCatalogue(hello.catalogue);
  completion.setCatalogue(hello.catalogue);
  if (session) {
    for (const key of ["tick", "fullness", "width", "height", "wrap", "patch", "name", "view", "saver"])
      if (session[key] !== undefined) state[key] = session[key];
    editor.setText(session.text);
  } else {
    editor.setText(embeddedText);
  }
  state.text = editor.text;
  preview.dataset.program = state.name;
  showControls();
  ready = true;
  await restoreFromLocation(true);
  requestRun();
  setView(state.view);
  const { examples } = await buildGallery($("gallery-list"), { onEmbedded: loadEmbedded, onProgram: loadFromGallery });
  reference.setCatalogue(hello.catalogue, examples);
}

start();
