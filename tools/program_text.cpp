// The text form of generator programs: the assembler (text to bytes, checked against the operator
// list's word layouts) and the disassembler (bytes to text that assembles to the same bytes).
// Touches nothing outside its arguments.
#include "tools/program_text.h"

#include <array>
#include <charconv>
#include <climits>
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

// The tokens of one line, read one at a time: blanks split them, a "..." string (with \" inside)
// stays in its token, a '#' outside a string ends the line. Tokens are views into the line, so a
// data line of millions of bytes costs no more memory than the bytes it adds.
class Tokens {
public:
    explicit Tokens(std::string_view line) : line_(line) { SkipBlanks(); }
    bool AtEnd() const { return at_ == line_.size(); }
    // The next token; "" at the end of the line.
    std::string_view Next() {
        const std::size_t start = at_;
        bool inString = false;
        for (; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (inString) {
                if (c == '\\' && at_ + 1 < line_.size())
                    ++at_;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '#') break;
            if (c == '"') inString = true;
        }
        unclosed_ = unclosed_ || inString;
        const std::string_view token = line_.substr(start, at_ - start);
        SkipBlanks();
        return token;
    }
    // False for a line with a string that does not end.
    bool StringsEnd() const {
        Tokens rest = *this;
        while (!rest.AtEnd()) rest.Next();
        return !rest.unclosed_;
    }

private:
    void SkipBlanks() {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
        if (at_ < line_.size() && line_[at_] == '#') at_ = line_.size();
    }

    std::string_view line_;
    std::size_t at_ = 0;
    bool unclosed_ = false;
};

// One byte as the text shows it: printable ASCII as it is, any other byte as \xHH.
void AppendEscaped(std::string& out, std::uint8_t c) {
    static const char kHex[] = "0123456789abcdef";
    if (c >= 0x20 && c < 0x7f) {
        out += char(c);
        return;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// User text as a message quotes it: one line of at most 60 characters, whatever the text holds (a
// token may be megabytes long or hold NULs and line ends), a cut marked with "...".
std::string Shown(std::string_view token) {
    constexpr std::size_t kMost = 60;
    std::string out;
    std::size_t cut = 0;  // where "..." goes when the token does not fit
    for (const char c : token) {
        if (out.size() + 3 <= kMost) cut = out.size();
        AppendEscaped(out, std::uint8_t(c));
        if (out.size() > kMost) {
            out.resize(cut);
            return out + "...";
        }
    }
    return out;
}
std::string Quoted(std::string_view token) { return "'" + Shown(token) + "'"; }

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
    out.reserve(s.size() - 2);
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
    std::string out = "\"";
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '"' || bytes[i] == '\\') out += '\\';
        AppendEscaped(out, bytes[i]);
    }
    return out + "\"";
}

// ---- [SECTION] assembler ----

// Bytes go out as the lines come: the header before the first record, each record's payload as
// its lines add to it, its size word when the next record (or the end) closes it. So a text takes
// memory in proportion to its program, however many records or words it holds.
class Assembler {
public:
    Assembler() {
        const auto header = DefaultHeader(0);
        out_.assign(header.begin(), header.end());
    }
    std::optional<TextError> Line(int lineNo, Tokens& tokens);
    // The program and its record lines into `result`, or the first fault found at the end.
    std::optional<TextError> Finish(Assembled& result);

private:
    enum class Last { Nothing, Header, Record, Tail };
    // The last record, the one extra, data and size lines add to.
    struct OpenRecord {
        int line = 0;
        const OpInfo* op = nullptr;  // the named form's operator; nullptr for op:N and record
        std::size_t at = 0;          // where its size word is in out_
        bool hasData = false;
        std::optional<std::uint32_t> size;
        int sizeLine = 0;
    };

    std::optional<TextError> Header(Tokens& t);
    std::optional<TextError> Record(std::string_view head, Tokens& t);
    std::optional<TextError> NamedWords(const OpInfo& op, Tokens& t);
    std::optional<TextError> Data(Tokens& t);
    std::optional<TextError> CloseHeader();
    std::optional<TextError> CloseRecord();
    TextError Error(const std::string& message) const { return TextError{line_, message}; }
    std::optional<TextError> Word(std::string_view token, std::uint32_t& out) const;
    std::optional<TextError> Bytes(const char* what, Tokens& t, std::vector<std::uint8_t>& to) const;
    std::size_t RecordCount() const { return recordLines_.size() - 1; }

    int line_ = 0;
    Last last_ = Last::Nothing;
    int headerLine_ = 0;
    std::array<bool, std::size(kFields)> given_{};
    std::size_t noticeBytes_ = 0;
    std::optional<std::uint32_t> headerSize_;
    bool headerClosed_ = false;
    std::vector<std::uint8_t> out_;  // the header (its fields, then its extra words) and the records so far
    std::optional<OpenRecord> record_;
    std::vector<int> recordLines_{0};  // [0] the header's line, set at the end
    std::vector<std::uint8_t> tail_;
};

std::optional<TextError> Assembler::Word(std::string_view token, std::uint32_t& out) const {
    switch (ParseWord(token, out)) {
        case Parse::Ok: return std::nullopt;
        case Parse::TooBig: return Error("word " + Shown(token) + " does not fit 32 bits");
        case Parse::NotANumber: break;
    }
    return Error(Quoted(token) + " is not a number");
}

// The rest of a data or tail line: bytes, 0..255 each.
std::optional<TextError> Assembler::Bytes(const char* what, Tokens& t, std::vector<std::uint8_t>& to) const {
    while (!t.AtEnd()) {
        const std::string_view token = t.Next();
        std::uint32_t b = 0;
        if (ParseWord(token, b) != Parse::Ok || b > 255)
            return Error(std::string(what) + " byte " + Quoted(token) + " is not 0..255");
        to.push_back(std::uint8_t(b));
    }
    return std::nullopt;
}

std::optional<TextError> Assembler::Line(int lineNo, Tokens& t) {
    line_ = lineNo;
    const std::string_view head = t.Next();
    if (head == "header") return Header(t);
    if (head == "data") return Data(t);
    if (head == "extra") {
        if (last_ != Last::Header && last_ != Last::Record) return Error("extra needs a record or the header above it");
        if (t.AtEnd()) return Error("extra needs words");
        while (!t.AtEnd()) {
            std::uint32_t w = 0;
            if (auto e = Word(t.Next(), w)) return e;
            gen::PutWord(out_, std::int32_t(w));  // the header's while no record has begun
        }
        return std::nullopt;
    }
    if (head == "size") {
        if (last_ != Last::Record)
            return Error(last_ == Last::Header ? "the header's size is header size=N" : "size needs a record above it");
        if (record_->size) return Error("a second size for the record of line " + std::to_string(record_->line));
        const std::string_view value = t.Next();
        if (value.empty() || !t.AtEnd()) return Error("size takes one word");
        std::uint32_t w = 0;
        if (auto e = Word(value, w)) return e;
        record_->size = w;
        record_->sizeLine = line_;
        return std::nullopt;
    }
    if (head == "tail") {
        if (auto e = CloseRecord()) return e;
        if (t.AtEnd()) return Error("tail needs bytes");
        if (auto e = Bytes("tail", t, tail_)) return e;
        last_ = Last::Tail;
        return std::nullopt;
    }
    if (last_ == Last::Tail) return Error("a record after the tail bytes");
    return Record(head, t);
}

std::optional<TextError> Assembler::Header(Tokens& t) {
    if (headerLine_ != 0) return Error("a second header (the first is on line " + std::to_string(headerLine_) + ")");
    if (RecordCount() != 0) return Error("the header comes before the records");
    headerLine_ = line_;
    last_ = Last::Header;
    while (!t.AtEnd()) {
        const std::string_view token = t.Next();
        const auto eq = token.find('=');
        if (eq == std::string_view::npos) return Error("header fields are name=value, not " + Quoted(token));
        const std::string_view name = token.substr(0, eq), value = token.substr(eq + 1);
        if (name == "size") {
            std::uint32_t w = 0;
            if (auto e = Word(value, w)) return e;
            headerSize_ = w;
            continue;
        }
        std::size_t f = 0;
        while (f < std::size(kFields) && name != kFields[f].name) ++f;
        if (f == std::size(kFields)) return Error("the header has no field " + Quoted(name));
        const HeaderField& field = kFields[f];
        if (given_[f]) return Error(std::string("header field ") + field.name + " given twice");
        given_[f] = true;
        if (!field.text) {
            std::uint32_t w = 0;
            if (auto e = Word(value, w)) return e;
            WriteWord(&out_[field.at], w);
            continue;
        }
        std::string bytes;
        if (!ParseString(value, bytes))
            return Error(std::string(field.name) + " is a quoted string (escapes \\\\ \\\" \\xHH)");
        if (bytes.size() > FieldBytes(field) || (field.at == 4 && bytes.size() != 4))
            return Error(std::string(field.name) + " takes " + (field.at == 4 ? "exactly " : "at most ") +
                         std::to_string(FieldBytes(field)) + " bytes, not " + std::to_string(bytes.size()));
        std::fill_n(&out_[field.at], FieldBytes(field), 0);
        std::memcpy(&out_[field.at], bytes.data(), bytes.size());
        if (field.at == kNoticeAt) noticeBytes_ = bytes.size();
    }
    return std::nullopt;
}

// The header's size: cut to a short one, or matching its extra words.
std::optional<TextError> Assembler::CloseHeader() {
    headerClosed_ = true;
    std::uint32_t sizeWord = std::uint32_t(out_.size());
    if (headerSize_) {
        auto error = [this](const std::string& message) { return TextError{headerLine_, message}; };
        sizeWord = *headerSize_;
        const std::size_t step = sizeWord & ~3u;
        if (step < kHeaderMinBytes) return error("header size " + std::to_string(sizeWord) + " is below 16");
        if (step < kHeaderBytes) {
            if (out_.size() != kHeaderBytes)
                return error("a header of " + std::to_string(step) + " bytes has no room for extra words");
            for (std::size_t f = 0; f < std::size(kFields); ++f) {
                const bool cut = kFields[f].at == kNoticeAt ? noticeBytes_ > step - std::min(step, kNoticeAt)
                                                            : kFields[f].at + 4 > step;
                if (given_[f] && cut)
                    return error(std::string(kFields[f].name) + " lies beyond the header's " + std::to_string(step) +
                                 " bytes");
            }
            out_.resize(step);
        } else if (step != out_.size()) {
            return error("header size " + std::to_string(sizeWord) + " does not match its " +
                         std::to_string(out_.size()) + " bytes");
        }
    }
    WriteWord(&out_[0], sizeWord);
    return std::nullopt;
}

// The open record's padding and size word, once no more lines can add to it.
std::optional<TextError> Assembler::CloseRecord() {
    if (!record_) return std::nullopt;
    const OpenRecord r = *record_;
    record_.reset();
    if (r.op != nullptr && r.op->data.name != nullptr && !r.hasData)
        return TextError{r.line, std::string(r.op->name) + " carries its " + r.op->data.name +
                                     " in data lines after the record"};
    out_.resize(r.at + ((out_.size() - r.at + 3) & ~std::size_t(3)), 0);
    const std::size_t bytes = out_.size() - r.at;
    if (bytes > 0xFFFFFFFCu) return TextError{r.line, "the record is larger than a size word can say"};
    std::uint32_t sizeWord = std::uint32_t(bytes);
    if (r.size) {
        if ((*r.size & ~3u) != bytes)
            return TextError{r.sizeLine, "size " + std::to_string(*r.size) + " does not match the record's " +
                                             std::to_string(bytes) + " bytes"};
        sizeWord = *r.size;
    }
    WriteWord(&out_[r.at], sizeWord);
    return std::nullopt;
}

std::optional<TextError> Assembler::Record(std::string_view head, Tokens& t) {
    // The record above is complete: its faults come first, in the order of the text.
    if (auto e = CloseRecord()) return e;
    if (!headerClosed_)
        if (auto e = CloseHeader()) return e;
    std::string_view name = head;
    std::uint32_t skip = 0;
    if (head == "skip") {
        skip = 1;
        name = t.Next();
    } else if (head.substr(0, 5) == "skip=") {
        if (auto e = Word(head.substr(5), skip)) return e;
        name = t.Next();
    }
    if (name.empty()) return Error("skip needs a record");
    OpenRecord r;
    r.line = line_;
    r.at = out_.size();
    out_.resize(r.at + 4);  // the size word, written when the record closes
    if (name == "record") {
        if (name != head) return Error("a bare record has no skip flag to set");
        if (!t.AtEnd()) return Error("record takes no words (its payload comes from extra and data lines)");
    } else if (name.substr(0, 3) == "op:") {
        std::uint32_t opcode = 0;
        if (auto e = Word(name.substr(3), opcode)) return e;
        gen::PutWord(out_, std::int32_t(opcode));
        gen::PutWord(out_, std::int32_t(skip));
        while (!t.AtEnd()) {
            const std::string_view token = t.Next();
            if (token.find('=') != std::string_view::npos)
                return Error(Shown(name) + " takes plain words, not " + Quoted(token));
            std::uint32_t w = 0;
            if (auto e = Word(token, w)) return e;
            gen::PutWord(out_, std::int32_t(w));
        }
    } else if (const OpInfo* op = gen::FindOpInfo(name)) {
        r.op = op;
        gen::PutWord(out_, op->opcode);
        gen::PutWord(out_, std::int32_t(skip));
        if (auto e = NamedWords(*op, t)) return e;
    } else {
        return Error("unknown operator " + Quoted(name));
    }
    record_ = r;
    recordLines_.push_back(line_);
    last_ = Last::Record;
    return std::nullopt;
}

// The operator's words, positional or name=value, each given once and none missing.
std::optional<TextError> Assembler::NamedWords(const OpInfo& op, Tokens& t) {
    auto wordList = [&op] {
        std::string s;
        for (std::size_t i = 0; i < op.wordCount; ++i) s += std::string(i ? " " : "") + op.words[i].name;
        return s;
    };
    std::vector<std::optional<std::uint32_t>> words(op.wordCount);
    std::size_t next = 0;
    while (!t.AtEnd()) {
        std::size_t slot = next;
        std::string_view value = t.Next();
        if (const auto eq = value.find('='); eq != std::string_view::npos) {
            const std::size_t index = gen::FindWord(op, value.substr(0, eq));
            if (index == 0)
                return Error(std::string(op.name) + " has no word " + Quoted(value.substr(0, eq)) +
                             " (its words: " + wordList() + ")");
            slot = index - 2;
            value.remove_prefix(eq + 1);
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
    for (const auto& w : words) gen::PutWord(out_, std::int32_t(*w));
    return std::nullopt;
}

std::optional<TextError> Assembler::Data(Tokens& t) {
    if (last_ != Last::Record)
        return Error(last_ == Last::Header ? "the header takes extra words, not data" : "data needs a record above it");
    OpenRecord& r = *record_;
    if (t.AtEnd()) return Error("data needs bytes");
    if (r.op != nullptr && r.op->data.name == nullptr)
        return Error(std::string(r.op->name) + " carries no data (extra adds words to a record)");
    if (r.op != nullptr && !r.hasData) {
        // The data must start where the operator will look for it.
        const std::size_t placing = r.op->data.offsetWord;
        const auto o = std::int32_t(ReadWord(&out_[r.at + 4 * (placing + 1)]));
        const std::string word = r.op->words[placing - 2].name;
        const std::size_t payload = out_.size() - r.at - 4;
        if (o < 0)
            return Error(std::string(r.op->name) + ": " + word + " " + std::to_string(o) + " places its " +
                         r.op->data.name + " before the record");
        const std::size_t expected = 4 * (placing + 1) + std::size_t(o & ~std::int32_t(3));
        if (expected != payload)
            return Error(std::string(r.op->name) + ": " + word + "=" + std::to_string(o) + " places the " +
                         r.op->data.name + " at payload byte " + std::to_string(expected) +
                         ", the data lines start at byte " + std::to_string(payload));
    }
    if (auto e = Bytes("data", t, out_)) return e;
    r.hasData = true;
    return std::nullopt;
}

std::optional<TextError> Assembler::Finish(Assembled& result) {
    if (!headerClosed_)
        if (auto e = CloseHeader()) return e;
    if (auto e = CloseRecord()) return e;
    if (!given_[kCountField]) WriteWord(&out_[12], std::uint32_t(RecordCount()));
    out_.insert(out_.end(), tail_.begin(), tail_.end());
    recordLines_[0] = headerLine_ != 0 ? headerLine_ : 1;
    result.bytes = std::move(out_);
    result.recordLines = std::move(recordLines_);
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
    // A UTF-8 byte-order mark (editors on Windows write one) is no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Assembled result;
    Assembler as;
    int lineNo = 0;
    for (std::size_t at = 0; at <= text.size();) {
        // A line ends at LF, CR LF or a lone CR.
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (lineNo == INT_MAX) {  // only a text of 2 GiB of line ends gets here
            result.error = TextError{lineNo, "more lines than a line number can count"};
            return result;
        }
        ++lineNo;
        Tokens tokens(text.substr(at, end - at));
        if (!tokens.StringsEnd()) {
            result.error = TextError{lineNo, "a string without its closing quote"};
            return result;
        }
        if (!tokens.AtEnd())
            if (auto e = as.Line(lineNo, tokens)) {
                result.error = e;
                return result;
            }
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (auto e = as.Finish(result)) result.error = e;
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
