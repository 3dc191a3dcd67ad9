// Operators: Soften, ClearImage, GammaCurve, ChannelLevels. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void Soften(Generator&, const OpArgs&) {}
void ClearImage(Generator&, const OpArgs&) {}
void GammaCurve(Generator&, const OpArgs&) {}
void ChannelLevels(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
