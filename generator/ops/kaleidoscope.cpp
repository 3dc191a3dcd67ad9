// Operators: Kaleidoscope. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void Kaleidoscope(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
