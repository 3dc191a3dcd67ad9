// Share links: the program text and the controls in the URL fragment, and back.
//   #tick=N&fullness=F&size=WxH&wrap=0|1&patch=0|1&program=BASE64URL
// The program is the editor's text, deflated (CompressionStream) and base64url-encoded, so a link
// restores it character for character, comments and spacing included. The same names work in the
// query string (index.html?tick=N&fullness=F) for the controls. A link comes from anyone: it is
// measured before it is decoded and decompressed only up to kMaxShareBytes.
import { kMaxShareBytes, kMaxShareEncoded, sizeText } from "./limits.js";

// Input to the decompressor goes in pieces this small, so that no one piece can unpack to much
// more than the limit before the count stops it.
const kPieceBytes = 1024;

export class LinkError extends Error {}

async function compress(bytes) {
  const out = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(out).arrayBuffer());
}

// Inflates `bytes`, giving up (and stopping the work) as soon as the output passes `limit`.
export async function inflateAtMost(bytes, limit) {
  let at = 0;
  const source = new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) controller.close();
      else {
        controller.enqueue(bytes.slice(at, at + kPieceBytes));
        at += kPieceBytes;
      }
    },
  }, { highWaterMark: 0 });
  const reader = source.pipeThrough(new DecompressionStream("deflate-raw")).getReader();
  const pieces = [];
  let total = 0;
  for (;;) {
    let step;
    try {
      step = await reader.read();
    } catch (e) {
      throw new LinkError("its program is damaged (not deflated data)");
    }
    if (step.done) break;
    total += step.value.length;
    if (total > limit) {
      reader.cancel().catch(() => {});
      throw new LinkError(`its program unpacks to more than ${sizeText(limit)}, the most a link may hold`);
    }
    pieces.push(step.value);
  }
  const out = new Uint8Array(total);
  let o = 0;
  for (const p of pieces) {
    out.set(p, o);
    o += p.length;
  }
  return out;
}

function toBase64Url(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64Url(text) {
  const s = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
  return out;
}

// A fragment longer than any this page makes is refused before it is parsed (the controls take
// less than this beside the program).
const kMaxFragment = kMaxShareEncoded + 256;
export function fragmentRefusal(fragment) {
  return fragment.length > kMaxFragment ? `the link is longer than any program of ${sizeText(kMaxShareBytes)} makes` : null;
}

// The encoded program of a text, or a LinkError when the text is too long for a link.
export async function encodeProgram(text) {
  const bytes = new TextEncoder().encode(text);
  if (bytes.length > kMaxShareBytes)
    throw new LinkError(`${sizeText(bytes.length)} of text is more than a link may hold (${sizeText(kMaxShareBytes)}); download the .isf instead`);
  return toBase64Url(await compress(bytes));
}

// The text of an encoded program; a LinkError says why there is none.
export async function decodeProgram(encoded) {
  if (encoded.length > kMaxShareEncoded) throw new LinkError(`the link is longer than any program of ${sizeText(kMaxShareBytes)} makes`);
  if (!/^[A-Za-z0-9_-]*$/.test(encoded) || encoded.length % 4 === 1) throw new LinkError("its program is not base64url text");
  const bytes = await inflateAtMost(fromBase64Url(encoded), kMaxShareBytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (e) {
    throw new LinkError("its program is not UTF-8 text");
  }
}

// The fragment for a state {text, tick, fullness, width, height, wrap, patch}.
export async function encodeState(s) {
  const p = new URLSearchParams();
  p.set("tick", String(s.tick));
  p.set("fullness", String(s.fullness));
  p.set("size", `${s.width}x${s.height}`);
  p.set("wrap", s.wrap ? "1" : "0");
  p.set("patch", s.patch ? "1" : "0");
  p.set("program", await encodeProgram(s.text));
  return "#" + p.toString();
}

// Controls from a query string or fragment: only the fields present and well formed.
export function parseControls(search) {
  const p = new URLSearchParams(search.replace(/^[?#]/, ""));
  const out = {};
  const int = (name, lo, hi) => {
    const v = p.get(name);
    if (v === null || !/^-?\d{1,10}$/.test(v)) return undefined;
    const n = Number(v);
    return n >= lo && n <= hi ? n : undefined;
  };
  const tick = int("tick", 0, 4294967295);
  if (tick !== undefined) out.tick = tick;
  const fullness = int("fullness", -2147483648, 2147483647);
  if (fullness !== undefined) out.fullness = fullness;
  const size = /^(\d{1,4})[xX](\d{1,4})$/.exec(p.get("size") || "");
  if (size) {
    const w = Number(size[1]);
    const h = Number(size[2]);
    if (w >= 16 && w <= 1024 && h >= 16 && h <= 1024) {
      out.width = w;
      out.height = h;
    }
  }
  if (p.get("wrap") === "0" || p.get("wrap") === "1") out.wrap = p.get("wrap") === "1";
  if (p.get("patch") === "0" || p.get("patch") === "1") out.patch = p.get("patch") === "1";
  if (p.has("program")) out.program = p.get("program");
  return out;
}
