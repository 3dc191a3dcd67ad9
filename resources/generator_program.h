// The embedded generator program that the saver runs for every scene.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::res {

constexpr std::size_t kGeneratorProgramSize = 396;
extern const std::uint8_t kGeneratorProgram[kGeneratorProgramSize];

}  // namespace orvane::res
