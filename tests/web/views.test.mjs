// The playground's views and keys: every control reached and used from the keyboard with a focus
// ring to show it, the shortcuts and their list, the full-screen saver view and its WebM clip,
// the phone layout and the tiled view inside their space, and an accessibility audit (axe-core)
// of the main view, the saver view and the error state. Screenshots land in build/web/artefacts/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { createRequire } from "node:module";
import { openEnv, settled, setProgramText, root, artefact, editorText, preview, setControls } from "./lib.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

let env;
before(async () => {
  env = await openEnv();
});
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], "no script errors on any page");
});

// axe-core's findings on the page as it stands: [rule: targets].
async function audit(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await self.axe.run(document)).violations);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

// The file chooser is intercepted only once the browser has been told to: a round trip after the
// listener goes in, so that the key cannot open the chooser first on a busy machine.
async function expectFileChooser(page, action) {
  const chooser = page.waitForEvent("filechooser");
  await page.evaluate(() => 0);
  await action();
  return chooser;
}

test("every control is reached with Tab and shows a focus ring; Open .isf works from the keyboard", async () => {
  const page = await env.page("index.html?tick=1");
  await page.evaluate(() => document.activeElement.blur());
  const seen = [];
  for (let i = 0; i < 120; i++) {
    await page.keyboard.press("Tab");
    const f = await page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body) return null;
      const ringed = e.id === "program" ? e.closest(".editor") : e;
      const style = getComputedStyle(ringed, e.id === "program" ? null : null);
      return { id: e.id || e.dataset.program || e.name || e.tagName, ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2 };
    });
    if (!f || seen.some((s) => s.id === f.id)) break;
    seen.push(f);
  }
  const ids = seen.map((s) => s.id);
  for (const id of ["share", "download-png", "download-isf", "open-button", "reference-button", "keys-button", "program", "tick",
                    "new-seed", "fullness", "fullness-range", "patch", "width", "height", "wrap", "view", "full-button",
                    "Embedded program", "Plasma", "WaveGrid"])
    assert.ok(ids.includes(id), `${id} is reached (${ids.join(" ")})`);
  assert.deepEqual(seen.filter((s) => !s.ring).map((s) => s.id), [], "every focused control shows its ring");

  await page.focus("#open-button");
  const chooser = await expectFileChooser(page, () => page.keyboard.press("Enter"));
  await chooser.setFiles(join(root, "examples", "Soften.isf"));
  await page.waitForSelector('#preview[data-program="Soften"]');
  await settled(page);
  await page.close();
});

test("shortcuts run, save, share and show their list; the list closes with Escape", async () => {
  const page = await env.page("index.html?tick=1");
  const runs = Number((await preview(page)).runs);
  await page.focus("#program");
  await page.keyboard.press("Control+Enter");
  await page.waitForFunction((n) => Number(document.getElementById("preview").dataset.runs) > n, runs);
  for (const [keys, name] of [["Control+S", "embedded.isf"], ["Control+Shift+S", "embedded.png"]]) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press(keys)]);
    assert.equal(download.suggestedFilename(), name);
  }
  const chooser = await expectFileChooser(page, () => page.keyboard.press("Control+O"));
  assert.equal(chooser.isMultiple(), false);
  await page.keyboard.press("Control+Shift+L");
  await page.waitForFunction(() => document.getElementById("share-link").value.includes("#"));
  // A plain key in the editor is typing, not a shortcut.
  const text = await editorText(page);
  await page.focus("#program");
  await page.keyboard.press("?");
  assert.equal(await page.isHidden("#keys-help"), true);
  await page.keyboard.press("Backspace");
  assert.equal(await editorText(page), text);
  await page.focus("#wrap");
  await page.keyboard.press("?");
  await page.waitForSelector("#keys-help:not([hidden])");
  const rows = await page.$$eval("#keys-help tbody tr", (trs) => trs.map((tr) => tr.cells[0].textContent));
  for (const keys of ["Ctrl+Enter", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Shift+L", "F or Ctrl+Shift+F", "F1"])
    assert.ok(rows.includes(keys), `${keys} listed`);
  await page.screenshot({ path: artefact("keys.png") });
  await page.keyboard.press("Escape");
  assert.equal(await page.isHidden("#keys-help"), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), "wrap");
  await page.close();
});

test("the saver view goes full screen with F at the screen's size, records a WebM clip, and Escape leaves", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  await page.focus("#wrap");
  await page.keyboard.press("f");
  await page.waitForSelector('#saver-box[data-full="1"]');
  await page.waitForFunction(() => Number(document.getElementById("saver").dataset.frames) > 5);
  const size = await page.evaluate(() => {
    const c = document.getElementById("saver");
    return [c.width, c.height, innerWidth, innerHeight];
  });
  assert.deepEqual(size.slice(0, 2), size.slice(2), "the canvas is the screen");
  await page.screenshot({ path: artefact("full-screen.png") });

  await page.click("#record-clip");
  await page.waitForTimeout(1200);
  const [clip] = await Promise.all([page.waitForEvent("download"), page.click("#record-clip")]);
  assert.equal(clip.suggestedFilename(), "embedded-clip.webm");
  const path = artefact("clip.webm");
  await clip.saveAs(path);
  const bytes = readFileSync(path);
  assert.deepEqual([...bytes.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3], "a WebM (EBML) file");
  assert.ok(bytes.length > 2000, `${bytes.length} bytes`);

  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.getElementById("saver-box").dataset.full && !document.fullscreenElement);
  assert.equal(await page.isVisible("#preview"), true, "back to the image view");
  await page.close();
});

test("on a phone the image is above the fold and nothing is cut; the tiled view fits its column", async () => {
  const page = await env.page("index.html?tick=388&fullness=60", { viewport: { width: 390, height: 844 } });
  const box = await page.evaluate(() => {
    const r = (id) => document.getElementById(id).getBoundingClientRect();
    const area = document.getElementById("program");
    return { preview: r("preview").bottom, editorRight: r("editor").right, overflow: document.documentElement.scrollWidth,
             scrolls: area.scrollWidth > area.clientWidth };
  });
  assert.ok(box.preview <= 844, `the image ends at ${box.preview}`);
  assert.ok(box.editorRight <= 390 && box.overflow <= 390, JSON.stringify(box));
  assert.ok(box.scrolls, "long lines scroll inside the editor");
  await page.screenshot({ path: artefact("phone.png") });
  await page.close();

  const wide = await env.page("index.html?tick=388&fullness=60");
  for (const [w, h] of [[1024, 1024], [16, 600]]) {
    await setControls(wide, { width: w, height: h });
    await settled(wide);
    await wide.check('input[name="view"][value="tiled"]');
    const fit = await wide.evaluate(() => {
      const tiled = document.getElementById("tiled").getBoundingClientRect();
      const view = document.getElementById("view").getBoundingClientRect();
      return { width: tiled.width, height: tiled.height, column: view.width, window: innerHeight };
    });
    assert.ok(fit.width <= fit.column && fit.height <= fit.window, JSON.stringify(fit));
  }
  await wide.screenshot({ path: artefact("tiled-fit.png") });
  await wide.close();
});

test("accessibility audit (axe-core): the main view, the saver view and the error state have no violations", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  assert.deepEqual(await audit(page), [], "main view");
  await page.click("#reference-button");
  await page.click("#keys-button");
  assert.deepEqual(await audit(page), [], "with the reference and the list of keys open");
  await page.keyboard.press("Escape");
  await page.click("#reference .close");
  await page.check('input[name="view"][value="saver"]');
  await page.waitForSelector("#saver-settings input");
  assert.deepEqual(await audit(page), [], "saver view");
  await page.check('input[name="view"][value="image"]');
  const failed = await setProgramText(page, `${await editorText(page)}\nNoSuchOperator 1 2`);
  assert.equal(failed.state, "error");
  await page.screenshot({ path: artefact("error.png") });
  assert.deepEqual(await audit(page), [], "error state");
  await page.close();
});
