// The program editor: a plain textarea with line numbers, the faulty line marked, and completion
// of operator names and word names from the operator catalogue (the core's operator list).
//   const ed = new Editor(rootElement, onChange);
//   ed.text / ed.setText(t) / ed.setCatalogue(ops) / ed.showError(line, message) / ed.clearError()
// Monospace, no wrapping: a caret's place on screen is its line and column times the cell size.

export class Editor {
  constructor(root, onChange) {
    this.root = root;
    this.area = root.querySelector("textarea");
    this.gutter = root.querySelector(".gutter");
    this.mark = root.querySelector(".error-band");
    this.popup = root.querySelector(".completion");
    this.hint = document.getElementById("word-hint");
    this.onChange = onChange;
    this.catalogue = [];
    this.keywords = [];
    this.headerFields = [];
    this.byName = new Map();
    this.errorLine = 0;
    this.choices = [];
    this.chosen = 0;
    this.lineCount = 0;

    this.area.addEventListener("input", () => {
      this.refreshGutter();
      this.complete();
      this.onChange(this.text);
    });
    this.area.addEventListener("scroll", () => this.syncScroll());
    this.area.addEventListener("keydown", (e) => this.onKey(e));
    this.area.addEventListener("click", () => this.complete(false));
    this.area.addEventListener("keyup", (e) => {
      if (e.key.startsWith("Arrow") || e.key === "Home" || e.key === "End") this.complete(false);
    });
    this.area.addEventListener("blur", () => setTimeout(() => this.closePopup(), 150));
    this.popup.addEventListener("mousedown", (e) => {
      const li = e.target.closest("li");
      if (!li) return;
      e.preventDefault();
      this.accept(Number(li.dataset.index));
    });
    this.refreshGutter();
  }

  get text() {
    return this.area.value;
  }

  setText(text) {
    this.area.value = text;
    this.area.scrollTop = 0;
    this.area.scrollLeft = 0;
    this.closePopup();
    this.refreshGutter();
  }

  // The core's catalogue: {keywords, header: [{name, default}], operators: [{name, opcode,
  // words: [{name, domain}], data}]}.
  setCatalogue(catalogue) {
    this.catalogue = catalogue.operators;
    this.keywords = catalogue.keywords;
    this.headerFields = catalogue.header;
    this.byName = new Map(catalogue.operators.map((op) => [op.name, op]));
  }

  showError(line, message) {
    this.errorLine = line;
    const where = line > 0 ? `line ${line}: ` : "";
    const box = document.getElementById("error");
    box.textContent = where + message;
    box.hidden = false;
    this.root.classList.toggle("has-error", line > 0);
    this.refreshGutter(true);
    this.syncScroll();
  }

  clearError() {
    if (this.errorLine === 0 && document.getElementById("error").hidden) return;
    this.errorLine = 0;
    document.getElementById("error").hidden = true;
    this.root.classList.remove("has-error");
    this.refreshGutter(true);
  }

  // ---- line numbers and the error band ----

  refreshGutter(force = false) {
    let lines = 1;
    const t = this.area.value;
    for (let i = t.indexOf("\n"); i !== -1; i = t.indexOf("\n", i + 1)) lines++;
    if (!force && lines === this.lineCount) return;
    this.lineCount = lines;
    const parts = new Array(lines);
    for (let i = 0; i < lines; i++) parts[i] = String(i + 1);
    if (this.errorLine > 0 && this.errorLine <= lines) parts[this.errorLine - 1] = "\u25B6 " + this.errorLine;
    this.gutter.textContent = parts.join("\n") + "\n";
    this.gutter.dataset.errorLine = String(this.errorLine);
  }

  cell() {
    const style = getComputedStyle(this.area);
    if (!this.charWidth) {
      const probe = document.createElement("span");
      probe.style.font = style.font;
      probe.style.visibility = "hidden";
      probe.style.position = "absolute";
      probe.textContent = "0".repeat(100);
      document.body.appendChild(probe);
      this.charWidth = probe.getBoundingClientRect().width / 100;
      probe.remove();
    }
    return { w: this.charWidth, h: parseFloat(style.lineHeight), padTop: parseFloat(style.paddingTop),
             padLeft: parseFloat(style.paddingLeft) };
  }

  syncScroll() {
    this.gutter.scrollTop = this.area.scrollTop;
    if (this.errorLine > 0) {
      const c = this.cell();
      this.mark.style.top = `${c.padTop + (this.errorLine - 1) * c.h - this.area.scrollTop}px`;
      this.mark.style.height = `${c.h}px`;
      this.mark.hidden = false;
    } else {
      this.mark.hidden = true;
    }
    if (!this.popup.hidden) this.placePopup();
  }

  // ---- completion ----

  // The caret's line up to the caret: the statement's head (operator or keyword), the words
  // before the caret, the token being typed, and which parameter word the caret is on.
  caretContext() {
    const pos = this.area.selectionStart;
    const t = this.area.value;
    const lineStart = t.lastIndexOf("\n", pos - 1) + 1;
    const before = t.slice(lineStart, pos);
    const lineNo = t.slice(0, lineStart).split("\n").length;
    const column = before.length;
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
    return { pos, typing, head, wordsBefore, lineNo, column, isHead };
  }

  // Which of the operator's words the words before the caret filled, and which one the caret is
  // on: a named word sets the place, a plain value fills the word after the previous one.
  static wordPlaces(op, wordsBefore, typing) {
    const filled = new Set();
    let next = 0;
    const place = (token) => {
      const eq = token.indexOf("=");
      const named = eq > 0 ? op.words.findIndex((w) => w.name === token.slice(0, eq)) : -1;
      return named >= 0 ? named : next;
    };
    for (const token of wordsBefore) {
      const at = place(token);
      filled.add(at);
      next = at + 1;
    }
    return { filled, current: typing.includes("=") ? place(typing) : next };
  }

  complete(open = true) {
    const ctx = this.caretContext();
    if (!ctx) {
      this.closePopup();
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
        const { filled } = Editor.wordPlaces(op, ctx.wordsBefore, ctx.typing);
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
      this.closePopup();
      return;
    }
    this.popup.innerHTML = "";
    this.choices.forEach((c, i) => {
      const li = document.createElement("li");
      li.dataset.index = String(i);
      li.setAttribute("role", "option");
      const name = document.createElement("span");
      name.textContent = c.label;
      const detail = document.createElement("small");
      detail.textContent = c.detail;
      li.append(name, detail);
      this.popup.appendChild(li);
    });
    this.popup.hidden = false;
    this.highlightChoice();
    this.placePopup();
  }

  placePopup() {
    const ctx = this.caretContext();
    if (!ctx) return;
    const c = this.cell();
    const x = c.padLeft + (ctx.column - ctx.typing.length) * c.w - this.area.scrollLeft + this.area.offsetLeft;
    const y = c.padTop + ctx.lineNo * c.h - this.area.scrollTop + this.area.offsetTop;
    this.popup.style.left = `${Math.max(0, x)}px`;
    this.popup.style.top = `${y}px`;
  }

  highlightChoice() {
    [...this.popup.children].forEach((li, i) => li.classList.toggle("chosen", i === this.chosen));
    const li = this.popup.children[this.chosen];
    if (li) li.scrollIntoView({ block: "nearest" });
  }

  closePopup() {
    this.popup.hidden = true;
    this.choices = [];
  }

  accept(index) {
    const choice = this.choices[index];
    const ctx = this.caretContext();
    if (!choice || !ctx) return;
    const start = ctx.pos - ctx.typing.length;
    let insert = choice.insert;
    // An operator name or keyword is followed by a space, ready for its first word.
    if (ctx.isHead && !insert.endsWith(":")) insert += " ";
    this.area.setRangeText(insert, start, ctx.pos, "end");
    this.closePopup();
    this.area.dispatchEvent(new Event("input"));
    this.area.focus();
  }

  onKey(e) {
    if (!this.popup.hidden && this.choices.length > 0) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        const n = this.choices.length;
        this.chosen = (this.chosen + (e.key === "ArrowDown" ? 1 : n - 1)) % n;
        this.highlightChoice();
        return;
      }
      if (e.key === "Tab" || e.key === "Enter") {
        e.preventDefault();
        this.accept(this.chosen);
        return;
      }
      if (e.key === "Escape") {
        e.preventDefault();
        this.closePopup();
        return;
      }
    }
    if (e.key === " " && e.ctrlKey) {
      e.preventDefault();
      this.complete("all");
    }
  }

  // The layout of the operator on the caret's line, the word the caret is on in bold.
  showHint(op, ctx) {
    if (!this.hint) return;
    this.hint.innerHTML = "";
    if (!op) return;
    const head = document.createElement("b");
    head.textContent = op.name;
    this.hint.append(head);
    const current = ctx && !ctx.isHead ? Editor.wordPlaces(op, ctx.wordsBefore, ctx.typing).current : -1;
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
