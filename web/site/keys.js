// The page's keyboard shortcuts: one table that both the key handler and the help popover read.
//   shortcutFor(event) -> id | null      fillHelp(tableBody)      new Popover(box, opener)
// Plain letters count only outside text fields, so typing is never taken for a command.

export const kShortcuts = [
  { id: "run", keys: ["Ctrl+Enter"], what: "Run the program again" },
  { id: "save-isf", keys: ["Ctrl+S"], what: "Download the program (.isf)" },
  { id: "save-png", keys: ["Ctrl+Shift+S"], what: "Download the image (PNG)" },
  { id: "share", keys: ["Ctrl+Shift+L"], what: "Make a share link" },
  { id: "open", keys: ["Ctrl+O"], what: "Open a program file (.isf)" },
  { id: "full", keys: ["F", "Ctrl+Shift+F"], what: "Full-screen saver view (Escape leaves)" },
  { id: "reference", keys: ["F1"], what: "Operator reference, at the name on the caret's line" },
  { id: "help", keys: ["?"], what: "This list of keys" },
  { keys: ["Alt+Up", "Alt+Down"], what: "Change the number at the caret (with Shift: by ten)" },
  { keys: ["Ctrl+Space"], what: "Offer operator and word names" },
  { keys: ["Ctrl+Z", "Ctrl+Shift+Z"], what: "Undo, redo any change of the text" },
  { keys: ["Escape"], what: "Close this list or the reference; leave full screen" },
];

const isTextField = (el) =>
  el instanceof HTMLTextAreaElement ||
  (el instanceof HTMLInputElement && ["text", "number", "search", "url"].includes(el.type));

// "Ctrl+Shift+S" for a key event (Cmd counts as Ctrl).
function chord(e) {
  const key = e.key.length === 1 ? e.key.toUpperCase() : e.key;
  const parts = [];
  if (e.ctrlKey || e.metaKey) parts.push("Ctrl");
  if (e.altKey) parts.push("Alt");
  if (e.shiftKey && key.length > 1) parts.push("Shift");
  else if (e.shiftKey && /^[A-Z]$/.test(key) && parts.length > 0) parts.push("Shift");
  parts.push(key);
  return parts.join("+");
}

export function shortcutFor(e) {
  const c = chord(e);
  const plain = !c.includes("+") && c.length === 1;
  if (plain && isTextField(e.target)) return null;
  const hit = kShortcuts.find((s) => s.id && s.keys.includes(c));
  return hit ? hit.id : null;
}

// The help popover's rows, from the table.
export function fillHelp(body) {
  for (const s of kShortcuts) {
    const row = body.insertRow();
    const keys = row.insertCell();
    s.keys.forEach((k, i) => {
      if (i > 0) keys.append(" or ");
      k.split("+").forEach((part, j) => {
        if (j > 0) keys.append("+");
        const kbd = document.createElement("kbd");
        kbd.textContent = part;
        keys.append(kbd);
      });
    });
    row.insertCell().textContent = s.what;
  }
}

// A box that opens next to its button, takes the focus, and closes on Escape, on its close
// button, or on a click elsewhere, giving the focus back.
export class Popover {
  constructor(box, opener) {
    this.box = box;
    this.opener = opener;
    opener.addEventListener("click", () => (this.box.hidden ? this.open() : this.close()));
    box.querySelector(".close").addEventListener("click", () => this.close());
    box.addEventListener("keydown", (e) => {
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        this.close();
      }
    });
    document.addEventListener("mousedown", (e) => {
      if (!this.box.hidden && !this.box.contains(e.target) && !this.opener.contains(e.target)) this.close();
    });
  }

  open() {
    this.returnFocus = document.activeElement;
    this.box.hidden = false;
    this.opener.setAttribute("aria-expanded", "true");
    this.box.querySelector(".close").focus();
  }

  close() {
    if (this.box.hidden) return;
    this.box.hidden = true;
    this.opener.setAttribute("aria-expanded", "false");
    const back = this.returnFocus instanceof HTMLElement && this.returnFocus !== document.body ? this.returnFocus : this.opener;
    back.focus({ preventScroll: true });
  }

  toggle() {
    if (this.box.hidden) this.open();
    else this.close();
  }
}
