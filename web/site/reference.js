// The operator reference: every operator of the core's catalogue (the operator list) with its
// opcode, its words in order, their domains and what the values mean, and the gallery's example
// of it. Built once from text nodes; a filter narrows it by name.
//   const r = new Reference(panel, {onExample(name)});  r.setCatalogue(c, examples);  r.open(name?);  r.close()

export class Reference {
  constructor(panel, { onExample, onClose }) {
    this.panel = panel;
    this.list = panel.querySelector(".entries");
    this.filter = panel.querySelector("input[type=search]");
    this.onExample = onExample;
    this.onClose = onClose;
    this.filter.addEventListener("input", () => this.narrow());
    panel.querySelector(".close").addEventListener("click", () => this.close());
    panel.addEventListener("keydown", (e) => {
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        this.close();
      }
    });
  }

  get isOpen() {
    return !this.panel.hidden;
  }

  // catalogue: the core's; examples: [{name, about}] of the gallery.
  setCatalogue(catalogue, examples = []) {
    const about = new Map(examples.map((e) => [e.name, e.about]));
    const sections = catalogue.operators.map((op) => {
      const section = document.createElement("section");
      section.id = `ref-${op.name}`;
      section.dataset.name = op.name.toLowerCase();
      section.tabIndex = -1;
      const h = document.createElement("h3");
      h.append(op.name);
      const code = document.createElement("small");
      code.textContent = ` opcode ${op.opcode}`;
      h.append(code);
      section.append(h);
      if (op.routine !== op.name) {
        const p = document.createElement("p");
        p.textContent = `Runs ${op.routine} with the same words.`;
        section.append(p);
      }
      if (about.has(op.name)) {
        const p = document.createElement("p");
        p.className = "about";
        p.textContent = `Example: ${about.get(op.name)} `;
        const open = document.createElement("button");
        open.type = "button";
        open.className = "link";
        open.textContent = "Open the example";
        open.addEventListener("click", () => this.onExample(op.name));
        p.append(open);
        section.append(p);
      }
      if (op.words.length === 0) {
        const p = document.createElement("p");
        p.textContent = "No words.";
        section.append(p);
      } else {
        const table = document.createElement("table");
        const caption = document.createElement("caption");
        caption.textContent = `Words of ${op.name}, in order`;
        caption.className = "visually-hidden";
        table.append(caption);
        const head = table.createTHead().insertRow();
        for (const title of ["word", "values"]) {
          const th = document.createElement("th");
          th.scope = "col";
          th.textContent = title;
          head.append(th);
        }
        const body = table.createTBody();
        for (const w of op.words) {
          const row = body.insertRow();
          row.insertCell().textContent = w.name;
          row.insertCell().textContent = w.domain;
        }
        section.append(table);
      }
      if (op.data) {
        const p = document.createElement("p");
        p.textContent = `Carries data (${op.data.name}) in data lines after the record, placed by ${op.data.offsetWord}.`;
        section.append(p);
      }
      return section;
    });
    this.list.replaceChildren(...sections);
  }

  narrow() {
    const q = this.filter.value.trim().toLowerCase();
    for (const s of this.list.children) s.hidden = q !== "" && !s.dataset.name.includes(q);
  }

  // Opens the panel, at the operator `name` when it has one.
  open(name) {
    this.panel.hidden = false;
    const section = name ? document.getElementById(`ref-${name}`) : null;
    if (section) {
      this.filter.value = "";
      this.narrow();
      section.scrollIntoView({ block: "start" });
      section.focus({ preventScroll: true });
    } else {
      this.filter.focus();
    }
  }

  close() {
    if (this.panel.hidden) return;
    this.panel.hidden = true;
    this.onClose();
  }
}
