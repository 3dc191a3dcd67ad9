// Native soak of the saver's scene cycle, through the scene core the saver runs: scene after
// scene, a random tick and a random Fullness from the setting's range, each scene's run on the
// core's worker (canvas, patch, check, run) and its texture taken. Prints the heap in use (and the
// resident size) as it goes and fails when the heap grows after the first scenes by more than a
// few KiB (a worker may still be letting go of the run before when the heap is read; a leak of a
// few bytes a scene passes that within a few hundred scenes); LeakSanitizer checks the end.
// Run by scripts/soak.sh.
//   usage: scene_soak [SCENES] [SEED]     (defaults 1000 and 1)
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "shell/scene.h"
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

    orvane::shell::SaverSettings settings;
    settings.Fullness = fullnessDraw(random);
    orvane::shell::Scene scene;
    if (!orvane::shell::OpenScene(scene, settings, std::uint32_t(random()))) {
        std::printf("canvas allocation failed\n");
        return 1;
    }
    // One scene's run, from its start (the first's, or a fade-out's end) to its texture taken.
    std::uint32_t now = 0;
    auto texture = [&] {
        orvane::shell::SceneStep step = orvane::shell::StepScene(scene, now, "", nullptr);
        while (orvane::shell::SceneGenerating(scene)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step = orvane::shell::StepScene(scene, now, "", nullptr);
        }
        return step.texture.pixels != nullptr;
    };
    orvane::shell::StartFirstScene(scene, std::uint32_t(random()));
    texture();
    std::size_t settled = 0;  // heap in use once the first scenes have run
    for (long n = 1; n <= scenes; ++n) {
        settings.Fullness = fullnessDraw(random);
        now = std::uint32_t(random());
        orvane::shell::SceneTimerFired(scene, now);
        now += 10000000;  // the fade-out is long over: this round starts the next run
        if (!texture()) {
            std::printf("scene %ld: no new texture\n", n);
            return 1;
        }
        const std::size_t heap = __sanitizer_get_current_allocated_bytes();
        if (n % 100 == 0 || n == 10)
            std::printf("scene %4ld: heap in use %zu bytes, resident %ld KiB\n", n, heap, ResidentKiB());
        if (n == 10) settled = __sanitizer_get_current_allocated_bytes();  // with stdout's buffer
        constexpr std::size_t kSlack = 4096;
        if (n > 10 && heap > settled + kSlack) {
            std::printf("scene %ld: heap grew from %zu to %zu bytes\n", n, settled, heap);
            return 1;
        }
    }
    orvane::shell::CloseScene(scene);
    std::printf("%ld scenes, heap flat at %zu bytes (within 4 KiB) after scene 10\n", scenes, settled);
    return 0;
}
