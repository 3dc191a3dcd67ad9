// The editor's one undo history: every change of the text (typing, completion, a dragged number,
// a program loaded from the gallery, a file or a link) as a splice of the text, newest last.
//   const h = new History();  h.record(change);  h.undo() -> change | null;  h.redo() -> change | null
//   diff(before, after) -> {at, removed, inserted}
// change: {at, removed, inserted, selectionBefore, selectionAfter, kind, group, meta}. Changes of one
// kind and group in a row join (typing on, one number's steps); everything else stands alone.

// Changes of one kind and group that follow each other within this time join.
const kJoinMs = 1500;
// The history keeps at most this many characters of removed and inserted text; the oldest
// changes go first (a few loads of a large text, or a long afternoon of typing).
const kMaxKeptChars = 16 * 1024 * 1024;
const kMaxChanges = 2000;

// The one splice that turns `before` into `after`; `hint` (a caret in `after`) places an insertion
// among equal characters where typing put it.
export function diff(before, after, hint = -1) {
  const shorter = Math.min(before.length, after.length);
  // Equal stretches are skipped a block at a time (the engine compares strings far faster than a
  // loop over characters), then character by character.
  const block = 4096;
  let head = 0;
  while (head + block <= shorter && before.slice(head, head + block) === after.slice(head, head + block)) head += block;
  while (head < shorter && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  let tail = 0;
  while (tail + block <= shorter - head &&
         before.slice(before.length - tail - block, before.length - tail) === after.slice(after.length - tail - block, after.length - tail))
    tail += block;
  while (tail < shorter - head && before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) tail++;
  // An insertion at the caret: slide it left while the characters repeat ("aa" + "a" typed at 1).
  if (hint >= 0 && before.length < after.length && head + (after.length - before.length) > hint) {
    while (head > 0 && head + after.length - before.length > hint && after.charCodeAt(head - 1) === after.charCodeAt(head - 1 + after.length - before.length)) {
      head--;
      tail++;
    }
  }
  return { at: head, removed: before.slice(head, before.length - tail), inserted: after.slice(head, after.length - tail) };
}

const size = (c) => c.removed.length + c.inserted.length;

export class History {
  constructor() {
    this.changes = [];
    this.done = 0;       // changes[0 .. done) are applied; the rest can be redone
    this.kept = 0;
  }

  record(change) {
    const now = performance.now();
    this.changes.length = this.done;
    const last = this.changes[this.done - 1];
    if (last && change.group !== undefined && last.group === change.group && last.kind === change.kind &&
        now - last.time < kJoinMs && this.join(last, change)) {
      last.selectionAfter = change.selectionAfter;
      last.time = now;
      return;
    }
    this.changes.push({ ...change, time: now });
    this.done = this.changes.length;
    this.kept += size(change);
    while ((this.kept > kMaxKeptChars || this.changes.length > kMaxChanges) && this.changes.length > 1) {
      this.kept -= size(this.changes.shift());
      this.done--;
    }
  }

  // Folds `change` into `last` when it only rewrites what `last` inserted (typing on, a backspace
  // over what was just typed, the next step of a dragged number) or deletes on from where `last`
  // deleted (a run of backspaces). A new line starts a new change.
  join(last, change) {
    if (change.inserted.includes("\n")) return false;
    const before = size(last);
    const from = change.at - last.at;
    if (from >= 0 && from + change.removed.length <= last.inserted.length) {
      last.inserted = last.inserted.slice(0, from) + change.inserted + last.inserted.slice(from + change.removed.length);
    } else if (last.inserted === "" && change.inserted === "" && change.at + change.removed.length === last.at) {
      last.removed = change.removed + last.removed;
      last.at = change.at;
    } else {
      return false;
    }
    this.kept += size(last) - before;
    return true;
  }

  undo() {
    if (this.done === 0) return null;
    const c = this.changes[--this.done];
    c.time = 0;  // what follows an undo never joins it
    return c;
  }

  redo() {
    if (this.done === this.changes.length) return null;
    return this.changes[this.done++];
  }

  clear() {
    this.changes = [];
    this.done = 0;
    this.kept = 0;
  }
}
