// Operators: ShrinkTile, QuadMirror. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void ShrinkTile(Generator&, const OpArgs&) {}
void QuadMirror(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
