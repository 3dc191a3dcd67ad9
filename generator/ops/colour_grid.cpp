// Operators: ColourGrid. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void ColourGrid(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
