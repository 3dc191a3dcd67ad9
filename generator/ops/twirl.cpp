// Operators: TwirlTiles, BulgeTiles. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void TwirlTiles(Generator&, const OpArgs&) {}
void BulgeTiles(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
