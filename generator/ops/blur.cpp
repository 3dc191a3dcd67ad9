// Operators: Sharpen, MedianCross, NoiseWarp, MotionBlur. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void Sharpen(Generator&, const OpArgs&) {}
void MedianCross(Generator&, const OpArgs&) {}
void NoiseWarp(Generator&, const OpArgs&) {}
void MotionBlur(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
