// The bounds every way into the page is held to (files, drops, pastes, share links, stored work),
// checked before anything is decoded, and the one line that says why something was refused.
// Pure functions and numbers; touches nothing.

// As orvane-gen: a larger program file is refused unread.
export const kMaxProgramFileBytes = 64 * 1024 * 1024;
// The editor's text. The browser's text field slows with every line and every character it holds,
// and far more with a long line: at these sizes a keystroke still answers within a few frames;
// past them the text is refused. (The text form of any program file writes lines of at most
// 4 x 1024 data bytes, under 16,400 characters.)
export const kMaxTextChars = 2 * 1024 * 1024;
export const kMaxTextLines = 5000;
export const kMaxLineChars = 20000;
// A program file whose text form cannot fit the editor: the text form spends at least one digit
// and one space on every byte of data and on every 4-byte word, so a larger file gives more than
// kMaxTextChars characters and is refused before it is turned into text.
export const kMaxEditorFileBytes = 4 * kMaxTextChars;
// A share link's program, decompressed (UTF-8 bytes), and the link's encoded program: deflate
// grows incompressible input by at most 5 bytes in 16 KiB, base64 by a third.
export const kMaxShareBytes = 1024 * 1024;
export const kMaxShareEncoded = Math.ceil(((kMaxShareBytes + kMaxShareBytes / 1024 + 64) * 4) / 3);

const MiB = 1024 * 1024;

// "2 MiB", "1.4 MiB", "850 kB": a size for people.
export function sizeText(bytes) {
  if (bytes >= MiB) return `${+(bytes / MiB).toFixed(1)} MiB`;
  if (bytes >= 1024) return `${Math.round(bytes / 1024)} KiB`;
  return `${bytes} bytes`;
}

// Lines of a text and the length of its longest, stopping once past `limit` lines (a huge text is
// not walked to its end).
export function measureLines(text, limit = Infinity) {
  let lines = 1;
  let longest = 0;
  let start = 0;
  for (let i = text.indexOf("\n"); i !== -1 && lines <= limit; i = text.indexOf("\n", i + 1)) {
    longest = Math.max(longest, i - start);
    start = i + 1;
    lines++;
  }
  if (lines <= limit) longest = Math.max(longest, text.length - start);
  return { lines, longest };
}

const kLimits = `the editor holds at most ${sizeText(kMaxTextChars)} of text, ${kMaxTextLines.toLocaleString("en")} lines and ` +
                `${kMaxLineChars.toLocaleString("en")} characters a line`;

// null when the editor can hold a text of this many characters and lines, with this longest line;
// else why not.
export function textRefusal(chars, lines, longest = 0) {
  if (chars > kMaxTextChars) return `${sizeText(chars)} of text is more than ${kLimits}`;
  if (lines > kMaxTextLines) return `more than ${kMaxTextLines.toLocaleString("en")} lines: ${kLimits}`;
  if (longest > kMaxLineChars) return `a line of ${longest.toLocaleString("en")} characters: ${kLimits}`;
  return null;
}

// null when the text may go into the editor, else why not.
export function checkText(text) {
  if (text.length > kMaxTextChars) return textRefusal(text.length, 0);
  const { lines, longest } = measureLines(text, kMaxTextLines);
  return textRefusal(text.length, lines, longest);
}
