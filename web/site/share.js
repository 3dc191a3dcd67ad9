// Share links: the program text and the controls in the URL fragment, and back.
//   #tick=N&fullness=F&size=WxH&wrap=0|1&patch=0|1&program=BASE64URL
// The program is the editor's text, deflated (CompressionStream) and base64url-encoded, so a link
// restores it character for character, comments and spacing included. The same names work in the
// query string (index.html?tick=N&fullness=F) for the controls.

async function pipe(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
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

export async function encodeProgram(text) {
  return toBase64Url(await pipe(new TextEncoder().encode(text), new CompressionStream("deflate-raw")));
}

export async function decodeProgram(encoded) {
  return new TextDecoder("utf-8", { fatal: true }).decode(await pipe(fromBase64Url(encoded), new DecompressionStream("deflate-raw")));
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
    if (v === null || !/^-?\d+$/.test(v)) return undefined;
    const n = Number(v);
    return n >= lo && n <= hi ? n : undefined;
  };
  const tick = int("tick", 0, 4294967295);
  if (tick !== undefined) out.tick = tick;
  const fullness = int("fullness", -2147483648, 2147483647);
  if (fullness !== undefined) out.fullness = fullness;
  const size = /^(\d+)[xX](\d+)$/.exec(p.get("size") || "");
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
  if (p.get("program")) out.program = p.get("program");
  return out;
}
