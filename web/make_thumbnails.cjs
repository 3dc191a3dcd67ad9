// Build step of the playground: the gallery's small pictures. Runs each program with the
// WebAssembly core under node, as orvane-gen runs it (256 x 256, edges wrapped), and writes the
// image shrunk to SIZE x SIZE (area average) as a PNG of orvane-gen's encoder: a program file as
// stored, or the embedded program as `orvane-gen --tick TICK` runs it (seeded with TICK, the
// settings table's default Fullness).
//   node make_thumbnails.cjs CORE.js SIZE OUT_FOLDER PROGRAM.isf...   (writes OUT_FOLDER/NAME.thumb.png)
//   node make_thumbnails.cjs CORE.js SIZE OUT_FOLDER --embedded TICK  (writes OUT_FOLDER/embedded.thumb.png)
// The tests require() it for shrink().
"use strict";
const fs = require("fs");
const path = require("path");

// One output row or column: the source span [start, end) each output cell covers, with the weight
// of every source pixel in it (the cells' edges fall between pixels).
function spans(from, to) {
  const out = [];
  const scale = from / to;
  for (let i = 0; i < to; i++) {
    const a = i * scale;
    const b = (i + 1) * scale;
    const weights = [];
    for (let s = Math.floor(a); s < Math.ceil(b); s++) weights.push([s, Math.min(b, s + 1) - Math.max(a, s)]);
    out.push({ weights, total: b - a });
  }
  return out;
}

// BGRA bytes of width x height to size x size, opaque.
function shrink(bgra, width, height, size) {
  const xs = spans(width, size);
  const ys = spans(height, size);
  const out = new Uint8Array(size * size * 4);
  for (let oy = 0; oy < size; oy++)
    for (let ox = 0; ox < size; ox++) {
      const sum = [0, 0, 0];
      for (const [sy, wy] of ys[oy].weights)
        for (const [sx, wx] of xs[ox].weights)
          for (let c = 0; c < 3; c++) sum[c] += bgra[(sy * width + sx) * 4 + c] * wx * wy;
      const area = xs[ox].total * ys[oy].total;
      for (let c = 0; c < 3; c++) out[(oy * size + ox) * 4 + c] = Math.round(sum[c] / area);
      out[(oy * size + ox) * 4 + 3] = 255;
    }
  return out;
}

// The settings table's default of one setting, by its table name.
function settingDefault(M, name) {
  for (let i = 0; i < M._orv_setting_count(); i++)
    if (M.UTF8ToString(M._orv_setting_name(i)) === name) return M._orv_setting_default(i);
  throw new Error(`no setting ${name}`);
}

async function main() {
  const [corePath, sizeText, outDir, ...rest] = process.argv.slice(2);
  const size = Number(sizeText);
  const tick = rest[0] === "--embedded" ? Number(rest[1]) : null;
  const tickOk = tick === null || (rest.length === 2 && Number.isInteger(tick) && tick >= 0 && tick <= 4294967295);
  if (!corePath || !(size >= 1 && size <= 256) || !outDir || !tickOk)
    throw new Error("usage: make_thumbnails.cjs CORE.js SIZE OUT (PROGRAM.isf... | --embedded TICK)");
  const factory = require(path.resolve(corePath));
  const M = await factory({ wasmBinary: fs.readFileSync(corePath.replace(/\.js$/, ".wasm")) });
  const put = (bytes) => {
    const p = M._orv_alloc(bytes.length);
    M.HEAPU8.set(bytes, p);
    return p;
  };
  // The program's picture into OUT/NAME.thumb.png; patch: the tick and Fullness written into its first record.
  const write = (name, program, patch) => {
    const p = put(program);
    const failed = M._orv_run(p, program.length, patch ? patch.tick : 0, patch ? patch.fullness : 0, patch ? 1 : 0, 256, 256, 1);
    M._orv_free(p);
    if (failed) throw new Error(`${name}: no canvas`);
    const w = M._orv_image_width();
    const h = M._orv_image_height();
    const image = M.HEAPU8.slice(M._orv_image(), M._orv_image() + M._orv_image_bytes());
    const small = put(shrink(image, w, h, size));
    const bad = M._orv_encode_png(small, size, size);
    M._orv_free(small);
    if (bad) throw new Error(`${name}: no PNG`);
    const png = M.HEAPU8.slice(M._orv_png(), M._orv_png() + M._orv_png_bytes());
    fs.writeFileSync(path.join(outDir, `${name}.thumb.png`), png);
  };
  fs.mkdirSync(outDir, { recursive: true });
  if (tick !== null) {
    const embedded = M.HEAPU8.slice(M._orv_embedded_program(), M._orv_embedded_program() + M._orv_embedded_program_size());
    write("embedded", embedded, { tick, fullness: settingDefault(M, "Fullness") });
    return;
  }
  for (const file of rest) write(path.basename(file, ".isf"), fs.readFileSync(file), null);
}

if (require.main === module) {
  main().catch((e) => {
    console.error(`make_thumbnails: ${e.message}`);
    process.exit(1);
  });
}
module.exports = { shrink };
