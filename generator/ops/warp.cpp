// Operators: SineWarp, LumaWarp, RippleWarp. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void SineWarp(Generator&, const OpArgs&) {}
void LumaWarp(Generator&, const OpArgs&) {}
void RippleWarp(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
