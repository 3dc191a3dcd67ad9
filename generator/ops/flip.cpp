// Operators: ShiftImage, FlipImage, ShiftChannels. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void ShiftImage(Generator&, const OpArgs&) {}
void FlipImage(Generator&, const OpArgs&) {}
void ShiftChannels(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
