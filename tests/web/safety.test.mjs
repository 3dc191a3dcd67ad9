// The playground against hostile input: oversized files (picked and dropped), share links that
// unpack to too much or to nothing, pastes past the editor's bounds, damaged kept work, and shared
// programs full of markup. Each refusal is one clear line, the page keeps beating (a timer in it
// never stops for long) and the text is as it was.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync, openSync, ftruncateSync, closeSync } from "node:fs";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";
import { openEnv, settled, reference, root, artefact, editorText, preview, startHeartbeat, heartbeatGap, kFrozenMs,
         pasteOverAll, notice, recordFigure, setProgramText } from "./lib.mjs";

let env;
before(async () => {
  env = await openEnv();
});
after(async () => {
  await env.close();
  assert.deepEqual(env.errors, [], "no script errors on any page");
});

const toBase64Url = (bytes) => Buffer.from(bytes).toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
const link = (text) => `#size=256x256&program=${toBase64Url(deflateRawSync(Buffer.from(text)))}`;

// Counts the files the page reads, to tell a refusal unread from a refusal after reading.
async function countReads(page) {
  await page.evaluate(() => {
    self.filesRead = 0;
    for (const method of ["arrayBuffer", "text", "stream"]) {
      const plain = Blob.prototype[method];
      Blob.prototype[method] = function (...args) {
        self.filesRead++;
        return plain.apply(this, args);
      };
    }
  });
}

// Drops a file of `size` bytes (its first bytes from `head`) on the page, as a user's drag would.
async function dropFile(page, name, size, head = []) {
  await page.evaluate(([name, size, head]) => {
    const bytes = new Uint8Array(size);
    bytes.set(head);
    const data = new DataTransfer();
    data.items.add(new File([bytes], name));
    for (const type of ["dragenter", "dragover", "drop"])
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [name, size, [...head]]);
}

test("program files past 64 MiB are refused unread, as orvane-gen refuses them, picked or dropped", async () => {
  const big = artefact("big.isf");
  const fd = openSync(big, "w");
  ftruncateSync(fd, 64 * 1024 * 1024 + 1);
  closeSync(fd);
  const want = reference(["--program", "big.isf"], join(big, ".."));
  assert.match(want.error, /larger than 67108864 bytes/);

  const page = await env.page("index.html?tick=388&fullness=60");
  const text = await editorText(page);
  await countReads(page);
  await startHeartbeat(page);
  await page.setInputFiles("#open-isf", big);
  assert.equal(await notice(page), want.error);
  await page.evaluate(() => document.getElementById("notice").setAttribute("hidden", ""));
  await dropFile(page, "big.isf", 64 * 1024 * 1024 + 1);
  assert.equal(await notice(page), want.error);
  assert.equal(await page.evaluate(() => self.filesRead), 0, "not read");
  assert.ok((await heartbeatGap(page)) < kFrozenMs);
  assert.equal(await editorText(page), text);
  await page.close();
});

test("program files whose text the editor cannot hold are refused with the editor's bounds", async () => {
  // Soften's program with bytes after its last record: orvane-gen takes it; its text form spends
  // at least two characters on each of those bytes.
  const soften = readFileSync(join(root, "examples", "Soften.isf"));
  const page = await env.page("index.html?tick=388&fullness=60");
  const text = await editorText(page);
  await startHeartbeat(page);
  for (const [tail, why] of [[9 * 1024 * 1024, /gives more text than the editor holds \(2 MiB\)/],
                             [1200 * 1024, /of text is more than the editor holds at most 2 MiB/]]) {
    const path = artefact("long-tail.isf");
    writeFileSync(path, Buffer.concat([soften, Buffer.alloc(tail, 7)]));
    assert.ok(reference(["--program", path]).sha, "orvane-gen runs it");
    await page.evaluate(() => document.getElementById("notice").setAttribute("hidden", ""));
    await page.setInputFiles("#open-isf", path);
    assert.match(await notice(page), why);
  }
  assert.ok((await heartbeatGap(page)) < kFrozenMs);
  assert.equal(await editorText(page), text);
  await page.close();
});

test("share links are measured before they are unpacked; a bad one leaves the program as it was", async () => {
  // 5 MiB of text in a 10 kB link, a link longer than any program of 1 MiB makes, and damaged ones.
  const bomb = `#program=${toBase64Url(deflateRawSync(Buffer.alloc(5 * 1024 * 1024, "#")))}`;
  assert.ok(bomb.length < 12000, `${bomb.length} characters`);
  const cases = [
    [bomb, /unpacks to more than 1 MiB/],
    [`#program=${"A".repeat(1500000)}`, /longer than any program of 1 MiB makes/],
    ["#program=<script>", /not base64url/],
    [`#program=${toBase64Url(Buffer.alloc(300, 0xff))}`, /damaged/],
    [`#program=${toBase64Url(deflateRawSync(Buffer.from([0xff, 0xfe, 0x80])))}`, /not UTF-8/],
  ];
  const page = await env.page("index.html");
  const mine = "# my own work\nPlasma 1 60 256 256 256 255 0 0 0 0\n";
  await setProgramText(page, mine);
  const gaps = [];
  for (const [hash, why] of cases) {
    await page.evaluate(() => document.getElementById("notice").setAttribute("hidden", ""));
    await startHeartbeat(page);
    await page.evaluate((h) => {
      location.hash = h;
    }, hash);
    assert.match(await notice(page), why, hash.slice(0, 40));
    assert.equal(await editorText(page), mine);
    gaps.push(await heartbeatGap(page));
  }
  recordFigure("share links refused (bomb, too long, three damaged): longest pause of the page, ms", gaps);
  assert.ok(Math.max(...gaps) < kFrozenMs, `${gaps} ms`);
  // Opened as a fresh page, the bomb leaves the work kept from before.
  await page.waitForFunction(() => (localStorage.getItem("orvane-playground") || "").includes("my own work"));
  const again = await env.page(`index.html${bomb}`, { like: page });
  assert.match(await notice(again), /unpacks to more than 1 MiB/);
  assert.equal(await editorText(again), mine);
  await page.close();
});

test("a pasted 1 MiB program keeps the page running and editable; pastes past the bounds are refused", async () => {
  const imageLayer = readFileSync(join(root, "examples", "ImageLayer.txt"), "utf8");
  const big = imageLayer + `# ${"x".repeat(1000)}\n`.repeat(Math.ceil((1024 * 1024 - imageLayer.length) / 1003));
  assert.ok(big.length >= 1024 * 1024);
  const page = await env.page("index.html?tick=388&fullness=60");
  await startHeartbeat(page);
  await page.evaluate(() => {
    self.slowEvents = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) self.slowEvents.push(e.duration);
    }).observe({ type: "event", durationThreshold: 16 });
  });
  await pasteOverAll(page, big);
  await page.waitForFunction((n) => document.getElementById("program").value.length === n, big.length);
  const pasteGap = await heartbeatGap(page);
  await settled(page);
  // Keystrokes in the pasted text: a digit typed into Plasma's seed and taken back, ten times.
  await startHeartbeat(page);
  await page.evaluate(() => {
    const area = document.getElementById("program");
    const at = area.value.indexOf("Plasma 99") + 9;
    area.setSelectionRange(at, at);
    self.slowEvents = [];
  });
  for (let i = 0; i < 10; i++) await page.keyboard.press(i % 2 ? "Backspace" : "7");
  const typed = await settled(page);
  const keyGap = await heartbeatGap(page);
  const events = await page.evaluate(() => self.slowEvents.sort((a, b) => a - b));
  recordFigure("1 MiB paste: longest pause of the page during the paste, ms", pasteGap);
  recordFigure("1 MiB paste: then per keystroke, longest event to next paint, ms", events.length ? events.at(-1) : "< 16");
  recordFigure("1 MiB paste: then keystrokes, longest pause of the page, ms", keyGap);
  assert.ok(pasteGap < kFrozenMs && keyGap < kFrozenMs, `${pasteGap} ms, ${keyGap} ms`);
  assert.equal(await editorText(page), big);
  assert.equal(typed.state, "ready");
  assert.equal(typed.program, "pasted");
  assert.equal(await page.isChecked("#patch"), false, "a pasted program runs as written");

  // Too many lines, too many characters: refused before the field takes them.
  for (const [text, why] of [["Soften 1 0\n".repeat(100000), /more than 5,000 lines/],
                             [`data ${"1 ".repeat(15000)}\n`, /a line of 30,005 characters/],
                             ["#".repeat(3 * 1024 * 1024), /3 MiB of text is more than the editor holds at most 2 MiB/]]) {
    await page.evaluate(() => document.getElementById("notice").setAttribute("hidden", ""));
    await startHeartbeat(page);
    await pasteOverAll(page, text);
    assert.match(await notice(page), new RegExp(`^Not pasted: .*${why.source}`));
    assert.ok((await heartbeatGap(page)) < kFrozenMs);
    assert.equal(await editorText(page), big);
  }
  // Typing too: a line at its longest takes no more characters.
  const full = `# ${"x".repeat(19998)}`;
  await setProgramText(page, full);
  await page.evaluate(() => document.getElementById("notice").setAttribute("hidden", ""));
  await page.focus("#program");
  await page.keyboard.press("End");
  await page.keyboard.type("y");
  assert.match(await notice(page), /^Not inserted: a line of 20,001 characters/);
  assert.equal(await editorText(page), full);
  await page.close();
});

test("damaged or foreign kept work is ignored: the page starts with the embedded program", async () => {
  const page = await env.page("index.html?tick=1");
  const embedded = await editorText(page);
  // Stored from a page of the site that is not the playground (which keeps its own work on leaving).
  const store = async (value) => {
    await page.goto(env.base + "examples/examples.json");
    await page.evaluate((s) => localStorage.setItem("orvane-playground", s), value);
    await page.goto(env.base + "index.html");
    await settled(page);
  };
  const cases = ["{", "[]", "null", JSON.stringify({ text: 7 }), JSON.stringify({ text: "x\n".repeat(6000) }),
                 JSON.stringify({ text: "#".repeat(20001) }),
                 JSON.stringify({ text: "#".repeat(2100000) }), "x".repeat(2200000)];
  for (const stored of cases) {
    await store(stored);
    assert.equal(await editorText(page), embedded, stored.slice(0, 30));
  }
  // Wrong types and ranges for the settings keep the text and take defaults for the rest.
  await store(JSON.stringify({ text: "Soften 1 0\n", width: 99999, height: "64", wrap: "yes", tick: -1, name: "<b>x</b>",
                               saver: { Speed: "fast" } }));
  assert.equal(await editorText(page), "Soften 1 0\n");
  assert.deepEqual(await page.evaluate(() => [document.getElementById("width").value, document.getElementById("wrap").checked]),
                   ["256", true]);
  await page.close();
});

test("a shared program full of markup shows as plain text and runs nothing; the page's policy forbids inline script", async () => {
  const hostile = [
    `# <img src=x onerror="document.title='pwned'">`,
    `# </textarea><script>document.title='pwned'</script>`,
    `header notice="<img src=x onerror=alert(1)>"`,
    `Plasma 1 60 256 256 256 255 0 0 0 0 # <b>bold</b> &amp; <svg onload=alert(1)>`,
    `<iframe src="javascript:alert(1)">`,
  ].join("\n");
  const page = await env.page(`index.html${link(hostile)}`);
  assert.equal(await editorText(page), hostile);
  assert.equal((await preview(page)).state, "error", "the last line is not an operator");
  const seen = await page.evaluate(() => ({
    title: document.title,
    images: document.querySelectorAll("img:not(#gallery-list img), svg, iframe, b").length,
    scripts: [...document.scripts].map((s) => s.getAttribute("src")),
    coloured: document.querySelector("#editor .highlight").textContent,
    tags: [...document.querySelectorAll("#editor .highlight *, #word-hint *, #error *")].map((e) => e.tagName)
      .filter((t) => !["DIV", "SPAN", "BUTTON"].includes(t)),
    error: document.getElementById("error").textContent,
  }));
  assert.equal(seen.title, "Orvane playground");
  assert.equal(seen.images, 0);
  assert.deepEqual(seen.scripts, ["core.js", "app.js"]);
  assert.ok(seen.coloured.includes(`<img src=x onerror="document.title='pwned'">`), seen.coloured.slice(0, 80));
  assert.deepEqual(seen.tags, []);
  assert.match(seen.error, /<iframe/);

  // Markup forced in past the page's code is still held back by its policy.
  const blocked = await page.evaluate(async () => {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective));
    document.body.insertAdjacentHTML("beforeend", `<img src="data:," onerror="document.title='pwned'"><b onclick="x()">x</b>`);
    const s = document.createElement("script");
    s.textContent = "document.title = 'pwned'";
    document.body.append(s);
    await new Promise((r) => setTimeout(r, 300));
    return { title: document.title, violations };
  });
  assert.equal(blocked.title, "Orvane playground");
  assert.ok(blocked.violations.some((d) => d.startsWith("script-src")), JSON.stringify(blocked.violations));
  const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', "content");
  assert.match(policy, /script-src 'self' 'wasm-unsafe-eval';/);
  assert.match(policy, /default-src 'none'/);
  await page.close();
});
