// The playground as an editor people keep open: one undo history for every change of the text,
// work kept across reloads, numbers dragged and stepped inside their domains, "Seed first record"
// only for the embedded program, a run that can be cancelled, the operator reference, explained
// control values.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { openEnv, settled, setProgramText, root, editorText, preview, loadExample, setControls, pasteOverAll } from "./lib.mjs";

let env;
before(async () => {
  env = await openEnv();
});
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], "no script errors on any page");
});

const patchTicked = (page) => page.isChecked("#patch");

// Presses keys with the focus where it is, and waits for the run that follows.
async function press(page, ...keys) {
  for (const k of keys) await page.keyboard.press(k);
  return settled(page);
}

// The screen point of character `offset` of the editor's text, `across` its width (0.5: the middle).
async function pointAt(page, offset, across = 0.5) {
  return page.evaluate(([offset, across]) => {
    const area = document.getElementById("program");
    const style = getComputedStyle(area);
    const probe = document.createElement("span");
    probe.style.fontFamily = style.fontFamily;
    probe.style.fontSize = style.fontSize;
    probe.textContent = "0".repeat(100);
    document.body.append(probe);
    const w = probe.getBoundingClientRect().width / 100;
    probe.remove();
    const text = area.value;
    const line = text.slice(0, offset).split("\n").length - 1;
    const column = offset - (text.lastIndexOf("\n", offset - 1) + 1);
    const r = area.getBoundingClientRect();
    return { x: r.left + parseFloat(style.paddingLeft) + (column + across) * w - area.scrollLeft,
             y: r.top + parseFloat(style.paddingTop) + (line + 0.5) * parseFloat(style.lineHeight) - area.scrollTop };
  }, [offset, across]);
}

test("one undo history: gallery, file, completion, paste and typing are each taken back and redone", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  const embedded = { text: await editorText(page), image: (await preview(page)).imageSha256 };
  assert.equal(await patchTicked(page), true, "the embedded program seeds its first record");

  const plasma = await loadExample(page, "Plasma");
  assert.equal(await patchTicked(page), false, "an example runs as written");
  await page.setInputFiles("#open-isf", join(root, "examples", "Soften.isf"));
  await page.waitForSelector('#preview[data-program="Soften"]');
  const soften = { text: await editorText(page), image: (await settled(page)).imageSha256 };
  assert.equal(await patchTicked(page), false, "an opened file runs as written");

  // Completion in the editor, then typing.
  await page.evaluate(() => {
    const area = document.getElementById("program");
    area.focus();
    area.setSelectionRange(area.value.length, area.value.length);
  });
  await page.keyboard.type("\nGammaC");
  await page.waitForSelector("#editor .completion li");
  await page.keyboard.press("Tab");
  await page.keyboard.type("90");
  await settled(page);
  const typed = await editorText(page);
  assert.equal(typed, `${soften.text}\nGammaCurve 90`);

  // Back, step by step, with the focus in the editor and then on a gallery entry.
  assert.equal(await editorText(page), typed);
  await press(page, "Control+Z");
  assert.equal(await editorText(page), `${soften.text}\nGammaCurve `, "the typed number");
  await press(page, "Control+Z");
  assert.equal(await editorText(page), `${soften.text}\nGammaC`, "the completion");
  await press(page, "Control+Z");
  assert.equal(await editorText(page), soften.text, "the typed name");
  await page.focus('#gallery-list button[data-program="Plasma"]');
  let now = await press(page, "Control+Z");
  assert.equal(await editorText(page), (await page.evaluate(() => fetch("examples/Plasma.txt").then((r) => r.text()))));
  assert.equal(now.imageSha256, plasma.imageSha256, "the file's opening");
  now = await press(page, "Control+Z");
  assert.equal(await editorText(page), embedded.text, "the gallery's load");
  assert.equal(now.imageSha256, embedded.image);
  assert.equal(await patchTicked(page), true, "and with it the embedded program's seeding");
  await press(page, "Control+Shift+Z");
  now = await press(page, "Control+Y");
  assert.equal(now.imageSha256, soften.image, "redone up to the file");
  assert.equal(await patchTicked(page), false);

  // A paste of a whole program makes it run as written; undo gives the embedded one back, seeded.
  await page.click('#gallery-list button[data-program="Embedded program"]');
  await page.waitForSelector('#preview[data-program="embedded"]');
  await settled(page);
  assert.equal(await patchTicked(page), true);
  await pasteOverAll(page, "Plasma 5 60 256 256 256 255 0 0 0 0\n");
  await page.waitForSelector('#preview[data-program="pasted"]');
  assert.equal(await patchTicked(page), false, "a pasted program runs as written");
  now = await press(page, "Control+Z");
  assert.equal(now.imageSha256, embedded.image);
  assert.equal(await patchTicked(page), true);
  await page.close();
});

test("a reload restores the text, the controls and the saver's settings", async () => {
  const page = await env.page("index.html?tick=77&fullness=60");
  await loadExample(page, "SineWarp");
  await setProgramText(page, `# kept\n${await editorText(page)}`);
  await setControls(page, { width: 200, height: 64, wrap: false });
  await page.check('input[name="view"][value="saver"]');
  await page.fill('#saver-settings input[name="Text"]', "kept across reloads");
  const before = await settled(page);
  const controls = (p) => p.evaluate(() => [...document.querySelectorAll("#controls input:not([type=radio]), #saver-settings input")]
    .map((e) => `${e.id || e.name}=${e.type === "checkbox" ? e.checked : e.value}`).concat(
      document.querySelector('input[name="view"]:checked').value));
  const want = { text: await editorText(page), controls: await controls(page) };
  await page.reload();
  const after = await settled(page);
  await page.waitForSelector('#saver-settings input[name="Text"]');
  assert.equal(await editorText(page), want.text);
  assert.deepEqual(await controls(page), want.controls);
  assert.equal(after.imageSha256, before.imageSha256);
  assert.equal(after.program, "SineWarp");
  await page.close();
});

test("a dragged number changes the text and the image, inside its word's domain, as one change", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  const original = { text: await editorText(page), image: (await preview(page)).imageSha256 };
  // BlendStore blendMode: 0..11 in the operator list.
  const at = original.text.indexOf("blendMode=2") + "blendMode=".length;
  const p = await pointAt(page, at);
  const line = () => editorText(page).then((t) => t.split("\n").find((l) => l.startsWith("BlendStore blendAmount=255 offsetX=0")));
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  for (let dx = 3; dx <= 12; dx += 3) await page.mouse.move(p.x + dx, p.y);
  const moved = await settled(page);
  assert.match(await line(), /blendMode=6$/);
  assert.notEqual(moved.imageSha256, original.image);
  for (let dx = 60; dx <= 600; dx += 60) await page.mouse.move(p.x + dx, p.y);
  await settled(page);
  assert.match(await line(), /blendMode=11$/, "no further than the domain's top");
  for (let dx = 540; dx >= -600; dx -= 60) await page.mouse.move(p.x + dx, p.y);
  await page.mouse.up();
  await settled(page);
  assert.match(await line(), /blendMode=0$/, "nor below its bottom");
  // The whole drag is one change.
  const undone = await press(page, "Control+Z");
  assert.equal(await editorText(page), original.text);
  assert.equal(undone.imageSha256, original.image);
  // A press without a move only places the caret (before the digit, pressed on its left part).
  const left = await pointAt(page, at, 0.25);
  await page.mouse.click(left.x, left.y);
  assert.equal(await page.evaluate(() => document.getElementById("program").selectionStart), at);
  assert.equal(await editorText(page), original.text);
  await page.close();
});

test("the record on the caret's line has a control per word, kept inside its domain, each a change of the history", async () => {
  const page = await env.page("index.html?tick=388&fullness=60");
  const original = { text: await editorText(page), image: (await preview(page)).imageSha256 };
  await page.evaluate(() => {
    const area = document.getElementById("program");
    area.focus();
    const at = area.value.indexOf("BlendStore blendAmount=255 offsetX=0");
    area.setSelectionRange(at, at);
  });
  await page.keyboard.press("End");
  await page.waitForSelector("#record-panel:not([hidden])");
  assert.match(await page.textContent("#record-panel .title"), /^BlendStore, line 6:/);
  const line = () => editorText(page).then((t) => t.split("\n")[5]);
  // The slider of blendMode (0..11) to its end, by keyboard.
  await page.focus('#record-panel input[type=range][aria-label^="blendMode"]');
  await page.keyboard.press("End");
  const moved = await settled(page);
  assert.equal(await line(), "BlendStore blendAmount=255 offsetX=0 offsetY=0 blendMode=11");
  assert.notEqual(moved.imageSha256, original.image);
  // A number typed past the domain of blendAmount (0..255) is written as its top.
  await page.fill('#record-panel input[type=number][aria-label^="blendAmount"]', "100");
  await settled(page);
  assert.equal(await line(), "BlendStore blendAmount=100 offsetX=0 offsetY=0 blendMode=11");
  await page.fill('#record-panel input[type=number][aria-label^="blendAmount"]', "999");
  await settled(page);
  assert.equal(await line(), "BlendStore blendAmount=255 offsetX=0 offsetY=0 blendMode=11");
  assert.equal(await page.inputValue('#record-panel input[type=number][aria-label^="blendAmount"]'), "255");
  await page.fill('#record-panel input[type=number][aria-label^="offsetX"]', "-40");
  await settled(page);
  assert.equal(await line(), "BlendStore blendAmount=255 offsetX=-40 offsetY=0 blendMode=11");
  await press(page, "Control+Z");
  assert.equal(await line(), "BlendStore blendAmount=255 offsetX=0 offsetY=0 blendMode=11");
  await press(page, "Control+Z");
  assert.equal(await line(), "BlendStore blendAmount=255 offsetX=0 offsetY=0 blendMode=11", "blendAmount's two steps, one change");
  const back = await press(page, "Control+Z");
  assert.equal(await editorText(page), original.text);
  assert.equal(back.imageSha256, original.image);
  await page.close();
});

test("Alt+Up and Alt+Down step the number at the caret, inside its domain, keeping how it is written", async () => {
  const page = await env.page("index.html?tick=1");
  const cases = [
    // line, where the caret goes (after this), keys, the line afterwards
    ["GammaCurve power=104", "power=10", ["Alt+ArrowUp", "Alt+ArrowUp"], "GammaCurve power=106"],
    ["GammaCurve power=104", "power=104", ["Alt+Shift+ArrowDown"], "GammaCurve power=94"],
    ["BlendStore 255 0 0 blendMode=11", "blendMode=1", ["Alt+ArrowUp"], "BlendStore 255 0 0 blendMode=11"],
    ["Soften passes=0 averagePasses=0", "passes=", ["Alt+ArrowDown"], "Soften passes=0 averagePasses=0"],
    ["ChannelLevels 0xFE 2 3", "0xF", ["Alt+ArrowUp", "Alt+ArrowUp"], "ChannelLevels 0x100 2 3"],
    ["GammaCurve power=-1", "power=-", ["Alt+ArrowDown"], "GammaCurve power=4294967294"],
    ["ImageLayer 16 255 0 0 1\ndata 254 7", "data 25", ["Alt+Shift+ArrowUp"], "ImageLayer 16 255 0 0 1\ndata 255 7"],
  ];
  for (const [text, caretAfter, keys, want] of cases) {
    await setProgramText(page, text);
    await page.evaluate((at) => {
      const area = document.getElementById("program");
      area.focus();
      area.setSelectionRange(at, at);
    }, text.indexOf(caretAfter) + caretAfter.length);
    for (const k of keys) await page.keyboard.press(k);
    await settled(page);
    assert.equal(await editorText(page), want, `${text} ${keys}`);
  }
  await page.close();
});

test("a slow run shows that it runs, with its time, and can be cancelled; the next edit runs afresh", async () => {
  const page = await env.page("index.html?tick=1");
  const light = await setProgramText(page, "Plasma 5 60 256 256 256 255 0 0 0 0\n");
  await setControls(page, { width: 1024, height: 1024 });
  await settled(page);
  await page.evaluate(() => {
    const area = document.getElementById("program");
    area.value = "MotionBlur halfLength=230 angle=30\n";  // about a second and a half at 1024 x 1024
    area.dispatchEvent(new Event("input"));
  });
  await page.waitForSelector("#running:not([hidden])");
  assert.match(await page.textContent("#running-text"), /^Running: \d+\.\d s$/);
  await page.click("#cancel-run");
  const cancelled = await settled(page);
  assert.equal(cancelled.state, "error");
  assert.match(await page.textContent("#error"), /^Run cancelled after \d+\.\d s; the image is the last one finished\.$/);
  assert.equal(await page.isHidden("#running"), true);
  await setControls(page, { width: 256, height: 256 });
  const again = await setProgramText(page, "Plasma 5 60 256 256 256 255 0 0 0 0\n");
  assert.equal(again.state, "ready");
  assert.equal(again.imageSha256, light.imageSha256);
  await page.close();
});

test("control values out of range are explained and wait; a valid value runs", async () => {
  const page = await env.page("index.html?tick=1");
  const runs = Number((await preview(page)).runs);
  await setControls(page, { width: 5000, tick: "x" });
  assert.equal(await page.textContent("#controls-note"),
               "Tick: a whole number from 0 to 4294967295. Width: a whole number from 16 to 1024. The image waits for a valid value.");
  assert.equal(await page.getAttribute("#width", "aria-invalid"), "true");
  await setControls(page, { width: 300, tick: 5 });
  const ran = await settled(page);
  assert.ok(Number(ran.runs) > runs);
  assert.equal(await page.isHidden("#controls-note"), true);
  await page.close();
});

test("the operator reference opens at the caret's operator, lists its words and domains, and opens its example", async () => {
  const page = await env.page("index.html?tick=1");
  await page.evaluate(() => {
    const area = document.getElementById("program");
    area.focus();
    const at = area.value.indexOf("SineWarp") + 3;
    area.setSelectionRange(at, at);
  });
  await page.keyboard.press("F1");
  await page.waitForSelector("#reference:not([hidden])");
  assert.equal(await page.evaluate(() => document.activeElement.id), "ref-SineWarp");
  const rows = await page.$$eval("#ref-SineWarp tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.deepEqual(rows[0], ["amplitudeX", ">= 0"]);
  assert.deepEqual(rows.at(-1), ["sampleMode", "1: wrapped, else clamped"]);
  assert.equal(await page.$$eval("#reference section", (s) => s.length), 49, "every opcode");
  await page.fill("#reference input[type=search]", "warp");
  assert.ok((await page.$$eval("#reference section:not([hidden])", (s) => s.map((e) => e.id))).every((id) => /warp/i.test(id)));
  await page.fill("#reference input[type=search]", "");
  await page.click("#ref-SineWarp button.link");
  await page.waitForSelector('#preview[data-program="SineWarp"]');
  await settled(page);
  await page.focus("#reference input[type=search]");
  await page.keyboard.press("Escape");
  assert.equal(await page.isHidden("#reference"), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), "program");
  await page.close();
});
