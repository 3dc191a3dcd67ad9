// Numbers you can drag: press on a number in the editor and move sideways, or put the caret on
// one and press Alt+Up / Alt+Down (with Shift, steps of ten). The value stays inside the domain
// of its word (the operator list's), a byte in data lines, a 32-bit word elsewhere.
//   new Numbers(editor);  numbers.numberAt(offset) -> {start, end, text, value, min, max} | null
// Each drag, and each run of steps on one number, is one change of the editor's history.
import { tokenizeLine, parseNumber, formatNumber } from "./syntax.js";

const kPixelsPerStep = 3;
const kDragThreshold = 3;

// A value of the text as its word reads it (a word read unsigned takes -1 as 4294967295, a
// signed one takes 0xFFFFFFFF as -1), kept inside [min, max].
export function asRead(value, min, max) {
  if (value < min && min >= 0 && value < 0) value += 4294967296;
  else if (value > max && max <= 2147483647 && value > 2147483647) value -= 4294967296;
  return clamp(value, min, max);
}
const clamp = (value, min, max) => Math.min(max, Math.max(min, value));

export class Numbers {
  constructor(editor) {
    this.editor = editor;
    this.area = editor.area;
    this.drag = null;
    this.groups = 0;
    this.area.addEventListener("keydown", (e) => this.onKey(e));
    this.area.addEventListener("mousedown", (e) => this.onDown(e));
    this.area.addEventListener("mousemove", (e) => this.onHover(e));
    this.area.addEventListener("mouseleave", () => this.area.classList.remove("on-number"));
    document.addEventListener("mousemove", (e) => this.onMove(e));
    document.addEventListener("mouseup", (e) => this.onUp(e));
  }

  // The number token at or just before a character offset.
  numberAt(offset) {
    const ed = this.editor;
    const line = ed.lineAt(offset);
    const start = ed.lineStarts[line];
    const text = ed.lineText(line);
    const column = offset - start;
    for (const t of tokenizeLine(text, ed.ops, column + 1)) {
      if (t.kind === "number" && t.start <= column && column <= t.end) {
        const s = text.slice(t.start, t.end);
        return { start: start + t.start, end: start + t.end, text: s, value: parseNumber(s), min: t.min, max: t.max };
      }
      if (t.start > column) break;
    }
    return null;
  }

  // Writes a new value over the number; returns the number as it now stands.
  set(number, value, group) {
    const text = formatNumber(value, number.text);
    if (text === number.text) return number;
    const ok = this.editor.splice(number.start, number.end, text,
                                  { kind: "number", group, select: [number.start, number.start + text.length] });
    return ok ? { ...number, end: number.start + text.length, text, value } : number;
  }

  onKey(e) {
    if (!e.altKey || e.ctrlKey || e.metaKey || (e.key !== "ArrowUp" && e.key !== "ArrowDown")) return;
    const area = this.area;
    const number = this.numberAt(area.selectionStart);
    if (!number) return;
    e.preventDefault();
    const step = (e.key === "ArrowUp" ? 1 : -1) * (e.shiftKey ? 10 : 1);
    const start = asRead(number.value, number.min, number.max);
    const now = this.set(number, clamp(start + step, number.min, number.max), `step ${number.start}`);
    area.setSelectionRange(now.end, now.end);
  }

  onHover(e) {
    if (this.drag || e.buttons) return;
    if (this.hoverFrame) return;
    this.hoverFrame = requestAnimationFrame(() => {
      this.hoverFrame = 0;
      const hit = this.editor.offsetAt(e.clientX, e.clientY);
      this.area.classList.toggle("on-number", !!(hit && hit.on && this.numberAt(hit.offset)));
    });
  }

  onDown(e) {
    if (e.button !== 0 || e.detail !== 1 || e.shiftKey || e.ctrlKey || e.metaKey || e.altKey) return;
    const hit = this.editor.offsetAt(e.clientX, e.clientY);
    const number = hit && hit.on ? this.numberAt(hit.offset) : null;
    if (!number) return;
    // The press is ours: no selection starts. A press without a move places the caret on release.
    e.preventDefault();
    this.area.focus({ preventScroll: true });
    this.drag = { x: e.clientX, y: e.clientY, caret: hit.caret, number, start: asRead(number.value, number.min, number.max),
                  moved: false, group: `drag ${++this.groups}` };
  }

  onMove(e) {
    const d = this.drag;
    if (!d) return;
    const dx = e.clientX - d.x;
    if (!d.moved && Math.abs(dx) < kDragThreshold) return;
    d.moved = true;
    this.area.classList.add("dragging");
    const steps = Math.trunc(dx / kPixelsPerStep) * (e.shiftKey ? 10 : 1);
    const value = clamp(d.start + steps, d.number.min, d.number.max);
    if (value !== d.number.value) d.number = this.set(d.number, value, d.group);
  }

  onUp() {
    const d = this.drag;
    if (!d) return;
    this.drag = null;
    this.area.classList.remove("dragging");
    if (!d.moved) this.area.setSelectionRange(d.caret, d.caret);
  }
}
