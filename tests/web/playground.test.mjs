// The playground in a real browser: its images are orvane-gen's bytes, the editor reports errors
// at their line and keeps the last image, share links and program files round-trip, and the page
// and the saver view are photographed for people to look at (build/web/artefacts/).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join, basename } from "node:path";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { openEnv, settled, setProgramText, reference, sha256, root, artefact, renderFramePng, preview, editorText,
         loadExample, orvaneGen } from "./lib.mjs";

let env;
before(async () => {
  env = await openEnv();
});
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], "no script errors on any page");
});

// The line (1-based) of record n in a program text that writes one record a line, with comments,
// data lines and blank lines between.
function recordLine(text, n) {
  const lines = text.split("\n");
  for (let i = 0, count = 0; i < lines.length; i++) {
    const head = lines[i].replace(/#.*/, "").trim().split(/\s+/)[0];
    if (head && !["data", "header", "extra", "size", "tail"].includes(head) && ++count === n) return i + 1;
  }
  return 0;
}

test("the embedded program, by the query contract and by the controls, is orvane-gen's image", async () => {
  // Two fresh pages by the documented URL, then more cases through the controls of one page.
  for (const [tick, fullness] of [[388, 60], [4294967295, 128]]) {
    const page = await env.page(`index.html?tick=${tick}&fullness=${fullness}`);
    const want = reference(["--tick", String(tick), "--fullness", String(fullness)]);
    assert.equal((await preview(page)).imageSha256, want.sha, `tick ${tick} fullness ${fullness}`);
    await page.close();
  }
  const page = await env.page("index.html?tick=0&fullness=1");
  const cases = [
    { tick: 0, fullness: 1, size: [256, 256], wrap: true },
    { tick: 65535, fullness: 60, size: [256, 256], wrap: true },
    { tick: 1234567, fullness: 128, size: [256, 256], wrap: true },
    { tick: 99, fullness: 60, size: [37, 20], wrap: false },
    { tick: 7, fullness: 33, size: [1024, 16], wrap: true },
  ];
  for (const c of cases) {
    await page.evaluate((c) => {
      const set = (id, v) => { const e = document.getElementById(id); e.value = String(v); e.dispatchEvent(new Event("input")); };
      document.getElementById("wrap").checked = c.wrap;
      set("tick", c.tick);
      set("fullness", c.fullness);
      set("width", c.size[0]);
      set("height", c.size[1]);
    }, c);
    const got = await settled(page);
    const want = reference(["--tick", String(c.tick), "--fullness", String(c.fullness), "--size", `${c.size[0]}x${c.size[1]}`,
                            "--wrap", c.wrap ? "1" : "0"]);
    assert.equal(got.imageSha256, want.sha, JSON.stringify(c));
  }
  await page.close();
});

test("every example program, at 256x256 and at 77x50, is orvane-gen's image", async () => {
  const page = await env.page("index.html?tick=1");
  const names = readdirSync(join(root, "examples")).filter((f) => f.endsWith(".isf")).map((f) => basename(f, ".isf"));
  assert.ok(names.length >= 49 - 1, "an example per operator");
  const mismatches = [];
  for (const [w, h] of [[256, 256], [77, 50]]) {
    await page.evaluate(([w, h]) => {
      for (const [id, v] of [["width", w], ["height", h]]) {
        const e = document.getElementById(id);
        e.value = String(v);
        e.dispatchEvent(new Event("input"));
      }
    }, [w, h]);
    for (const name of names) {
      const got = await loadExample(page, name);
      const want = reference(["--program", join(root, "examples", `${name}.isf`), "--size", `${w}x${h}`]);
      if (want.error) {
        // A record orvane-gen refuses on this canvas is refused here too, at the record's line,
        // and the image stays.
        const shown = await page.textContent("#error");
        const line = recordLine(await editorText(page), Number(/record (\d+)/.exec(want.error)[1]));
        if (got.state !== "error" || !shown.startsWith(`line ${line}: `) || !shown.includes(want.error.replace(/^.*?: /, "")))
          mismatches.push(`${name} ${w}x${h}: ${shown}`);
      } else if (got.imageSha256 !== want.sha) {
        mismatches.push(`${name} ${w}x${h}`);
      }
    }
  }
  assert.deepEqual(mismatches, []);
  await page.close();
});

test("the collection in the gallery is orvane-gen's images; Use in saver saves a named .isf and says what the saver does with it", async () => {
  const page = await env.page("index.html?tick=1");
  const folder = join(root, "resources", "programs");
  const names = readdirSync(folder).filter((f) => f.endsWith(".isf")).map((f) => basename(f, ".isf"));
  assert.ok(names.length >= 16, "the collection");
  const mismatches = [];
  for (const name of names) {
    const got = await loadExample(page, name);
    if (got.imageSha256 !== reference(["--program", join(folder, `${name}.isf`)]).sha) mismatches.push(name);
  }
  assert.deepEqual(mismatches, []);

  // A program whose first record has a seed word (Plasma): the file is the program's bytes under
  // the name given, and the note says each showing differs.
  await loadExample(page, "Marble");
  await page.click("#use-button");
  assert.equal(await page.inputValue("#use-name"), "Marble");
  const where = await page.textContent("#use-in-saver");
  for (const folderName of ["%LOCALAPPDATA%\\Programs\\Orvane\\Programs", "/usr/share/orvane/programs",
                            "orvane --programs", "orvane-wayland --programs"])
    assert.ok(where.includes(folderName), folderName);
  await page.fill("#use-name", "My marble");
  const [marble] = await Promise.all([page.waitForEvent("download"), page.click("#use-save")]);
  assert.equal(marble.suggestedFilename(), "My marble.isf");
  await marble.saveAs(artefact("use-in-saver.isf"));
  assert.deepEqual(readFileSync(artefact("use-in-saver.isf")), readFileSync(join(folder, "Marble.isf")));
  assert.match(await page.textContent("#use-result"), /Each showing differs.*\(Plasma\)/);

  // One without (SineWarp first) runs as stored; a name with path characters stays one file name.
  await page.keyboard.press("Escape");
  await setProgramText(page, "SineWarp 8 8 2 2 0 0 1\nPlasma 3 40 256 256 256 255 0 0 0 1\n");
  await page.click("#use-button");
  await page.fill("#use-name", "../up/<b>");
  const [plain] = await Promise.all([page.waitForEvent("download"), page.press("#use-name", "Enter")]);
  assert.equal(plain.suggestedFilename(), "_up__b_.isf");
  assert.match(await page.textContent("#use-result"), /runs as stored.*\(SineWarp\) has no seed/);
  await page.fill("#use-name", "...");
  await page.click("#use-save");
  assert.match(await page.textContent("#use-result"), /Give the file a name/);
  await page.keyboard.press("Escape");
  assert.equal(await page.isHidden("#use-in-saver"), true);
  await page.close();
});

test("every gallery entry shows its 48x48 picture, loaded lazily; the embedded program's is orvane-gen's texture of the build's tick", async () => {
  const page = await env.page("index.html?tick=1");
  const pictures = await page.$$eval("#gallery-list button", async (buttons) => {
    const out = [];
    for (const b of buttons) {
      const img = b.querySelector("img");
      if (!img) {
        out.push({ name: b.dataset.program });
        continue;
      }
      const lazy = img.loading;  // before it is scrolled to
      img.scrollIntoView();
      await img.decode().catch(() => {});
      out.push({ name: b.dataset.program, lazy, size: `${img.naturalWidth}x${img.naturalHeight}` });
    }
    return out;
  });
  assert.ok(pictures.length >= 40, `${pictures.length} entries`);
  assert.deepEqual(pictures.filter((p) => p.lazy !== "lazy" || p.size !== "48x48"), []);

  // The embedded program's picture, as the browser decodes it, against orvane-gen's image of the
  // tick the build uses (default Fullness), shrunk as the build shrinks every picture.
  const rgba = await page.$eval('#gallery-list button[data-program="Embedded program"] img', (img) => {
    const canvas = document.createElement("canvas");
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(img, 0, 0);
    return Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data);
  });
  const tick = readFileSync(join(root, "web", "CMakeLists.txt"), "utf8").match(/set\(kEmbeddedThumbnailTick (\d+)\)/)[1];
  const dump = artefact("embedded-reference.img");
  execFileSync(orvaneGen, ["--tick", tick, "--dump-image", dump]);
  const { shrink } = createRequire(import.meta.url)(join(root, "web", "make_thumbnails.cjs"));
  const bgra = shrink(readFileSync(dump), 256, 256, 48);
  const differing = [];
  for (let i = 0; i < 48 * 48; i++)
    if (rgba[i * 4] !== bgra[i * 4 + 2] || rgba[i * 4 + 1] !== bgra[i * 4 + 1] || rgba[i * 4 + 2] !== bgra[i * 4] || rgba[i * 4 + 3] !== 255)
      differing.push(i);
  assert.equal(differing.length, 0, `${differing.length} of 2304 pixels differ, the first at ${differing[0]}`);
  await page.close();
});

test("typing changes the image; an error shows at its line, keeps the image, and fixing it recovers", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  const original = await editorText(page);
  const first = await preview(page);

  const lines = original.split("\n");
  const edited = lines.map((l) => l.replace(/^GammaCurve .*$/, (m) => m.replace(/\d+\s*$/, "60"))).join("\n");
  assert.notEqual(edited, original, "the embedded program has a GammaCurve line to edit");
  const changed = await setProgramText(page, edited);
  assert.equal(changed.state, "ready");
  assert.notEqual(changed.imageSha256, first.imageSha256);

  const badLine = 4;
  const broken = [...lines.slice(0, badLine - 1), "NoSuchOperator 1 2 3", ...lines.slice(badLine - 1)].join("\n");
  const failed = await setProgramText(page, broken);
  assert.equal(failed.state, "error");
  assert.equal(failed.imageSha256, changed.imageSha256, "the last good image stays");
  assert.match(await page.textContent("#error"), new RegExp(`^line ${badLine}: .*NoSuchOperator`));
  assert.equal(await page.getAttribute("#editor .gutter", "data-error-line"), String(badLine));

  const recovered = await setProgramText(page, original);
  assert.equal(recovered.state, "ready");
  assert.equal(recovered.imageSha256, first.imageSha256);
  assert.equal(await page.isHidden("#error"), true);
  await page.close();
});

test("operator names are offered as you type and a choice is inserted", async () => {
  const page = await env.page("index.html?tick=5");
  await page.evaluate(() => {
    const area = document.getElementById("program");
    area.focus();
    area.setSelectionRange(area.value.length, area.value.length);
  });
  await page.keyboard.type("\nSineW");
  await page.waitForSelector("#editor .completion li");
  assert.deepEqual(await page.$$eval("#editor .completion li span", (s) => s.map((e) => e.textContent)), ["SineWarp"]);
  await page.keyboard.press("Tab");
  assert.match(await editorText(page), /\nSineWarp $/);
  // Then its word names, the hint marking the word the caret is on.
  await page.keyboard.type("32 amp");
  await page.waitForSelector("#editor .completion li");
  assert.deepEqual(await page.$$eval("#editor .completion li span", (s) => s.map((e) => e.textContent)), ["amplitudeY"]);
  await page.keyboard.press("Enter");
  assert.match(await editorText(page), /\nSineWarp 32 amplitudeY=$/);
  assert.match(await page.textContent("#word-hint .current"), /^ amplitudeY/);
  await page.close();
});

test("a share link restores the program and the controls exactly", async () => {
  const page = await env.page("index.html?tick=1");
  await loadExample(page, "Plasma");
  const text = `# a comment, spacing   and "quotes" kept\n${await editorText(page)}\n\n`;
  await setProgramText(page, text);
  await page.evaluate(() => {
    const set = (id, v) => { const e = document.getElementById(id); e.value = String(v); e.dispatchEvent(new Event("input")); };
    set("width", 200);
    set("height", 64);
    const wrap = document.getElementById("wrap");
    wrap.checked = false;
    wrap.dispatchEvent(new Event("change"));
  });
  const before = await settled(page);
  await page.click("#share");
  await page.waitForFunction(() => document.getElementById("share-link").value.includes("#"));
  const link = await page.inputValue("#share-link");

  const other = await env.page(link.replace(env.base, ""));
  assert.equal(await editorText(other), text);
  const controls = (p) => p.evaluate(() => ["tick", "fullness", "width", "height"].map((id) => document.getElementById(id).value)
    .concat(["wrap", "patch"].map((id) => document.getElementById(id).checked)));
  assert.deepEqual(await controls(other), await controls(page));
  assert.equal((await preview(other)).imageSha256, before.imageSha256);
  await other.close();
  await page.close();
});

test("a malformed program file gives orvane-gen's one-line error and changes nothing", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  const before = { text: await editorText(page), image: (await preview(page)).imageSha256 };
  // A header that counts far more records than the program holds.
  const good = readFileSync(join(root, "examples", "Soften.isf"));
  const bad = Buffer.from(good);
  bad.writeUInt32LE(1000, 12);
  const path = artefact("truncated.isf");
  writeFileSync(path, bad);
  const want = reference(["--program", "truncated.isf"], join(path, ".."));
  assert.ok(want.error, "orvane-gen refuses the file");

  await page.setInputFiles("#open-isf", path);
  await page.waitForSelector("#notice:not([hidden])");
  assert.equal(await page.textContent("#notice"), want.error);
  assert.equal(await editorText(page), before.text);
  assert.equal((await preview(page)).imageSha256, before.image);

  // A good file opens: its text replaces the program and its image is orvane-gen's.
  await page.setInputFiles("#open-isf", join(root, "examples", "Soften.isf"));
  await page.waitForSelector('#preview[data-program="Soften"]');
  const opened = await settled(page);
  assert.equal(opened.imageSha256, reference(["--program", join(root, "examples", "Soften.isf")]).sha);
  assert.equal(await page.isHidden("#notice"), true);
  await page.close();
});

test("downloads: the PNG is orvane-gen's file, the .isf is the program's bytes", async () => {
  const page = await env.page("index.html?tick=1");
  await loadExample(page, "WaveGrid");
  const [png] = await Promise.all([page.waitForEvent("download"), page.click("#download-png")]);
  const pngPath = artefact("download.png");
  await png.saveAs(pngPath);
  const [isf] = await Promise.all([page.waitForEvent("download"), page.click("#download-isf")]);
  const isfPath = artefact("download.isf");
  await isf.saveAs(isfPath);
  assert.deepEqual(readFileSync(isfPath), readFileSync(join(root, "examples", "WaveGrid.isf")));
  const want = artefact("reference.png");
  reference(["--program", join(root, "examples", "WaveGrid.isf"), "--png", want]);
  assert.equal(sha256(readFileSync(pngPath)), sha256(readFileSync(want)));
  await page.close();
});

test("the saver view's layers are the native renderer's frame", async () => {
  const native = artefact("native-frame.png");
  execFileSync(renderFramePng, [native, "--tick", "388", "--fade", "5", "--t1", "10", "--t2", "20", "--no-text", "--size", "640x480"]);
  const page = await env.page("index.html?tick=388&fullness=60");
  // The scene's clock starts at tick 1000; 10 500 ms later (Speed 70: 1 050 ms a unit) LayerTime
  // is 10, LayerTimeFast 20 and the fade-in is over.
  await page.evaluate(() => {
    self.orvaneTestClock = () => 1000;
    document.getElementById("saver").style.width = "640px";
  });
  await page.check('input[name="view"][value="saver"]');
  await page.uncheck('#saver-settings input[name="Show3DText"]');
  await page.evaluate(() => { self.orvaneTestClock = () => 11500; });
  const frames = Number(await page.getAttribute("#saver", "data-frames"));
  await page.waitForFunction((n) => Number(document.getElementById("saver").dataset.frames) > n + 3, frames);
  const diff = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = png;
    await image.decode();
    const read = (source) => {
      const c = document.createElement("canvas");
      c.width = 640;
      c.height = 480;
      const ctx = c.getContext("2d");
      ctx.drawImage(source, 0, 0, 640, 480);
      return ctx.getImageData(0, 0, 640, 480).data;
    };
    const a = read(image);
    const b = read(document.getElementById("saver"));
    const shot = document.getElementById("saver").toDataURL("image/png");
    let sum = 0;
    let far = 0;
    for (let i = 0; i < a.length; i += 4)
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(a[i + c] - b[i + c]);
        sum += d;
        if (d > 24) far++;
      }
    return { mean: sum / (640 * 480 * 3), far: far / (640 * 480 * 3), shot };
  }, "data:image/png;base64," + readFileSync(native).toString("base64"));
  writeFileSync(artefact("saver-frame.png"), Buffer.from(diff.shot.split(",")[1], "base64"));
  delete diff.shot;
  // Two rasterisers and two mipmap builders: close, not equal.
  assert.ok(diff.mean < 3 && diff.far < 0.01, JSON.stringify(diff));
  await page.close();
});

test("screenshots of the page, the tiled view and the saver view", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  await page.screenshot({ path: artefact("page.png") });
  await page.check('input[name="view"][value="tiled"]');
  await page.screenshot({ path: artefact("tiled.png") });
  await page.check('input[name="view"][value="saver"]');
  // Past the fade-in at the default Speed (5.25 s), the scene at full light.
  await page.waitForFunction(() => Number(document.getElementById("saver").dataset.fadeLevel) >= 5, null, { timeout: 20000 });
  await page.screenshot({ path: artefact("saver.png") });
  const frames = Number(await page.getAttribute("#saver", "data-frames"));
  assert.ok(frames > 10, `the saver view draws frames (${frames})`);
  await page.close();
});
