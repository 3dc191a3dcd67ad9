// The text form of generator programs, both ways: text to program bytes with every record checked
// against its operator's word layout, and program bytes to text that assembles to the same bytes.
// Pure in-memory functions: no files, no output, no process exit (the browser editor links them).
//
// Entry points:
//   AssembleProgram(text)             text -> program bytes, or the first error and its line
//   DisassembleProgram(bytes, size)   program bytes -> text (anything whose header frames)
//   OperatorCatalogueJson()           every opcode's name, words and their domains, for completion
//
// The text form, one statement a line (lines end at LF, CR LF or a lone CR; a UTF-8 byte-order mark
// at the start is skipped), '#' starts a comment:
//   BlendStore 255 0 0 2                 an operator record: exactly the layout's words, in order ...
//   BlendStore blendAmount=255 0 0 blendMode=2   ... or by name (name=value fills that word; a plain
//                                        value fills the word after the previous one)
//   skip Soften 1 0 / skip=7 Soften 1 0  the record's skip flag: 1, or the value given
//   data 0 64 255 0 ...                  bytes of the data the record carries (ImageLayer's image)
//   header notice="..." count=3 ...      header fields that differ from the usual ones
// Raw forms, for any byte sequence that frames as a program:
//   op:50 1 2 3                          any opcode with any words, unchecked
//   record                               a record of only its size word (payload from extra lines)
//   extra 1 2 3                          more 32-bit words in the record (or the header) so far
//   size 31                              the size word as stored, when its two low bits are set
//   tail 1 2 3                           bytes after the last counted record
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::text {

struct TextError {
    int line = 0;         // 1 for the first line of the text
    std::string message;  // one line of printable ASCII; the text it quotes is cut to 60 characters
};

struct Assembled {
    std::vector<std::uint8_t> bytes;  // the program; empty when error is set
    std::optional<TextError> error;
    std::vector<int> recordLines;     // where each record was written: [0] the header line (1 when
                                      // the text has none), then one line per record (an editor
                                      // shows a check's finding about record N at recordLines[N])
};

// Assembles a program; stops at the first error, in the order of the text. Its memory is in
// proportion to the text and the program, whatever the text holds.
Assembled AssembleProgram(std::string_view text);

struct Disassembled {
    std::string text;                  // the program's text form
    std::optional<std::string> error;  // why there is none: the header does not frame
};

// The text form of a program. Works for every byte sequence whose header holds its 16-byte fields
// and lies inside it (every program that ValidateProgram accepts): records that do not frame and
// bytes after the last counted record become tail bytes.
Disassembled DisassembleProgram(const std::uint8_t* bytes, std::size_t size);

// What an editor completes, as JSON:
//   {"keywords":["header","skip",...],
//    "header":[{"name":"size","default":"92"},...,{"name":"notice","default":"Orvane example"}],
//    "operators":[{"opcode":1,"name":"BrushLines","routine":"BrushLines",
//                  "words":[{"name":"seed","domain":"any","min":-2147483648,"max":2147483647},...],
//                  "data":null},...]}
// An operator's "data" is {"name":"image","offsetWord":"imageOffset"} when its record carries data.
std::string OperatorCatalogueJson();

}  // namespace orvane::text
