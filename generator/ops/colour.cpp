// Operators: LumaTint, InvertImage, LumaBand, Contrast, HsvScale. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void LumaTint(Generator&, const OpArgs&) {}
void InvertImage(Generator&, const OpArgs&) {}
void LumaBand(Generator&, const OpArgs&) {}
void Contrast(Generator&, const OpArgs&) {}
void HsvScale(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
