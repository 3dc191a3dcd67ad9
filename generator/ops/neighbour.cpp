// Operators: EdgeBoost, Dilate, Erode, EmbossOverlay. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void EdgeBoost(Generator&, const OpArgs&) {}
void Dilate(Generator&, const OpArgs&) {}
void Erode(Generator&, const OpArgs&) {}
void EmbossOverlay(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
