// The program driver: RunGenerator walks the header and its operator records, ExecuteOp
// dispatches one record through the opcode table, PatchProgram writes the scene's seed and
// Fullness into the first record. ValidateProgram checks a program's framing.
#include "generator/program.h"

#include <cstring>

#include "generator/generator.h"
#include "generator/ops/op_info.h"
#include "generator/ops/ops.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

std::uint32_t ReadWord(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void WriteWord(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// A record's length as the driver steps over it: its size word with the two low bits cleared.
std::size_t StepOf(const std::uint8_t* record) { return ReadWord(record) & ~std::uint32_t(3); }

// Byte offset and length of the first operator record as the driver finds it, or {0, 0}.
struct RecordSpan {
    std::size_t at = 0;
    std::size_t step = 0;
};
RecordSpan FirstRecord(const std::uint8_t* program, std::size_t size) {
    if (program == nullptr || size < kHeaderMinBytes || ReadWord(program + 12) == 0) return {};
    const std::size_t at = StepOf(program);
    if (at + 4 > size) return {};
    const std::size_t step = StepOf(program + at);
    if (step < 4 || step > size - at) return {};
    return {at, step};
}

}  // namespace

void ExecuteOp(Generator& g, const OpArgs& args) {
    g.CurrentOpcode = args.Word(0);
    g.CurrentSkip = args.Word(1);
    g.DrawTarget = g.canvas.LayerBuffer.get();
    const OpEntry* op = FindOp(g.CurrentOpcode);
    if (op == nullptr || g.CurrentSkip != 0) return;
    op->run(g, args);
}

void RunGenerator(Generator& g, std::uint8_t* program, std::size_t size, const ProgramPatch* patch) {
    if (program != nullptr && size >= kHeaderMinBytes) {
        const std::uint32_t count = ReadWord(program + 12);
        std::size_t at = StepOf(program);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (g.CancelRun != nullptr && g.CancelRun->load(std::memory_order_relaxed)) return;
            // A record must hold its size word and lie inside the program; the driver stops at
            // the first that does not rather than read beyond the program.
            if (at + 4 > size) break;
            const std::size_t step = StepOf(program + at);
            if (step < 4 || step > size - at) break;
            std::uint8_t* record = program + at;
            if (i == 0 && patch != nullptr) PatchProgram(program, size, *patch);
            OpArgs args;
            args.data = record + 4;
            args.recordBytes = step - 4;
            args.availableBytes = size - at - 4;
            ExecuteOp(g, args);
            at += step;
        }
    }
    // Every pixel's alpha ends at 64, whatever the operators wrote there.
    std::uint8_t* image = g.canvas.ImageBuffer.get();
    if (image == nullptr) return;
    // A pixel at a time as a 32-bit word (alpha is its top byte), which compilers vectorise.
    const Canvas& c = g.canvas;
    ForRows(g.Threads, c.Height, c.Width, [image, &c](std::int32_t first, std::int32_t end) {
        for (std::int32_t i = first * c.Stride; i < end * c.Stride; i += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, image + i, 4);
            pixel = (pixel & 0x00FFFFFFu) | 0x40000000u;
            std::memcpy(image + i, &pixel, 4);
        }
    });
}

void PatchProgram(std::uint8_t* program, std::size_t size, const ProgramPatch& patch) {
    // The first operator record must hold payload words 2 to 5 (record bytes 12 to 27), so that
    // the patch never writes into the record after it.
    const RecordSpan first = FirstRecord(program, size);
    if (first.step < kPatchedRecordMinBytes) return;
    std::uint8_t* record = program + first.at;
    const auto fullness = std::uint32_t(patch.fullness) + 5u;  // wraps, never overflows
    WriteWord(record + 12, patch.tick);
    WriteWord(record + 20, fullness);
    WriteWord(record + 24, fullness);
}

std::size_t FirstRecordSeedWord(const std::uint8_t* program, std::size_t size) {
    const RecordSpan first = FirstRecord(program, size);
    if (first.step < 8) return 0;
    const OpInfo* info = FindOpInfo(std::int32_t(ReadWord(program + first.at + 4)));
    const std::size_t word = info != nullptr ? FindWord(*info, "seed") : 0;
    // The word lies at record byte 4 + 4 * word and must lie inside the record.
    return word != 0 && 8 + 4 * word <= first.step ? word : 0;
}

bool PatchSeed(std::uint8_t* program, std::size_t size, std::uint32_t tick) {
    const std::size_t word = FirstRecordSeedWord(program, size);
    if (word == 0) return false;
    WriteWord(program + FirstRecord(program, size).at + 4 + 4 * word, tick);
    return true;
}

Work RecordWork(const OpArgs& args, std::int32_t width, std::int32_t height) {
    const OpEntry* op = FindOp(args.Word(0));
    if (op == nullptr || args.Word(1) != 0) return kRecordWork;
    return WorkAdd(kRecordWork, op->work(args, WorkCanvas{width, height}));
}

namespace {

// ValidateProgram, with the program's whole estimate in `total` (up to the first fault).
std::optional<ProgramError> CheckProgram(const std::uint8_t* program, std::size_t size, std::int32_t width,
                                         std::int32_t height, Work workBudget, Work& total) {
    total = WorkCanvas{width, height}.Pixels();  // the driver's final alpha pass
    if (size < kHeaderMinBytes)
        return ProgramError{0, 0, "header is " + std::to_string(size) + " bytes, shorter than its 16-byte fields"};
    const std::size_t headerStep = StepOf(program);
    if (headerStep < kHeaderMinBytes || headerStep > size)
        return ProgramError{0, 0, "header size " + std::to_string(ReadWord(program)) + " does not fit the " +
                                      std::to_string(size) + "-byte program"};
    const std::uint32_t count = ReadWord(program + 12);
    std::size_t at = headerStep;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int64_t record = std::int64_t(i) + 1;
        if (at + 4 > size)
            return ProgramError{record, at, "missing: the header counts " + std::to_string(count) +
                                                " records, the program ends after " + std::to_string(i)};
        const std::uint32_t sizeWord = ReadWord(program + at);
        const std::size_t step = sizeWord & ~std::uint32_t(3);
        if (step < 4)
            return ProgramError{record, at, "record size " + std::to_string(sizeWord) + " is below 4"};
        if (step > size - at)
            return ProgramError{record, at, "record size " + std::to_string(sizeWord) + " reaches past the end of the " +
                                                std::to_string(size) + "-byte program"};
        OpArgs args;
        args.data = program + at + 4;
        args.recordBytes = step - 4;
        args.availableBytes = size - at - 4;
        const OpEntry* op = FindOp(args.Word(0));
        if (op != nullptr && op->check != nullptr && args.Word(1) == 0)
            if (const char* why = op->check(args, width, height))
                return ProgramError{record, at, std::string(op->name) + ": " + why};
        const Work work = RecordWork(args, width, height);
        total = WorkAdd(total, work);
        if (total > workBudget) {
            const std::string name = op != nullptr ? op->name : "opcode " + std::to_string(args.Word(0));
            const std::string budget = " the work budget of " + std::to_string(workBudget);
            return ProgramError{record, at,
                                name + ": work estimate " + std::to_string(work) +
                                    (work > workBudget ? " exceeds" + budget
                                                       : " takes the program's total to " + std::to_string(total) +
                                                             ", past" + budget),
                                true};
        }
        at += step;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProgramError> ValidateProgram(const std::uint8_t* program, std::size_t size, std::int32_t width,
                                            std::int32_t height, Work workBudget) {
    Work total = 0;
    return CheckProgram(program, size, width, height, workBudget, total);
}

Work ProgramWork(const std::uint8_t* program, std::size_t size, std::int32_t width, std::int32_t height) {
    Work total = 0;
    CheckProgram(program, size, width, height, kWorkMax, total);
    return total;
}

}  // namespace orvane::gen
