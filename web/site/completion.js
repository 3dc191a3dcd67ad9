// Completion of operator names, keywords and word names in the editor, and the hint line that
// shows the layout of the operator on the caret's line with the caret's word and its domain.
//   const c = new Completion(editor, popup, hint, {onReference(name)});  c.setCatalogue(catalogue)
// The popup and the hint are built from text nodes only.
import { wordIndex } from "./syntax.js";

// Completion and the hint look at no more of the caret's line than this.
const kLongest = 1000;

export class Completion {
  constructor(editor, popup, hint, { onReference }) {
    this.editor = editor;
    this.area = editor.area;
    this.popup = popup;
    this.hint = hint;
    this.onReference = onReference;
    this.catalogue = [];
    this.keywords = [];
    this.headerFields = [];
    this.byName = new Map();
    this.choices = [];
    this.chosen = 0;
    this.hintKey = "";

    this.area.addEventListener("keydown", (e) => this.onKey(e), { capture: true });
    this.area.addEventListener("click", () => this.update(false));
    this.area.addEventListener("keyup", (e) => {
      if (e.key.startsWith("Arrow") || e.key === "Home" || e.key === "End") this.update(false);
    });
    this.area.addEventListener("blur", () => setTimeout(() => this.close(), 150));
    this.area.addEventListener("scroll", () => this.close());
    popup.addEventListener("mousedown", (e) => {
      const li = e.target.closest("li");
      if (!li) return;
      e.preventDefault();
      this.accept(Number(li.dataset.index));
    });
  }

  // The core's catalogue: {keywords, header: [{name, default}], operators: [{name, opcode, words: [{name, domain, min, max}], data}]}.
  setCatalogue(catalogue) {
    this.catalogue = catalogue.operators;
    this.keywords = catalogue.keywords;
    this.headerFields = catalogue.header;
    this.byName = new Map(catalogue.operators.map((op) => [op.name, op]));
  }

  // After a typed change: offer names for what is being typed.
  changed(kind) {
    if (kind === "type") this.update(true);
    else {
      this.close();
      this.update(false);
    }
  }

  // The caret's line up to the caret: the statement's head (operator or keyword), the words
  // before the caret, the token being typed, and whether the caret is on the head.
  context() {
    const ed = this.editor;
    const pos = this.area.selectionStart;
    const line = ed.lineAt(pos);
    const lineStart = ed.lineStarts[line];
    // A record is short; a long line is data, or a comment: nothing to complete.
    if (pos - lineStart > kLongest) return null;
    const before = ed.value.slice(lineStart, pos);
    if (before.includes("#") || before.includes('"')) return null;
    const tokens = before.split(/\s+/).filter((s) => s.length > 0);
    const typing = /\s$/.test(before) || before.length === 0 ? "" : tokens.pop();
    let head = tokens[0];
    let wordsBefore = tokens.slice(1);
    const skipped = head === "skip" || /^skip=/.test(head || "");
    if (skipped) {
      head = tokens[1];
      wordsBefore = tokens.slice(2);
    }
    const isHead = tokens.length === 0 || (skipped && tokens.length === 1);
    return { pos, typing, head, wordsBefore, line, column: before.length, isHead };
  }

  // Which words the words before the caret filled, and which one the caret is on.
  static wordPlaces(op, wordsBefore, typing) {
    const filled = new Set();
    let next = 0;
    const place = (token) => {
      const eq = token.indexOf("=");
      return wordIndex(op, eq > 0 ? token.slice(0, eq) : null, next);
    };
    for (const token of wordsBefore) {
      const at = place(token);
      if (at < 0) continue;
      filled.add(at);
      next = at + 1;
    }
    return { filled, current: typing.includes("=") ? place(typing) : next };
  }

  update(open) {
    const ctx = this.context();
    if (!ctx) {
      this.close();
      this.showHint(null);
      return;
    }
    const op = ctx.head ? this.byName.get(ctx.head) : null;
    this.showHint(op, ctx);
    if (!open && this.popup.hidden) return;
    const lower = ctx.typing.toLowerCase();
    const starts = (name) => name.toLowerCase().startsWith(lower);
    let choices = [];
    if (ctx.isHead) {
      if (lower.length > 0 || open === "all") {
        choices = this.catalogue.filter((o) => starts(o.name)).map((o) => ({ insert: o.name, label: o.name, detail: `opcode ${o.opcode}` }))
          .concat(this.keywords.filter(starts).map((k) => ({ insert: k, label: k, detail: "keyword" })));
        if (choices.length === 1 && choices[0].insert === ctx.typing) choices = [];
      }
    } else if (!ctx.typing.includes("=") && !/^[-+0-9]/.test(ctx.typing) && (lower.length > 0 || open === "all")) {
      // Names of the words not given yet (operators), or of the header's fields.
      if (op) {
        const { filled } = Completion.wordPlaces(op, ctx.wordsBefore, ctx.typing);
        choices = op.words.filter((w, i) => !filled.has(i) && starts(w.name))
          .map((w) => ({ insert: w.name + "=", label: w.name, detail: w.domain }));
      } else if (ctx.head === "header") {
        const used = new Set(ctx.wordsBefore.map((w) => w.split("=")[0]));
        choices = this.headerFields.filter((f) => !used.has(f.name) && starts(f.name))
          .map((f) => ({ insert: f.name + "=", label: f.name, detail: `usually ${f.default}` }));
      }
    }
    this.choices = choices.slice(0, 60);
    this.chosen = 0;
    if (this.choices.length === 0) {
      this.close();
      return;
    }
    const items = this.choices.map((c, i) => {
      const li = document.createElement("li");
      li.dataset.index = String(i);
      li.id = `completion-${i}`;
      li.setAttribute("role", "option");
      const name = document.createElement("span");
      name.textContent = c.label;
      const detail = document.createElement("small");
      detail.textContent = c.detail;
      li.append(name, detail);
      return li;
    });
    this.popup.replaceChildren(...items);
    this.popup.hidden = false;
    this.highlight();
    this.place(ctx);
  }

  place(ctx) {
    const c = this.editor.cell();
    const x = c.left + (ctx.column - ctx.typing.length) * c.w - this.area.scrollLeft;
    const y = c.top + (ctx.line + 1) * c.h - this.area.scrollTop;
    this.popup.style.left = `${Math.max(0, x)}px`;
    this.popup.style.top = `${y}px`;
  }

  highlight() {
    [...this.popup.children].forEach((li, i) => li.setAttribute("aria-selected", String(i === this.chosen)));
    const li = this.popup.children[this.chosen];
    if (li) {
      li.scrollIntoView({ block: "nearest" });
      this.area.setAttribute("aria-activedescendant", li.id);
    }
  }

  close() {
    if (this.popup.hidden) return;
    this.popup.hidden = true;
    this.choices = [];
    this.area.removeAttribute("aria-activedescendant");
  }

  accept(index) {
    const choice = this.choices[index];
    const ctx = this.context();
    if (!choice || !ctx) return;
    const start = ctx.pos - ctx.typing.length;
    // An operator name or keyword is followed by a space, ready for its first word.
    const insert = choice.insert + (ctx.isHead ? " " : "");
    this.close();
    this.editor.splice(start, ctx.pos, insert, { kind: "complete" });
    this.area.focus();
    this.update(false);
  }

  onKey(e) {
    if (!this.popup.hidden && this.choices.length > 0) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        const n = this.choices.length;
        this.chosen = (this.chosen + (e.key === "ArrowDown" ? 1 : n - 1)) % n;
        this.highlight();
        return;
      }
      if (e.key === "Tab" || e.key === "Enter") {
        e.preventDefault();
        e.stopImmediatePropagation();
        this.accept(this.chosen);
        return;
      }
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopImmediatePropagation();
        this.close();
        return;
      }
    }
    if (e.key === " " && e.ctrlKey) {
      e.preventDefault();
      this.update("all");
    }
  }

  // The layout of the operator on the caret's line, the word the caret is on with its domain.
  showHint(op, ctx) {
    const current = op && ctx && !ctx.isHead ? Completion.wordPlaces(op, ctx.wordsBefore, ctx.typing).current : -1;
    const key = op ? `${op.name} ${current}` : "";
    if (key === this.hintKey) return;
    this.hintKey = key;
    this.hint.replaceChildren();
    if (!op) return;
    const head = document.createElement("button");
    head.type = "button";
    head.className = "link";
    head.textContent = op.name;
    head.title = `${op.name} in the operator reference (F1)`;
    head.addEventListener("click", () => this.onReference(op.name));
    this.hint.append(head);
    op.words.forEach((w, i) => {
      const span = document.createElement("span");
      span.textContent = ` ${w.name}`;
      span.title = w.domain;
      if (i === current) {
        span.className = "current";
        span.textContent += ` (${w.domain})`;
      }
      this.hint.append(span);
    });
    if (op.data) this.hint.append(` + data lines (${op.data.name})`);
  }
}
