// Operators: ExtrudeBars, BumpLight. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void ExtrudeBars(Generator&, const OpArgs&) {}
void BumpLight(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
