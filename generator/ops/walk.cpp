// Operators: BrushWalks, BrushSpray. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void BrushWalks(Generator&, const OpArgs&) {}
void BrushSpray(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
