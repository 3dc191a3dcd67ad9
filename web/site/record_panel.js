// The words of the record on the caret's line as controls: a slider for each word whose domain
// is a short range, a number field for every word, each kept inside its domain and written back
// into the text as one change of the history per word (a way in for touch screens and keyboards).
//   const panel = new RecordPanel(box, editor);  panel.update()   (after caret moves and edits)
import { tokenizeLine, parseNumber, formatNumber } from "./syntax.js";
import { asRead } from "./numbers.js";

// A word whose domain spans at most this many values gets a slider.
const kSliderSpan = 4096;
// No operator's record, its words written out by name, is longer than this.
const kLongestRecord = 2000;

export class RecordPanel {
  constructor(box, editor) {
    this.box = box;
    this.editor = editor;
    this.key = "";        // the line and operator the controls are for
    this.controls = [];   // per word: {range, field}
    this.line = -1;
    // Undo and redo here are the text's, not the field's own.
    box.addEventListener("keydown", (e) => {
      const key = e.key.toLowerCase();
      if ((e.ctrlKey || e.metaKey) && !e.altKey && (key === "z" || key === "y")) {
        e.preventDefault();
        e.stopPropagation();
        if (key === "y" || e.shiftKey) editor.redo();
        else editor.undo();
      }
    });
  }

  // The caret line's operator record: its operator and its number tokens by word, or null.
  record() {
    const ed = this.editor;
    const line = ed.lineAt(ed.caret);
    const text = ed.lineText(line);
    if (text.length > kLongestRecord) return null;  // data or a comment, not a record's words
    const tokens = tokenizeLine(text, ed.ops);
    const head = tokens.find((t) => t.kind === "operator");
    if (!head) return null;
    const op = ed.ops.get(text.slice(head.start, head.end));
    const numbers = new Map();
    for (const t of tokens) if (t.kind === "number" && t.word !== undefined && t.word >= 0 && !numbers.has(t.word)) numbers.set(t.word, t);
    return { line, text, op, numbers };
  }

  update() {
    const r = this.record();
    if (!r || r.op.words.length === 0) {
      this.key = "";
      this.box.hidden = true;
      this.box.replaceChildren();
      return;
    }
    const key = `${r.line} ${r.op.name} ${[...r.numbers.keys()].join(",")}`;
    if (key !== this.key) this.build(r, key);
    // Values as the text has them now (a number typed past the domain shows as written).
    r.op.words.forEach((w, i) => {
      const t = r.numbers.get(i);
      const c = this.controls[i];
      if (!t || !c) return;
      const value = String(asRead(parseNumber(r.text.slice(t.start, t.end)), w.min, w.max));
      if (c.field.value !== value) c.field.value = value;
      if (c.range && c.range.value !== value) c.range.value = value;
    });
  }

  build(r, key) {
    this.key = key;
    this.line = r.line;
    this.controls = [];
    const title = document.createElement("span");
    title.className = "title";
    title.textContent = `${r.op.name}, line ${r.line + 1}:`;
    const rows = [title];
    r.op.words.forEach((w, i) => {
      if (!r.numbers.has(i)) return;
      const label = document.createElement("label");
      label.title = w.domain;
      const name = document.createElement("span");
      name.textContent = w.name;
      label.append(name);
      const c = {};
      if (w.max - w.min <= kSliderSpan) {
        c.range = document.createElement("input");
        c.range.type = "range";
        c.range.min = String(w.min);
        c.range.max = String(w.max);
        c.range.step = "1";
        c.range.setAttribute("aria-label", `${w.name} (${w.domain})`);
        c.range.addEventListener("input", () => this.write(i, Number(c.range.value)));
        label.append(c.range);
      }
      c.field = document.createElement("input");
      c.field.type = "number";
      c.field.min = String(w.min);
      c.field.max = String(w.max);
      c.field.step = "1";
      c.field.setAttribute("aria-label", `${w.name} (${w.domain})`);
      c.field.addEventListener("input", () => {
        if (/^-?\d{1,10}$/.test(c.field.value)) this.write(i, Number(c.field.value));
      });
      label.append(c.field);
      this.controls[i] = c;
      rows.push(label);
    });
    this.box.replaceChildren(...rows);
    this.box.hidden = false;
  }

  // Writes word i of the record, kept inside its domain, over its number in the text.
  write(i, value) {
    const r = this.record();
    if (!r || r.line !== this.line) return;
    const t = r.numbers.get(i);
    const w = r.op.words[i];
    if (!t) return;
    const start = this.editor.lineStarts[r.line];
    const old = r.text.slice(t.start, t.end);
    const text = formatNumber(Math.min(w.max, Math.max(w.min, value)), old);
    if (text !== old)
      this.editor.splice(start + t.start, start + t.end, text, { kind: "number", group: `panel ${r.line} ${i}`,
                                                                  select: [start + t.start, start + t.start + text.length] });
  }
}
