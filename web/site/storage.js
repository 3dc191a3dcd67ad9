// The work kept across reloads: the editor's text and the page's settings in the browser's local
// storage, written a moment after each change and read back (checked like any other way in) on return.
//   loadSession() -> {text, tick, fullness, width, height, wrap, patch, name, view, saver} | null
//   saveSession(session) -> true | false (no room, or storage refused)
import { checkText, kMaxTextChars } from "./limits.js";

const kKey = "orvane-playground";
// Everything but the text is small; a stored value larger than this is not ours to read.
const kMaxStoredChars = kMaxTextChars + 64 * 1024;

const isInt = (v, lo, hi) => Number.isInteger(v) && v >= lo && v <= hi;

export function loadSession() {
  let raw;
  try {
    raw = localStorage.getItem(kKey);
  } catch (e) {
    return null;
  }
  if (typeof raw !== "string" || raw.length > kMaxStoredChars) return null;
  let s;
  try {
    s = JSON.parse(raw);
  } catch (e) {
    return null;
  }
  if (!s || typeof s !== "object" || typeof s.text !== "string" || checkText(s.text) !== null) return null;
  const out = { text: s.text };
  if (isInt(s.tick, 0, 4294967295)) out.tick = s.tick;
  if (isInt(s.fullness, -2147483648, 2147483647)) out.fullness = s.fullness;
  if (isInt(s.width, 16, 1024) && isInt(s.height, 16, 1024)) {
    out.width = s.width;
    out.height = s.height;
  }
  if (typeof s.wrap === "boolean") out.wrap = s.wrap;
  if (typeof s.patch === "boolean") out.patch = s.patch;
  if (typeof s.name === "string" && /^[\w .-]{1,64}$/.test(s.name)) out.name = s.name;
  if (["image", "tiled", "saver"].includes(s.view)) out.view = s.view;
  if (s.saver && typeof s.saver === "object") {
    out.saver = {};
    for (const [k, v] of Object.entries(s.saver).slice(0, 32))
      if (/^\w{1,32}$/.test(k) && (isInt(v, -2147483648, 2147483647) || (typeof v === "string" && v.length <= 256))) out.saver[k] = v;
  }
  return out;
}

export function saveSession(session) {
  try {
    localStorage.setItem(kKey, JSON.stringify(session));
    return true;
  } catch (e) {
    return false;
  }
}
