// Operators: SpotSpray, CellMosaic, WaveGrid. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void SpotSpray(Generator&, const OpArgs&) {}
void CellMosaic(Generator&, const OpArgs&) {}
void WaveGrid(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
