// Operators: BrushRectangles, BrushLines, BrushCircles, BrushCurves. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void BrushRectangles(Generator&, const OpArgs&) {}
void BrushLines(Generator&, const OpArgs&) {}
void BrushCircles(Generator&, const OpArgs&) {}
void BrushCurves(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
