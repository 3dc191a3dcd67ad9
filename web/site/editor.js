// The program editor: the browser's own text field for typing, with a coloured copy of the lines
// on show behind it and their numbers beside it, the faulty line marked, one undo history for
// every change, and the text held to the editor's bounds (limits.js).
//   const ed = new Editor(root, {onChange(text, info), onRefuse(message), onCaret(), programMeta()});
//   ed.text / ed.setText(t) / ed.load(t, meta) / ed.splice(at, end, text, how) / ed.undo() / ed.redo()
//   ed.setCatalogue(c) / ed.showError(line, message) / ed.clearError() / ed.lineAt(offset) / ed.caret
// info: {kind: "type" | "paste-all" | "load" | "number" | "complete" | "undo" | "redo", meta, timeStamp}.
// Only the lines on show are coloured and numbered, so a long text costs no more than a short one;
// tokens become text nodes, never markup.
import { History, diff } from "./history.js";
import { tokenizeLine } from "./syntax.js";
import { checkText, measureLines, kMaxTextChars, textRefusal } from "./limits.js";

// A long line is coloured only around the columns on show.
const kLongLine = 400;
// Larger changes are written by replacing the field's whole text (one layout) rather than by
// editing in place.
const kBigChange = 64 * 1024;

export class Editor {
  constructor(root, { onChange, onRefuse, onCaret, programMeta }) {
    this.root = root;
    this.area = root.querySelector("textarea");
    this.gutter = root.querySelector(".gutter");
    this.gutterLines = this.gutter.querySelector(".lines");
    this.colours = root.querySelector(".highlight .lines");
    this.band = root.querySelector(".error-band");
    this.onChange = onChange;
    this.onRefuse = onRefuse;
    this.onCaret = onCaret || (() => {});
    this.programMeta = programMeta || (() => null);
    this.ops = new Map();
    this.history = new History();
    this.value = "";
    this.lineStarts = [0];
    this.errorLine = 0;
    this.pending = null;   // how the next input event came about: {kind, group, meta, quiet}
    this.shown = "";       // what the coloured lines show, to skip redrawing the same

    this.area.addEventListener("beforeinput", (e) => this.onBeforeInput(e));
    this.area.addEventListener("paste", (e) => this.onPaste(e));
    this.area.addEventListener("input", (e) => this.onInput(e));
    this.area.addEventListener("scroll", () => this.scheduleRender());
    this.area.addEventListener("keydown", (e) => this.onKey(e));
    for (const type of ["keyup", "click", "focus"]) this.area.addEventListener(type, () => this.onCaret());
    new ResizeObserver(() => this.scheduleRender()).observe(this.area);
    this.scheduleRender();
  }

  get text() {
    return this.value;
  }

  get caret() {
    return this.area.selectionStart;
  }

  // The operator catalogue of the core: the operators by name, for colouring and numbers.
  setCatalogue(catalogue) {
    this.ops = new Map(catalogue.operators.map((op) => [op.name, op]));
    this.shown = "";
    this.rows = null;
    this.scheduleRender();
  }

  // A text with no history before it (the page's first).
  setText(text) {
    this.area.value = text;
    this.value = text;
    this.history.clear();
    this.afterChange();
    this.area.setSelectionRange(0, 0);
    this.area.scrollTop = 0;
    this.area.scrollLeft = 0;
  }

  // A whole new program (gallery, file, link) that undo can take back; meta travels with the
  // change to onChange on undo and redo. The caller has checked the text's size.
  load(text, meta) {
    const change = diff(this.value, text);
    this.history.record({ ...change, kind: "load", meta, selectionBefore: this.selection(), selectionAfter: [0, 0] });
    this.area.value = text;
    this.value = text;
    this.afterChange();
    this.area.setSelectionRange(0, 0);
    this.area.scrollTop = 0;
    this.area.scrollLeft = 0;
    this.onChange(text, { kind: "load", meta, timeStamp: performance.now() });
  }

  // Replaces [at, end) by `text` as one change of the history: how = {kind, group, select: [from, to]}.
  splice(at, end, text, how) {
    const refusal = this.refusal(at, end, text);
    if (refusal) {
      this.onRefuse(refusal);
      return false;
    }
    // The change as asked for, not as a diff would find it, so that the steps of one number join.
    this.pending = { ...how, splice: { at, removed: this.value.slice(at, end), inserted: text } };
    this.write(at, end, text);
    const select = how.select || [at + text.length, at + text.length];
    this.area.setSelectionRange(select[0], select[1]);
    return true;
  }

  undo() {
    const c = this.history.undo();
    if (!c) return;
    this.pending = { kind: "undo", meta: c.meta, quiet: true };
    this.write(c.at, c.at + c.inserted.length, c.removed);
    this.restoreSelection(c.selectionBefore, c.at + c.removed.length);
  }

  redo() {
    const c = this.history.redo();
    if (!c) return;
    this.pending = { kind: "redo", meta: c.meta, quiet: true };
    this.write(c.at, c.at + c.removed.length, c.inserted);
    this.restoreSelection(c.selectionAfter, c.at + c.inserted.length);
  }

  restoreSelection(selection, fallback) {
    const [a, b] = selection || [fallback, fallback];
    this.area.setSelectionRange(Math.min(a, this.value.length), Math.min(b, this.value.length));
    this.revealCaret();
  }

  // Writes a splice into the field so that its input event reports it (with this.pending). A small
  // one in a long text goes in as an edit in place (the browser's fast path, which needs the field
  // focused for a moment); otherwise the field's text is set.
  write(at, end, text) {
    const area = this.area;
    const small = end - at <= kBigChange && text.length <= kBigChange;
    if (small && (document.activeElement === area || this.value.length > kBigChange)) {
      const before = document.activeElement;
      if (before !== area) area.focus({ preventScroll: true });
      area.setSelectionRange(at, end);
      const done = document.execCommand("insertText", false, text) || (text === "" && document.execCommand("delete"));
      if (before !== area && before instanceof HTMLElement) before.focus({ preventScroll: true });
      if (done) {
        // The input event has come and gone, unless nothing changed (the same text written over itself).
        if (this.pending && area.value !== this.value) this.onInput({ timeStamp: performance.now() });
        this.pending = null;
        return;
      }
    }
    const scroll = [area.scrollTop, area.scrollLeft];
    if (small) area.setRangeText(text, at, end);
    else area.value = this.value.slice(0, at) + text + this.value.slice(end);
    [area.scrollTop, area.scrollLeft] = scroll;
    this.onInput({ timeStamp: performance.now() });
  }

  selection() {
    return [this.area.selectionStart, this.area.selectionEnd];
  }

  // ---- bounds ----

  // Why the text made by putting `inserted` over [at, end) cannot be held: its size, its lines,
  // and the lines the splice makes (the others are as they were, inside the bounds).
  refusal(at, end, inserted) {
    const chars = this.value.length - (end - at) + inserted.length;
    if (chars > kMaxTextChars) return textRefusal(chars, 0);
    const inside = measureLines(inserted);
    const lines = this.lineStarts.length - (this.lineAt(end) - this.lineAt(at)) + inside.lines - 1;
    const before = at - this.lineStarts[this.lineAt(at)];
    const lineEnd = this.value.indexOf("\n", end);
    const after = (lineEnd < 0 ? this.value.length : lineEnd) - end;
    const first = inserted.indexOf("\n");
    const longest = first < 0 ? before + inserted.length + after
      : Math.max(inside.longest, before + first, inserted.length - inserted.lastIndexOf("\n") - 1 + after);
    return textRefusal(chars, lines, longest);
  }

  // A paste is measured before the field takes it.
  onPaste(e) {
    const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
    const [at, end] = this.selection();
    const refusal = text.length > kMaxTextChars ? textRefusal(text.length, 0) : this.refusal(at, end, text);
    if (refusal) {
      e.preventDefault();
      this.onRefuse(`Not pasted: ${refusal}.`);
      return;
    }
    // A paste that makes the whole text is a new program, not an edit of the one before: it runs
    // as written (meta, like a load's, says what undo restores).
    if (at === 0 && end === this.value.length)
      this.pending = { kind: "paste-all", meta: { before: this.programMeta(), after: { name: "pasted", patch: false } } };
  }

  onBeforeInput(e) {
    if (e.inputType === "historyUndo" || e.inputType === "historyRedo") {
      e.preventDefault();
      if (e.inputType === "historyUndo") this.undo();
      else this.redo();
      return;
    }
    const text = e.data ?? (e.dataTransfer ? e.dataTransfer.getData("text/plain") : null);
    if (text === null || e.inputType === "insertFromPaste") return;
    const [at, end] = this.selection();
    const refusal = text.length > kMaxTextChars ? textRefusal(text.length, 0) : this.refusal(at, end, text);
    if (refusal) {
      e.preventDefault();
      this.onRefuse(`Not inserted: ${refusal}.`);
    }
  }

  onInput(e) {
    const next = this.area.value;
    const how = this.pending || { kind: "type", group: "typing" };
    this.pending = null;
    if (next === this.value) return;  // an input event that changed nothing (the browser sends some)
    const refusal = next.length - this.value.length > 4096 ? checkText(next) : null;
    if (refusal) {
      // Something the checks above did not see (a drop from another program, say): taken back.
      this.area.value = this.value;
      this.onRefuse(`Not changed: ${refusal}.`);
      return;
    }
    if (!how.quiet) {
      const asked = how.splice;
      const change = asked && next.length === this.value.length - asked.removed.length + asked.inserted.length
        ? asked : diff(this.value, next, this.area.selectionEnd);
      const selectionAfter = this.selection();
      const selectionBefore = [change.at + change.removed.length, change.at + change.removed.length];
      this.history.record({ ...change, kind: how.kind, group: how.group, meta: how.meta, selectionBefore, selectionAfter });
    }
    this.value = next;
    this.afterChange();
    this.onChange(next, { kind: how.kind, meta: how.meta, timeStamp: e.timeStamp });
    this.onCaret();
  }

  onKey(e) {
    const key = e.key.toLowerCase();
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (key === "z" || key === "y")) {
      e.preventDefault();
      if (key === "y" || e.shiftKey) this.redo();
      else this.undo();
    }
  }

  afterChange() {
    const starts = [0];
    const t = this.value;
    for (let i = t.indexOf("\n"); i !== -1; i = t.indexOf("\n", i + 1)) starts.push(i + 1);
    this.lineStarts = starts;
    if (this.errorLine > starts.length) this.errorLine = 0;
    this.shown = "";
    this.scheduleRender();
  }

  // The lines on show are drawn just before the next frame: reading the field's scroll place
  // makes the browser lay out its text, which is better done once, after the run is asked for.
  scheduleRender() {
    if (this.renderFrame) return;
    this.renderFrame = requestAnimationFrame(() => {
      this.renderFrame = 0;
      this.render();
    });
  }

  // ---- lines and places ----

  // The line (0 the first) of a character offset.
  lineAt(offset) {
    const s = this.lineStarts;
    let lo = 0;
    let hi = s.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (s[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  lineText(line) {
    const start = this.lineStarts[line];
    const end = line + 1 < this.lineStarts.length ? this.lineStarts[line + 1] - 1 : this.value.length;
    return this.value.slice(start, end);
  }

  // Width of a character and height of a line, in pixels, and the field's padding.
  cell() {
    if (!this.metrics) {
      const style = getComputedStyle(this.area);
      const probe = document.createElement("span");
      for (const p of ["fontFamily", "fontSize", "fontWeight", "fontStyle", "letterSpacing"]) probe.style[p] = style[p];
      probe.style.position = "absolute";
      probe.style.visibility = "hidden";
      probe.style.whiteSpace = "pre";
      probe.textContent = "0".repeat(100);
      document.body.append(probe);
      this.metrics = { w: probe.getBoundingClientRect().width / 100, h: parseFloat(style.lineHeight),
                       top: parseFloat(style.paddingTop), left: parseFloat(style.paddingLeft) };
      probe.remove();
      if (!(this.metrics.w > 0 && this.metrics.h > 0)) this.metrics = null;
    }
    return this.metrics || { w: 8, h: 18, top: 6, left: 8 };
  }

  // The character offset at a point of the screen, and whether the point lies on that character
  // (rather than past the end of its line).
  offsetAt(clientX, clientY) {
    const r = this.area.getBoundingClientRect();
    const c = this.cell();
    const line = Math.floor((clientY - r.top - c.top + this.area.scrollTop) / c.h);
    if (line < 0 || line >= this.lineStarts.length) return null;
    const x = (clientX - r.left - c.left + this.area.scrollLeft) / c.w;
    const text = this.lineText(line);
    let column = 0;
    for (let i = 0; i < text.length; i++) {
      const width = text[i] === "\t" ? 4 - (column % 4) : 1;
      if (x < column + width) return { offset: this.lineStarts[line] + i, caret: this.lineStarts[line] + i + (x - column > width / 2 ? 1 : 0), on: true };
      column += width;
    }
    return { offset: this.lineStarts[line] + text.length, caret: this.lineStarts[line] + text.length, on: false };
  }

  // Scrolls the field so that the caret's line is on show.
  revealCaret() {
    const c = this.cell();
    const line = this.lineAt(this.area.selectionEnd);
    const top = c.top + line * c.h;
    if (top < this.area.scrollTop) this.area.scrollTop = top - c.top;
    else if (top + c.h > this.area.scrollTop + this.area.clientHeight) this.area.scrollTop = top + c.h + c.top - this.area.clientHeight;
  }

  // ---- the faulty line ----

  showError(line, message) {
    this.errorLine = line;
    const where = line > 0 ? `line ${line}: ` : "";
    const box = document.getElementById("error");
    box.textContent = where + message;
    box.hidden = false;
    this.root.classList.toggle("has-error", line > 0);
    this.gutter.dataset.errorLine = String(line);
    this.shown = "";
    this.scheduleRender();
  }

  clearError() {
    const box = document.getElementById("error");
    if (this.errorLine === 0 && box.hidden) return;
    this.errorLine = 0;
    box.hidden = true;
    this.root.classList.remove("has-error");
    this.gutter.dataset.errorLine = "0";
    this.shown = "";
    this.scheduleRender();
  }

  // ---- the lines on show ----

  render() {
    const area = this.area;
    const c = this.cell();
    const lines = this.lineStarts.length;
    const first = Math.max(0, Math.floor((area.scrollTop - c.top) / c.h));
    const last = Math.min(lines - 1, first + Math.ceil(area.clientHeight / c.h) + 1);
    const fromColumn = Math.max(0, Math.floor(area.scrollLeft / c.w) - 16);
    const toColumn = fromColumn + Math.ceil(area.clientWidth / c.w) + 32;
    const key = `${first} ${last} ${fromColumn} ${toColumn} ${this.errorLine}`;
    if (key !== this.shown) {
      this.shown = key;
      this.drawLines(first, last, fromColumn, toColumn);
    }
    const y = c.top + first * c.h - area.scrollTop;
    this.colours.style.transform = `translate(${c.left - area.scrollLeft}px, ${y}px)`;
    this.gutterLines.style.transform = `translateY(${y}px)`;
    if (this.errorLine > 0) {
      this.band.style.top = `${c.top + (this.errorLine - 1) * c.h - area.scrollTop}px`;
      this.band.style.height = `${c.h}px`;
    }
    this.band.hidden = this.errorLine === 0;
  }

  // Rows whose line, columns and mark are as before are kept, so a keystroke redraws one line.
  drawLines(first, last, fromColumn, toColumn) {
    const numbers = [];
    const rows = [];
    const kept = new Map();
    const digits = String(this.lineStarts.length).length;
    this.gutter.style.minWidth = `${digits + 3}ch`;
    for (let line = first; line <= last; line++) {
      const n = line + 1;
      numbers.push(n === this.errorLine ? `\u25B6 ${n}` : String(n));
      const text = this.lineText(line);
      const key = `${n === this.errorLine ? 1 : 0} ${text.length > kLongLine ? `${fromColumn} ${toColumn}` : 0} ${text}`;
      let row = this.rows && this.rows.get(key);
      if (row) this.rows.delete(key);
      else row = this.lineRow(text, fromColumn, toColumn, n === this.errorLine);
      kept.set(key, row);
      rows.push(row);
    }
    this.rows = kept;
    this.gutterLines.textContent = numbers.join("\n");
    this.colours.replaceChildren(...rows);
  }

  // One line as coloured spans (text nodes inside; whitespace between tokens of one kind joins
  // them into one span). A long line of plain characters (one column each) is drawn only around
  // the columns on show.
  lineRow(text, fromColumn, toColumn, faulty) {
    const row = document.createElement("div");
    if (faulty) row.className = "faulty";
    let from = 0;
    let to = text.length;
    if (text.length > kLongLine && /^[\x20-\x7e]*$/.test(text)) {
      from = Math.min(fromColumn, text.length);
      to = Math.min(toColumn, text.length);
      if (from > 0) row.append(" ".repeat(from));
    }
    let at = from;
    let span = null;
    let spanKind = "";
    const put = (kind, start, end) => {
      start = Math.max(start, from);
      end = Math.min(end, to);
      if (start >= end) return;
      if (start > at) {
        const gap = text.slice(at, start);
        if (span && spanKind === kind && /^[ \t]*$/.test(gap)) span.append(gap);
        else {
          row.append(gap);
          span = null;
        }
      }
      if (!span || spanKind !== kind) {
        span = document.createElement("span");
        span.className = `t-${kind}`;
        spanKind = kind;
        row.append(span);
      }
      span.append(text.slice(start, end));
      at = end;
    };
    for (const t of tokenizeLine(text, this.ops, to)) {
      if (t.end <= from) continue;
      if (t.start >= to) break;
      put(t.kind, t.start, t.end);
    }
    if (at < to) row.append(text.slice(at, to));
    return row;
  }
}
