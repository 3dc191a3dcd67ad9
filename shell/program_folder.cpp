// The programs folder: listing, shuffle, safe read, text assembly, patch and check of the program
// each scene runs. Touches only the ProgramDeck it is given and the files it reads.
#include "shell/program_folder.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>

#include "generator/program.h"
#include "tools/program_check.h"
#include "tools/program_text.h"
#include "tools/safe_file.h"

namespace orvane::shell {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool EndsWith(std::string_view name, std::string_view suffix) {
    if (name.size() <= suffix.size()) return false;  // a name needs more than its extension
    const std::string_view end = name.substr(name.size() - suffix.size());
    return std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

bool IsText(const std::string& name) { return EndsWith(name, ".txt"); }
bool IsProgramFile(const std::string& name) { return EndsWith(name, ".isf") || IsText(name); }

std::string PathOf(const std::string& folder, const std::string& name) {
    const char end = folder.back();
    return end == '/' || end == kSeparator ? folder + name : folder + kSeparator + name;
}

std::uint32_t NextRandom(std::uint32_t& state) {  // xorshift32: state never becomes 0
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void LogOnce(ProgramDeck& deck, const std::string& problem) {
    if (problem == deck.folderProblem) return;
    deck.folderProblem = problem;
    if (!problem.empty()) deck.log.push_back(problem);
}

// The folder part of a path ("" when it has none).
std::string ParentOf(const std::string& path) {
    const std::size_t at = path.find_last_of(kSeparator == '/' ? "/" : "/\\");
    return at == std::string::npos ? std::string() : at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

// The folder's program files by name (at most kMaxFolderPrograms of the first kMaxFolderEntries
// entries), and in `folder` the folder they are in: the deck's, or when that names a program file
// (as a settings screen whose chooser picks files gives it), the folder holding that file. A
// problem with the folder is logged once, until it changes.
std::vector<std::string> ListPrograms(ProgramDeck& deck, std::string& folder) {
    folder = deck.folder;
    if (folder.empty()) return {};
    tools::FolderListing listing = tools::ListFolder(folder, kMaxFolderEntries);
    if (!listing.error.empty() && IsProgramFile(folder) && !ParentOf(folder).empty()) {
        tools::FolderListing parent = tools::ListFolder(ParentOf(folder), kMaxFolderEntries);
        if (parent.error.empty()) {
            folder = ParentOf(folder);
            listing = std::move(parent);
        }
    }
    std::vector<std::string> names;
    for (const std::string& name : listing.names)
        if (IsProgramFile(name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    const bool tooMany = names.size() > kMaxFolderPrograms;
    if (tooMany) names.resize(kMaxFolderPrograms);
    if (!listing.error.empty())
        LogOnce(deck, "programs folder: " + listing.error + "; the embedded program is shown");
    else if (listing.truncated || tooMany)
        LogOnce(deck, "programs folder " + folder + ": only the first " +
                          std::to_string(tooMany ? kMaxFolderPrograms : kMaxFolderEntries) +
                          (tooMany ? " program files by name" : " entries") + " are shown");
    else if (names.empty())
        LogOnce(deck, "programs folder " + folder + ": no .isf or .txt files; the embedded program is shown");
    else
        LogOnce(deck, "");
    return names;
}

// The embedded program with the scene's patch, checked; empty if it fails the check.
std::vector<std::uint8_t> EmbeddedScene(const ProgramRequest& r) {
    std::vector<std::uint8_t> p = EmbeddedProgram();
    gen::PatchProgram(p.data(), p.size(), ScenePatch(r.tick, r.fullness));
    if (gen::ValidateProgram(p.data(), p.size(), r.width, r.height, r.budget)) return {};
    return p;
}

// A program file as it will run, or empty with `why` (one line naming the file) set.
std::vector<std::uint8_t> LoadProgramFile(const std::string& path, const std::string& name, const ProgramRequest& r,
                                          std::string& why) {
    tools::InputFile in = tools::ReadInputFile(path);
    if (!in.error.empty()) {
        why = in.error;
        return {};
    }
    std::vector<std::uint8_t> p;
    if (IsText(name)) {
        text::Assembled a = text::AssembleProgram(std::string_view(reinterpret_cast<const char*>(in.bytes.data()),
                                                                   in.bytes.size()));
        if (a.error) {
            why = path + ":" + std::to_string(a.error->line) + ": " + a.error->message;
            return {};
        }
        p = std::move(a.bytes);
    } else {
        p = std::move(in.bytes);
    }
    // Patched before the check, so the program that runs is the one checked.
    gen::PatchSeed(p.data(), p.size(), r.tick);
    why = tools::CheckProgram(path, p.data(), p.size(), r.width, r.height, r.budget);
    if (!why.empty()) return {};
    return p;
}

}  // namespace

void SeedDeck(ProgramDeck& deck, std::uint32_t seed) {
    deck.random = seed != 0 ? seed : 0x9E3779B9u;
    NextRandom(deck.random);
}

ChosenProgram NextProgram(ProgramDeck& deck, const ProgramRequest& request) {
    std::string folder;
    const std::vector<std::string> files = ListPrograms(deck, folder);
    std::vector<std::string> all = files;
    if (deck.withEmbedded || files.empty()) all.push_back(kEmbeddedProgramName);
    auto has = [](const std::vector<std::string>& v, const std::string& name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    };
    std::vector<std::string> tried;  // in this call: never twice
    // Those not yet shown in this round.
    std::vector<std::string> left;
    for (const std::string& name : all)
        if (!has(deck.shown, name)) left.push_back(name);
    // A new round: all but what this call has tried, and the program just shown only if there is
    // no other.
    auto newRound = [&] {
        deck.shown.clear();
        for (const std::string& name : all)
            if (name != deck.last && !has(tried, name)) left.push_back(name);
        if (left.empty() && has(all, deck.last) && !has(tried, deck.last)) left.push_back(deck.last);
    };
    for (int tries = 0; tries < kMaxProgramTries; ++tries) {
        if (left.empty()) newRound();
        if (left.empty()) break;
        const std::size_t at = NextRandom(deck.random) % left.size();
        const std::string name = left[at];
        left.erase(left.begin() + std::ptrdiff_t(at));
        tried.push_back(name);
        deck.shown.push_back(name);  // a file that fails is not tried again this round
        std::vector<std::uint8_t> bytes;
        if (name == kEmbeddedProgramName) {
            bytes = EmbeddedScene(request);
        } else {
            std::string why;
            bytes = LoadProgramFile(PathOf(folder, name), name, request, why);
            // Each file's fault is logged once, however often it is tried again.
            const std::string line = "skipped " + why;
            if (bytes.empty() && !has(deck.skipped, line)) {
                if (deck.skipped.size() >= kMaxFolderPrograms) deck.skipped.clear();
                deck.skipped.push_back(line);
                deck.log.push_back(line);
            }
        }
        if (!bytes.empty()) {
            deck.last = name;
            return {std::move(bytes), name};
        }
    }
    // Nothing of the folder could be shown this time: the embedded program keeps the scene lit.
    deck.last = kEmbeddedProgramName;
    return {EmbeddedScene(request), kEmbeddedProgramName};
}

namespace {

// The deck as a scene's program source: one call at a time, whoever calls.
class FolderSource : public SceneProgramSource {
public:
    explicit FolderSource(ProgramDeck deck) : deck_(std::move(deck)) {}
    ChosenProgram Next(const ProgramRequest& request) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return NextProgram(deck_, request);
    }
    std::vector<std::string> TakeLog() override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(deck_.log, {});
    }

private:
    std::mutex mutex_;
    ProgramDeck deck_;
};

}  // namespace

void UseProgramFolder(Scene& scene, const SaverSettings& settings, std::uint32_t tick) {
    const char* end = std::find(std::begin(settings.Programs), std::end(settings.Programs), '\0');
    const auto length = std::size_t(end - settings.Programs);
    if (length == 0 || length == sizeof settings.Programs) return;  // none, or not terminated: none
    ProgramDeck deck;
    deck.folder.assign(settings.Programs, length);
    deck.withEmbedded = settings.Embedded != 0;
    SeedDeck(deck, tick);
    scene.programs = std::make_shared<FolderSource>(std::move(deck));
}

}  // namespace orvane::shell
