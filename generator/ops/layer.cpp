// Operators: ImageLayer, BrushPattern, GradientLayer. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void ImageLayer(Generator&, const OpArgs&) {}
void BrushPattern(Generator&, const OpArgs&) {}
void GradientLayer(Generator&, const OpArgs&) {}

const char* ImageLayerCheck(const OpArgs&) { return nullptr; }

}  // namespace orvane::gen
