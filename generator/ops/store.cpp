// Operators: StoreImage, BlendStore, BlendIntoStore, SwapStore. Not built yet: each record passes without effect.
#include "generator/ops/ops.h"

namespace orvane::gen {

void StoreImage(Generator&, const OpArgs&) {}
void BlendStore(Generator&, const OpArgs&) {}
void BlendIntoStore(Generator&, const OpArgs&) {}
void SwapStore(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
