// Native soak of the saver's scene cycle: one generator, the embedded program patched with a
// random tick and a random Fullness from the setting's range, a fresh canvas and a run, scene
// after scene. Prints the heap in use (and the resident size) as it goes and fails when the heap
// grows after the first scenes; LeakSanitizer checks the end. Run by scripts/soak.sh.
//   usage: scene_soak [SCENES] [SEED]     (defaults 1000 and 1)
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "generator/generator.h"
#include "resources/generator_program.h"
#include "shell/settings.h"

// From the sanitizers' runtime (gcc ships no header for it): bytes the program has allocated
// and not freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

const orvane::shell::SettingInfo& FullnessSetting() {
    for (const auto& s : orvane::shell::kSettingTable)
        if (s.number == &orvane::shell::SaverSettings::Fullness) return s;
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    const long scenes = argc > 1 ? std::atol(argv[1]) : 1000;
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 1u;
    std::mt19937 random(seed);
    const auto& fullness = FullnessSetting();
    std::uniform_int_distribution<std::int32_t> fullnessDraw(fullness.minValue, fullness.maxValue);

    auto g = std::make_unique<orvane::gen::Generator>();
    std::vector<std::uint8_t> program(orvane::res::kGeneratorProgram,
                                      orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
    orvane::gen::GenSeed(*g, std::int32_t(random()));
    std::size_t settled = 0;  // heap in use once the first scenes have run
    for (long scene = 1; scene <= scenes; ++scene) {
        if (orvane::gen::AllocateCanvas(*g, 256, 256)) {
            std::printf("scene %ld: canvas allocation failed\n", scene);
            return 1;
        }
        g->canvas.WrapEdges = 1;
        const orvane::gen::ProgramPatch patch{std::uint32_t(random()), fullnessDraw(random)};
        orvane::gen::RunGenerator(*g, program.data(), program.size(), &patch);
        const std::size_t heap = __sanitizer_get_current_allocated_bytes();
        if (scene % 100 == 0 || scene == 10)
            std::printf("scene %4ld: heap in use %zu bytes, resident %ld KiB\n", scene, heap, ResidentKiB());
        if (scene == 10) settled = __sanitizer_get_current_allocated_bytes();  // with stdout's buffer
        if (scene > 10 && heap > settled) {
            std::printf("scene %ld: heap grew from %zu to %zu bytes\n", scene, settled, heap);
            return 1;
        }
    }
    orvane::gen::FreeCanvas(*g);
    std::printf("%ld scenes, heap flat at %zu bytes after scene 10\n", scenes, settled);
    return 0;
}
