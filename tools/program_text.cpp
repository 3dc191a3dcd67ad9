// The text form of generator programs: the assembler (text to bytes, checked against the operator
// list's word layouts) and the disassembler (bytes to text that assembles to the same bytes).
// Touches nothing outside its arguments.
#include "tools/program_text.h"

#include <array>
#include <charconv>
#include <cstring>

#include "generator/ops/op_info.h"
#include "generator/program_builder.h"

namespace orvane::text {
namespace {

using gen::OpInfo;

// ---- [SECTION] the header record ----

constexpr std::size_t kHeaderBytes = 92;  // size word, magic, five words, 64-byte notice
constexpr std::size_t kHeaderMinBytes = 16;
constexpr std::size_t kNoticeAt = 28;
constexpr std::size_t kNoticeBytes = 64;
constexpr char kDefaultNotice[] = "Orvane example";

struct HeaderField {
    const char* name;
    std::size_t at;  // byte offset in the header
    bool text;       // a quoted string (magic, notice) rather than a word
};
// The fields after the size word, in record order.
constexpr HeaderField kFields[] = {
    {"magic", 4, true},    {"word2", 8, false},  {"count", 12, false},        {"width", 16, false},
    {"height", 20, false}, {"word6", 24, false}, {"notice", kNoticeAt, true},
};
constexpr std::size_t kCountField = 2;

std::size_t FieldBytes(const HeaderField& f) { return f.at == kNoticeAt ? kNoticeBytes : 4; }

std::uint32_t ReadWord(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void WriteWord(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// The header every program gets unless its text says otherwise (count filled in later).
std::array<std::uint8_t, kHeaderBytes> DefaultHeader(std::uint32_t count) {
    std::array<std::uint8_t, kHeaderBytes> h{};
    WriteWord(&h[0], kHeaderBytes);
    std::memcpy(&h[4], "ISF2", 4);
    WriteWord(&h[8], 200);
    WriteWord(&h[12], count);
    WriteWord(&h[16], 256);
    WriteWord(&h[20], 256);
    WriteWord(&h[24], 1);
    std::memcpy(&h[kNoticeAt], kDefaultNotice, sizeof kDefaultNotice - 1);
    return h;
}

// ---- [SECTION] tokens and values ----

// Splits a line at blanks, keeping "..." strings (with \" inside) in their token; a '#' outside a
// string ends the line. False for a string that does not end.
bool Tokenize(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    std::string token;
    bool inString = false, any = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            token += c;
            if (c == '\\' && i + 1 < line.size())
                token += line[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (any) out.push_back(token);
            token.clear();
            any = false;
            continue;
        }
        token += c;
        any = true;
        if (c == '"') inString = true;
    }
    if (any) out.push_back(token);
    return !inString;
}

enum class Parse { Ok, NotANumber, TooBig };

// A 32-bit word: decimal or 0x hex, optionally negative, from -2147483648 to 4294967295.
Parse ParseWord(std::string_view s, std::uint32_t& out) {
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s[0] == '-' || s[0] == '+') return Parse::NotANumber;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec == std::errc::invalid_argument || end != s.data() + s.size()) return Parse::NotANumber;
    if (ec == std::errc::result_out_of_range || v > (negative ? 2147483648u : 4294967295u)) return Parse::TooBig;
    out = negative ? std::uint32_t(0u - std::uint32_t(v)) : std::uint32_t(v);
    return Parse::Ok;
}

// A quoted string with \\, \" and \xHH escapes, into bytes. False when malformed.
bool ParseString(std::string_view s, std::string& out) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    out.clear();
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            if (i + 2 >= s.size()) return false;
            c = s[++i];
            if (c == 'x') {
                std::uint8_t v = 0;
                if (i + 3 >= s.size() || std::from_chars(&s[i + 1], &s[i + 3], v, 16).ptr != &s[i + 3]) return false;
                out += char(v);
                i += 2;
                continue;
            }
            if (c != '\\' && c != '"') return false;
        }
        out += c;
    }
    return true;
}

std::string QuoteString(const std::uint8_t* bytes, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t c = bytes[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

// ---- [SECTION] assembler ----

struct PendingRecord {
    int line = 0;
    const OpInfo* op = nullptr;  // the named form's operator; nullptr for op:N and record
    std::vector<std::uint8_t> payload;
    bool hasData = false;
    std::optional<std::uint32_t> size;
    int sizeLine = 0;
};

class Assembler {
public:
    std::optional<TextError> Line(int lineNo, const std::vector<std::string>& tokens);
    std::optional<TextError> Finish(std::vector<std::uint8_t>& out);
    std::vector<int> RecordLines() const {
        std::vector<int> lines{headerLine_ != 0 ? headerLine_ : 1};
        for (const PendingRecord& r : records_) lines.push_back(r.line);
        return lines;
    }

private:
    enum class Last { Nothing, Header, Record, Tail };

    std::optional<TextError> Header(const std::vector<std::string>& tokens);
    std::optional<TextError> Record(const std::vector<std::string>& tokens);
    std::optional<TextError> NamedWords(const OpInfo& op, const std::vector<std::string>& tokens, std::size_t first,
                                        PendingRecord& r);
    std::optional<TextError> Data(const std::vector<std::string>& tokens);
    TextError Error(const std::string& message) const { return TextError{line_, message}; }
    std::optional<TextError> Word(const std::string& token, std::uint32_t& out) const;

    int line_ = 0;
    Last last_ = Last::Nothing;
    int headerLine_ = 0;
    std::array<std::uint8_t, kHeaderBytes> header_ = DefaultHeader(0);
    std::array<bool, std::size(kFields)> given_{};
    std::string notice_;
    std::optional<std::uint32_t> headerSize_;
    std::vector<std::uint8_t> headerExtra_;
    std::vector<PendingRecord> records_;
    std::vector<std::uint8_t> tail_;
};

std::optional<TextError> Assembler::Word(const std::string& token, std::uint32_t& out) const {
    switch (ParseWord(token, out)) {
        case Parse::Ok: return std::nullopt;
        case Parse::TooBig: return Error("word " + token + " does not fit 32 bits");
        case Parse::NotANumber: break;
    }
    return Error("'" + token + "' is not a number");
}

std::optional<TextError> Assembler::Line(int lineNo, const std::vector<std::string>& t) {
    line_ = lineNo;
    const std::string& head = t[0];
    if (head == "header") return Header(t);
    if (head == "data") return Data(t);
    if (head == "extra") {
        if (last_ != Last::Header && last_ != Last::Record) return Error("extra needs a record or the header above it");
        if (t.size() < 2) return Error("extra needs words");
        std::vector<std::uint8_t>& to = last_ == Last::Header ? headerExtra_ : records_.back().payload;
        for (std::size_t i = 1; i < t.size(); ++i) {
            std::uint32_t w = 0;
            if (auto e = Word(t[i], w)) return e;
            gen::PutWord(to, std::int32_t(w));
        }
        return std::nullopt;
    }
    if (head == "size") {
        if (last_ != Last::Record)
            return Error(last_ == Last::Header ? "the header's size is header size=N" : "size needs a record above it");
        PendingRecord& r = records_.back();
        if (r.size) return Error("a second size for the record of line " + std::to_string(r.line));
        if (t.size() != 2) return Error("size takes one word");
        std::uint32_t w = 0;
        if (auto e = Word(t[1], w)) return e;
        r.size = w;
        r.sizeLine = line_;
        return std::nullopt;
    }
    if (head == "tail") {
        if (t.size() < 2) return Error("tail needs bytes");
        for (std::size_t i = 1; i < t.size(); ++i) {
            std::uint32_t b = 0;
            if (ParseWord(t[i], b) != Parse::Ok || b > 255) return Error("tail byte '" + t[i] + "' is not 0..255");
            tail_.push_back(std::uint8_t(b));
        }
        last_ = Last::Tail;
        return std::nullopt;
    }
    if (last_ == Last::Tail) return Error("a record after the tail bytes");
    return Record(t);
}

std::optional<TextError> Assembler::Header(const std::vector<std::string>& t) {
    if (headerLine_ != 0) return Error("a second header (the first is on line " + std::to_string(headerLine_) + ")");
    if (!records_.empty()) return Error("the header comes before the records");
    headerLine_ = line_;
    last_ = Last::Header;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const auto eq = t[i].find('=');
        if (eq == std::string::npos) return Error("header fields are name=value, not '" + t[i] + "'");
        const std::string name = t[i].substr(0, eq), value = t[i].substr(eq + 1);
        if (name == "size") {
            std::uint32_t w = 0;
            if (auto e = Word(value, w)) return e;
            headerSize_ = w;
            continue;
        }
        std::size_t f = 0;
        while (f < std::size(kFields) && name != kFields[f].name) ++f;
        if (f == std::size(kFields)) return Error("the header has no field '" + name + "'");
        if (given_[f]) return Error("header field " + name + " given twice");
        given_[f] = true;
        const HeaderField& field = kFields[f];
        if (!field.text) {
            std::uint32_t w = 0;
            if (auto e = Word(value, w)) return e;
            WriteWord(&header_[field.at], w);
            continue;
        }
        std::string bytes;
        if (!ParseString(value, bytes)) return Error(name + " is a quoted string (escapes \\\\ \\\" \\xHH)");
        if (bytes.size() > FieldBytes(field) || (field.at == 4 && bytes.size() != 4))
            return Error(name + " takes " + (field.at == 4 ? "exactly " : "at most ") +
                         std::to_string(FieldBytes(field)) + " bytes, not " + std::to_string(bytes.size()));
        std::fill_n(&header_[field.at], FieldBytes(field), 0);
        std::memcpy(&header_[field.at], bytes.data(), bytes.size());
        if (field.at == kNoticeAt) notice_ = bytes;
    }
    return std::nullopt;
}

std::optional<TextError> Assembler::Record(const std::vector<std::string>& t) {
    PendingRecord r;
    r.line = line_;
    std::size_t at = 0;
    std::uint32_t skip = 0;
    if (t[0] == "skip") {
        skip = 1;
        at = 1;
    } else if (t[0].rfind("skip=", 0) == 0) {
        if (auto e = Word(t[0].substr(5), skip)) return e;
        at = 1;
    }
    if (at >= t.size()) return Error("skip needs a record");
    const std::string& name = t[at];
    if (name == "record") {
        if (at != 0) return Error("a bare record has no skip flag to set");
        if (t.size() > 1) return Error("record takes no words (its payload comes from extra and data lines)");
    } else if (name.rfind("op:", 0) == 0) {
        std::uint32_t opcode = 0;
        if (auto e = Word(name.substr(3), opcode)) return e;
        gen::PutWord(r.payload, std::int32_t(opcode));
        gen::PutWord(r.payload, std::int32_t(skip));
        for (std::size_t i = at + 1; i < t.size(); ++i) {
            if (t[i].find('=') != std::string::npos) return Error(name + " takes plain words, not '" + t[i] + "'");
            std::uint32_t w = 0;
            if (auto e = Word(t[i], w)) return e;
            gen::PutWord(r.payload, std::int32_t(w));
        }
    } else if (const OpInfo* op = gen::FindOpInfo(name)) {
        r.op = op;
        gen::PutWord(r.payload, op->opcode);
        gen::PutWord(r.payload, std::int32_t(skip));
        if (auto e = NamedWords(*op, t, at + 1, r)) return e;
    } else {
        return Error("unknown operator '" + name + "'");
    }
    records_.push_back(std::move(r));
    last_ = Last::Record;
    return std::nullopt;
}

// The operator's words, positional or name=value, each given once and none missing.
std::optional<TextError> Assembler::NamedWords(const OpInfo& op, const std::vector<std::string>& t, std::size_t first,
                                               PendingRecord& r) {
    auto wordList = [&op] {
        std::string s;
        for (std::size_t i = 0; i < op.wordCount; ++i) s += std::string(i ? " " : "") + op.words[i].name;
        return s;
    };
    std::vector<std::optional<std::uint32_t>> words(op.wordCount);
    std::size_t next = 0;
    for (std::size_t i = first; i < t.size(); ++i) {
        std::size_t slot = next;
        std::string value = t[i];
        if (const auto eq = t[i].find('='); eq != std::string::npos) {
            const std::size_t index = gen::FindWord(op, std::string_view(t[i]).substr(0, eq));
            if (index == 0)
                return Error(std::string(op.name) + " has no word '" + t[i].substr(0, eq) +
                             "' (its words: " + wordList() + ")");
            slot = index - 2;
            value = t[i].substr(eq + 1);
        } else if (slot >= op.wordCount) {
            return Error(
                "too many words: " + std::string(op.name) + " takes " +
                (op.wordCount == 0 ? std::string("none") : std::to_string(op.wordCount) + " (" + wordList() + ")"));
        }
        if (words[slot]) return Error("word " + std::string(op.words[slot].name) + " given twice");
        std::uint32_t w = 0;
        if (auto e = Word(value, w)) return e;
        words[slot] = w;
        next = slot + 1;
    }
    std::string missing;
    for (std::size_t i = 0; i < op.wordCount; ++i)
        if (!words[i]) missing += std::string(missing.empty() ? "" : " ") + op.words[i].name;
    if (!missing.empty())
        return Error("too few words: " + std::string(op.name) + " takes " + std::to_string(op.wordCount) + " (" +
                     wordList() + "), missing " + missing);
    for (const auto& w : words) gen::PutWord(r.payload, std::int32_t(*w));
    return std::nullopt;
}

std::optional<TextError> Assembler::Data(const std::vector<std::string>& t) {
    if (last_ != Last::Record)
        return Error(last_ == Last::Header ? "the header takes extra words, not data" : "data needs a record above it");
    PendingRecord& r = records_.back();
    if (t.size() < 2) return Error("data needs bytes");
    if (r.op != nullptr && r.op->data.name == nullptr)
        return Error(std::string(r.op->name) + " carries no data (extra adds words to a record)");
    if (r.op != nullptr && !r.hasData) {
        // The data must start where the operator will look for it.
        const std::size_t placing = r.op->data.offsetWord;
        const auto o = std::int32_t(ReadWord(&r.payload[4 * placing]));
        const std::string word = r.op->words[placing - 2].name;
        if (o < 0)
            return Error(std::string(r.op->name) + ": " + word + " " + std::to_string(o) + " places its " +
                         r.op->data.name + " before the record");
        const std::size_t expected = 4 * (placing + 1) + std::size_t(o & ~std::int32_t(3));
        if (expected != r.payload.size())
            return Error(std::string(r.op->name) + ": " + word + "=" + std::to_string(o) + " places the " +
                         r.op->data.name + " at payload byte " + std::to_string(expected) +
                         ", the data lines start at byte " + std::to_string(r.payload.size()));
    }
    for (std::size_t i = 1; i < t.size(); ++i) {
        std::uint32_t b = 0;
        if (ParseWord(t[i], b) != Parse::Ok || b > 255) return Error("data byte '" + t[i] + "' is not 0..255");
        r.payload.push_back(std::uint8_t(b));
    }
    r.hasData = true;
    return std::nullopt;
}

std::optional<TextError> Assembler::Finish(std::vector<std::uint8_t>& out) {
    // The header: its fields, cut to a short size or followed by its extra words.
    WriteWord(&header_[12], given_[kCountField] ? ReadWord(&header_[12]) : std::uint32_t(records_.size()));
    std::vector<std::uint8_t> header(header_.begin(), header_.end());
    header.insert(header.end(), headerExtra_.begin(), headerExtra_.end());
    std::uint32_t sizeWord = std::uint32_t(header.size());
    if (headerSize_) {
        line_ = headerLine_;
        sizeWord = *headerSize_;
        const std::size_t step = sizeWord & ~3u;
        if (step < kHeaderMinBytes) return Error("header size " + std::to_string(sizeWord) + " is below 16");
        if (step < kHeaderBytes) {
            if (!headerExtra_.empty())
                return Error("a header of " + std::to_string(step) + " bytes has no room for extra words");
            for (std::size_t f = 0; f < std::size(kFields); ++f) {
                const bool cut = kFields[f].at == kNoticeAt ? notice_.size() > step - std::min(step, kNoticeAt)
                                                            : kFields[f].at + 4 > step;
                if (given_[f] && cut)
                    return Error(std::string(kFields[f].name) + " lies beyond the header's " + std::to_string(step) +
                                 " bytes");
            }
            header.resize(step);
        } else if (step != header.size()) {
            return Error("header size " + std::to_string(sizeWord) + " does not match its " +
                         std::to_string(header.size()) + " bytes");
        }
    }
    WriteWord(&header[0], sizeWord);
    out = std::move(header);

    for (PendingRecord& r : records_) {
        line_ = r.line;
        if (r.op != nullptr && r.op->data.name != nullptr && !r.hasData)
            return Error(std::string(r.op->name) + " carries its " + r.op->data.name +
                         " in data lines after the record");
        r.payload.resize((r.payload.size() + 3) & ~std::size_t(3), 0);
        const std::size_t bytes = 4 + r.payload.size();
        if (bytes > 0xFFFFFFFCu) return Error("the record is larger than a size word can say");
        std::uint32_t sizeWord = std::uint32_t(bytes);
        if (r.size) {
            line_ = r.sizeLine;
            if ((*r.size & ~3u) != bytes)
                return Error("size " + std::to_string(*r.size) + " does not match the record's " +
                             std::to_string(bytes) + " bytes");
            sizeWord = *r.size;
        }
        const std::size_t at = out.size();
        out.resize(at + 4);
        WriteWord(&out[at], sizeWord);
        out.insert(out.end(), r.payload.begin(), r.payload.end());
    }
    out.insert(out.end(), tail_.begin(), tail_.end());
    return std::nullopt;
}

// ---- [SECTION] disassembler ----

class Writer {
public:
    void Line(const std::string& s) { text_ += s + "\n"; }
    // `count` values, `perLine` to a line, each line led by the keyword.
    template <class Format>
    void Lines(const char* keyword, std::size_t count, std::size_t perLine, Format format) {
        for (std::size_t i = 0; i < count; i += perLine) {
            std::string s = keyword;
            for (std::size_t j = i; j < count && j < i + perLine; ++j) s += " " + format(j);
            Line(s);
        }
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

std::string Signed(std::uint32_t w) { return std::to_string(std::int32_t(w)); }

// A word as its domain reads it: unsigned for a word the operator reads unsigned.
std::string WordText(std::uint32_t w, const gen::WordDomain& d) {
    return d.hi > INT32_MAX ? std::to_string(w) : Signed(w);
}

constexpr std::size_t kWordsPerLine = 16;

// One record of `step` bytes, size word included; its data in lines of `dataPerLine` bytes.
void WriteRecord(Writer& out, const std::uint8_t* record, std::size_t step, std::size_t dataPerLine) {
    const std::uint8_t* payload = record + 4;
    const std::size_t bytes = step - 4;
    auto word = [payload](std::size_t i) { return ReadWord(payload + 4 * i); };
    std::size_t done = 0;  // payload bytes written so far
    if (bytes < 8) {
        out.Line("record");
    } else {
        const std::uint32_t skip = word(1);
        const std::string skipText = skip == 0 ? "" : skip == 1 ? "skip " : "skip=" + Signed(skip) + " ";
        const OpInfo* op = gen::FindOpInfo(std::int32_t(word(0)));
        const std::size_t wordsEnd = op != nullptr ? 4 * (2 + op->wordCount) : 0;
        // Where the layout places the carried data: inside the record, after the words.
        std::size_t dataAt = 0;
        if (op != nullptr && op->data.name != nullptr && wordsEnd <= bytes) {
            const auto o = std::int32_t(word(op->data.offsetWord));
            const std::size_t start = 4 * (op->data.offsetWord + 1) + std::size_t(o & ~std::int32_t(3));
            if (o >= 0 && start >= wordsEnd && start < bytes) dataAt = start;
        }
        if (op != nullptr && wordsEnd <= bytes && (op->data.name == nullptr || dataAt != 0)) {
            std::string s = skipText + op->name;
            for (std::size_t i = 0; i < op->wordCount; ++i)
                s += std::string(" ") + op->words[i].name + "=" + WordText(word(i + 2), op->words[i].domain);
            out.Line(s);
            done = wordsEnd;
            if (dataAt != 0) {
                out.Lines("extra", (dataAt - done) / 4, kWordsPerLine,
                          [&](std::size_t j) { return Signed(word(done / 4 + j)); });
                out.Lines("data", bytes - dataAt, dataPerLine,
                          [&](std::size_t j) { return std::to_string(payload[dataAt + j]); });
                done = bytes;
            }
        } else {
            // The raw form: no operator of this opcode, or a record too short for its layout.
            const std::size_t words = std::min(bytes / 4, 2 + kWordsPerLine);
            std::string s = skipText + "op:" + Signed(word(0));
            for (std::size_t i = 2; i < words; ++i) s += " " + Signed(word(i));
            out.Line(s + (op != nullptr ? "  # " + std::string(op->name) + " without all its words or its data"
                                        : "  # no operator: passed over"));
            done = 4 * words;
        }
    }
    out.Lines("extra", (bytes - done) / 4, kWordsPerLine, [&](std::size_t j) { return Signed(word(done / 4 + j)); });
    if (ReadWord(record) != step) out.Line("size " + std::to_string(ReadWord(record)));
}

std::string JsonString(const char* s) {
    std::string out = "\"";
    for (; *s != '\0'; ++s) {
        if (*s == '"' || *s == '\\') out += '\\';
        out += *s;
    }
    return out + "\"";
}

}  // namespace

Assembled AssembleProgram(std::string_view text) {
    Assembled result;
    Assembler as;
    std::vector<std::string> tokens;
    int lineNo = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++lineNo;
        if (!Tokenize(text.substr(at, end - at), tokens)) {
            result.error = TextError{lineNo, "a string without its closing quote"};
            return result;
        }
        if (!tokens.empty())
            if (auto e = as.Line(lineNo, tokens)) {
                result.error = e;
                return result;
            }
        at = end + 1;
    }
    if (auto e = as.Finish(result.bytes)) {
        result.bytes.clear();
        result.error = e;
    } else {
        result.recordLines = as.RecordLines();
    }
    return result;
}

Disassembled DisassembleProgram(const std::uint8_t* p, std::size_t size) {
    Disassembled result;
    if (size < kHeaderMinBytes) {
        result.error = "header is " + std::to_string(size) + " bytes, shorter than its 16-byte fields";
        return result;
    }
    const std::size_t headerStep = ReadWord(p) & ~3u;
    if (headerStep < kHeaderMinBytes || headerStep > size) {
        result.error = "header size " + std::to_string(ReadWord(p)) + " does not fit the " + std::to_string(size) +
                       "-byte program";
        return result;
    }
    // The counted records as the driver frames them; whatever follows is tail bytes.
    std::vector<std::pair<std::size_t, std::size_t>> records;  // start, step
    std::size_t at = headerStep;
    for (std::uint32_t i = 0, count = ReadWord(p + 12); i < count && at + 4 <= size; ++i) {
        const std::size_t step = ReadWord(p + at) & ~3u;
        if (step < 4 || step > size - at) break;
        records.emplace_back(at, step);
        at += step;
    }

    // Header fields that differ from the usual ones.
    const auto usual = DefaultHeader(std::uint32_t(records.size()));
    std::string header;
    const std::uint32_t sizeWord = ReadWord(p);
    if (sizeWord != headerStep || headerStep < kHeaderBytes) header += " size=" + std::to_string(sizeWord);
    for (const HeaderField& f : kFields) {
        const std::size_t present = f.at >= headerStep ? 0 : std::min(FieldBytes(f), headerStep - f.at);
        if (present < (f.text ? 1 : 4) || std::memcmp(p + f.at, &usual[f.at], present) == 0) continue;
        if (!f.text) {
            header += std::string(" ") + f.name + "=" + std::to_string(ReadWord(p + f.at));
        } else {
            std::size_t n = present;
            while (f.at == kNoticeAt && n > 0 && p[f.at + n - 1] == 0) --n;
            header += std::string(" ") + f.name + "=" + QuoteString(p + f.at, n);
        }
    }
    Writer out;
    if (!header.empty() || headerStep > kHeaderBytes) out.Line("header" + header);
    if (headerStep > kHeaderBytes)
        out.Lines("extra", (headerStep - kHeaderBytes) / 4, kWordsPerLine,
                  [&](std::size_t j) { return Signed(ReadWord(p + kHeaderBytes + 4 * j)); });

    // Data lines of one image row when the header gives a canvas width.
    const std::uint32_t width = headerStep >= 20 ? ReadWord(p + 16) : 0;
    const std::size_t dataPerLine = width >= 1 && width <= 1024 ? 4 * width : 64;
    for (const auto& [start, step] : records) WriteRecord(out, p + start, step, dataPerLine);
    out.Lines("tail", size - at, 32, [&](std::size_t j) { return std::to_string(p[at + j]); });
    result.text = out.Take();
    return result;
}

std::string OperatorCatalogueJson() {
    std::string j = R"({"keywords":["header","skip","op:","record","extra","data","size","tail"],"header":[)";
    j += R"({"name":"size","default":"92"})";
    const auto usual = DefaultHeader(0);
    for (const HeaderField& f : kFields) {
        std::string value = f.text ? std::string(reinterpret_cast<const char*>(&usual[f.at]),
                                                 f.at == kNoticeAt ? sizeof kDefaultNotice - 1 : 4)
                                   : std::to_string(ReadWord(&usual[f.at]));
        if (f.at == 12) value = "the number of records";
        j += std::string(R"(,{"name":")") + f.name + R"(","default":)" + JsonString(value.c_str()) + "}";
    }
    j += R"(],"operators":[)";
    for (const OpInfo& op : gen::kOpInfo) {
        if (op.opcode > 1) j += ",";
        j += R"({"opcode":)" + std::to_string(op.opcode) + R"(,"name":)" + JsonString(op.name) + R"(,"routine":)" +
             JsonString(op.routine) + R"(,"words":[)";
        for (std::size_t i = 0; i < op.wordCount; ++i) {
            const gen::ParamWord& w = op.words[i];
            j += std::string(i ? "," : "") + R"({"name":)" + JsonString(w.name) + R"(,"domain":)" +
                 JsonString(gen::DomainText(w.domain).c_str()) + R"(,"min":)" + std::to_string(w.domain.lo) +
                 R"(,"max":)" + std::to_string(w.domain.hi) + "}";
        }
        j += R"(],"data":)";
        j += op.data.name == nullptr ? std::string("null")
                                     : R"({"name":)" + JsonString(op.data.name) + R"(,"offsetWord":)" +
                                           JsonString(op.words[op.data.offsetWord - 2].name) + "}";
        j += "}";
    }
    return j + "]}";
}

}  // namespace orvane::text
