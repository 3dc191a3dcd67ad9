// The text form of programs, one line at a time, for colouring and for numbers: each token's kind
// and place, and for every number the range its word takes (from the operator list's domains).
//   tokenizeLine(line, ops, stop?) -> [{kind, start, end, word?, min?, max?}]   (ops: Map name -> operator)
//   parseNumber(text) / formatNumber(value, like)
// Pure functions over strings; never builds markup. Kinds: operator, keyword, name, number,
// string, comment, error, text.

// Values of the text form: 32-bit, signed or unsigned.
export const kWordMin = -2147483648;
export const kWordMax = 4294967295;

const kBytes = { min: 0, max: 255 };
const kAnyWord = { min: kWordMin, max: kWordMax };
// Statements whose every value is a byte, or any 32-bit word.
const kByteLines = new Set(["data", "tail"]);
const kWordLines = new Set(["extra", "size", "record", "header"]);

const kNumber = /^-?(0[xX][0-9a-fA-F]+|\d+)$/;

// The value of a number token, or null.
export function parseNumber(text) {
  if (!kNumber.test(text)) return null;
  const negative = text.startsWith("-");
  const digits = negative ? text.slice(1) : text;
  const value = /^0[xX]/.test(digits) ? parseInt(digits.slice(2), 16) : Number(digits);
  return negative ? -value : value;
}

// A value written as `like` was: hex stays hex (as the unsigned 32-bit word), decimal stays decimal.
export function formatNumber(value, like) {
  const hex = /^-?0[xX]/.exec(like);
  if (!hex || value < kWordMin) return String(value);
  const word = value < 0 ? value + 4294967296 : value;
  const digits = word.toString(16);
  return (like.includes("X") ? "0X" : "0x") + (/[A-F]/.test(like) ? digits.toUpperCase() : digits);
}

// Blank-separated pieces of the line, as the assembler splits it: "..." strings (with \" inside)
// stay in their piece, and a '#' outside a string starts the comment. Pieces that start past
// `stop` are not looked for.
function pieces(line, stop) {
  const out = [];
  let start = -1;
  let inString = false;
  const end = Math.min(line.length, stop);
  for (let i = 0; i < line.length; i++) {
    if (i >= end && start < 0 && !inString) return out;
    const c = line[i];
    if (inString) {
      if (c === "\\") i++;
      else if (c === '"') inString = false;
      continue;
    }
    if (c === "#" || c === " " || c === "\t" || c === "\r") {
      if (start >= 0) out.push({ start, end: i });
      start = -1;
      if (c === "#") {
        out.push({ comment: true, start: i, end: line.length });
        return out;
      }
      continue;
    }
    if (start < 0) start = i;
    if (c === '"') inString = true;
  }
  if (start >= 0) out.push({ start, end: line.length });
  return out;
}

// The operator's word a value fills: a named word sets the place, a plain value fills the word
// after the one before it.
export function wordIndex(op, name, next) {
  if (name === null) return next;
  const at = op.words.findIndex((w) => w.name === name);
  return at >= 0 ? at : -1;
}

// The line's tokens, in order; with `stop`, only those that start before that offset.
export function tokenizeLine(line, ops, stop = Infinity) {
  const tokens = [];
  const parts = pieces(line, stop);
  let head = null;       // the statement's word: an operator, a keyword, or null (blank, comment)
  let op = null;
  let next = 0;          // the operator word the next plain value fills
  let first = true;
  for (const p of parts) {
    const text = line.slice(p.start, p.end);
    if (p.comment) {
      tokens.push({ kind: "comment", start: p.start, end: p.end });
      break;
    }
    if (first && (text === "skip" || /^skip=/.test(text))) {
      tokens.push({ kind: "keyword", start: p.start, end: p.start + 4 });
      if (text.length > 4) {
        tokens.push({ kind: "text", start: p.start + 4, end: p.start + 5 });
        numberTokens(tokens, line, p.start + 5, p.end, kAnyWord, undefined);
      }
      continue;
    }
    if (first) {
      first = false;
      head = text;
      if (ops.has(text)) {
        op = ops.get(text);
        tokens.push({ kind: "operator", start: p.start, end: p.end });
      } else if (kByteLines.has(text) || kWordLines.has(text) || /^op:\d+$/.test(text)) {
        tokens.push({ kind: "keyword", start: p.start, end: p.end });
      } else {
        tokens.push({ kind: "error", start: p.start, end: p.end });
      }
      continue;
    }
    // A value, or name=value.
    const eq = text.indexOf("=");
    const name = eq > 0 ? text.slice(0, eq) : null;
    const valueStart = eq > 0 ? p.start + eq + 1 : p.start;
    let range = kAnyWord;
    let word;
    if (op) {
      word = wordIndex(op, name, next);
      if (word >= 0 && word < op.words.length) range = op.words[word];
      else range = null;  // too many words, or a name the operator does not have
      if (word >= 0) next = word + 1;
    } else if (kByteLines.has(head)) {
      range = kBytes;
    }
    if (name !== null) {
      tokens.push({ kind: op && word < 0 ? "error" : "name", start: p.start, end: p.start + eq });
      tokens.push({ kind: "text", start: p.start + eq, end: valueStart });
    }
    numberTokens(tokens, line, valueStart, p.end, range, op ? word : undefined);
  }
  return tokens;
}

// The value part of a piece: a number (draggable within `range`), a quoted string, or an error.
function numberTokens(tokens, line, start, end, range, word) {
  if (start >= end) return;
  const text = line.slice(start, end);
  if (text.startsWith('"')) {
    tokens.push({ kind: "string", start, end });
    return;
  }
  const value = parseNumber(text);
  if (value === null || value < kWordMin || value > kWordMax || range === null) {
    tokens.push({ kind: "error", start, end });
    return;
  }
  const t = { kind: "number", start, end, min: range.min, max: range.max };
  if (word !== undefined) t.word = word;
  tokens.push(t);
}
