// The programs a saver's scenes run: the embedded program, or the program files of a folder of the
// user's (.isf, and .txt in the text form) in a shuffled order, each shown once before any repeats,
// the embedded program taking part as one of them unless left out. The folder is read again at
// every scene change, at most kMaxFolderEntries of its entries, so files may come and go and the
// folder may vanish. Each file is read safely (a regular file of at most 64 MiB, as orvane-gen reads
// one), assembled when it is text, patched and checked (ValidateProgram with the work budget at the
// scene's canvas size); one that fails is skipped with one line for the log and another is tried.
// Platform-neutral (file access through tools/safe_file); touches only the deck it is given, so a
// worker thread may run it.
//
// Entry points:
//   UseProgramFolder(scene, settings, tick)   a shell's whole part: the Programs and Embedded
//                                             settings turned into the scene's program source
//   ProgramDeck deck; deck.folder = ...; deck.withEmbedded = ...; SeedDeck(deck, tick)
//   NextProgram(deck, request)   the next scene's program, patched and checked; log lines in deck.log
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/work.h"
#include "shell/scene.h"
#include "shell/settings.h"

namespace orvane::shell {

constexpr std::size_t kMaxFolderEntries = 4096;   // entries read from the folder at a scene change
constexpr std::size_t kMaxFolderPrograms = 1000;  // program files kept of them (the first by name)
constexpr int kMaxProgramTries = 8;               // files read and checked for one scene at most

// The deck's name for the embedded program (no file has it: file names have an extension).
inline constexpr const char* kEmbeddedProgramName = "embedded program";

struct ProgramDeck {
    std::string folder;               // the programs folder; empty: the embedded program only
    bool withEmbedded = true;         // the embedded program takes part in the shuffle
    std::uint32_t random = 1;         // shuffle state, never 0 (SeedDeck)
    std::vector<std::string> shown;   // this round's programs so far, by name
    std::string last;                 // the program of the scene before
    std::string folderProblem;        // the last folder problem logged (each is logged once)
    std::vector<std::string> skipped; // the skip lines logged so far (each is logged once)
    std::vector<std::string> log;     // lines for the saver's log; the caller empties it
};

// Seeds the shuffle (a tick count; any value).
void SeedDeck(ProgramDeck& deck, std::uint32_t seed);

// The next scene's program. The embedded program is patched with the tick and Fullness as ever;
// a program file runs as stored, except that the seed word of its first record gets the tick when
// its operator has one (gen::PatchSeed). When no file of the folder passes (or there is no folder,
// or it has none), the embedded program runs, whether or not it takes part in the shuffle, so a
// scene is never left without a picture; it is empty only when the embedded program fails its
// check too (a budget too small for it).
ChosenProgram NextProgram(ProgramDeck& deck, const ProgramRequest& request);

// After OpenScene: with a Programs folder in the settings, every scene's program comes from it
// (the embedded program taking its turn when Embedded is 1), shuffled from `tick`; without one,
// nothing changes and the embedded program runs as ever.
void UseProgramFolder(Scene& scene, const SaverSettings& settings, std::uint32_t tick);

}  // namespace orvane::shell
