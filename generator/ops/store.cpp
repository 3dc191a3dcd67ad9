// Store buffer operators: StoreImage, SwapStore, BlendStore, BlendIntoStore. They copy, swap or
// composite whole images between the ImageBuffer and the StoreBuffer (all ByteCount bytes).
#include <algorithm>
#include <cstring>

#include "generator/ops/ops.h"

namespace orvane::gen {

// The blending operators' words go to the composite registers as they are: amounts outside
// 0..255, offsets beyond a canvas size and modes above 11 are CompositeLayer's to clamp, reduce
// or skip.

// StoreImage (12): copies the whole image, alpha included, into the store. Its one word is
// present in the embedded record (0) and not read.
void StoreImage(Generator& g, const OpArgs&) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.StoreBuffer) return;
    CopyCanvasBytes(g, c.StoreBuffer.get(), c.ImageBuffer.get());
}

// BlendStore (15): composites the store onto the image's colour bytes (image x takes store
// x + offsetX); the store stays as it is.
void BlendStore(Generator& g, const OpArgs& args) {
    SetComposite(g, CompositeOf(Words<Op::BlendStore>(args)));
    CompositeLayer(g, CompositeSource::Store);
}

// BlendIntoStore (33): composites the image onto the store's colour bytes; the image stays as it is.
void BlendIntoStore(Generator& g, const OpArgs& args) {
    SetComposite(g, CompositeOf(Words<Op::BlendIntoStore>(args)));
    CompositeLayer(g, CompositeSource::ImageToStore);
}

// SwapStore (34): no words; exchanges the image and the store byte for byte, alpha included.
void SwapStore(Generator& g, const OpArgs&) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.StoreBuffer) return;
    std::swap_ranges(c.ImageBuffer.get(), c.ImageBuffer.get() + c.ByteCount, c.StoreBuffer.get());
}

Work StoreImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(2); }
Work BlendStoreWork(const OpArgs& args, const WorkCanvas& c) {
    return CompositeWork(c, Words<Op::BlendStore>(args).blendMode);
}
Work BlendIntoStoreWork(const OpArgs& args, const WorkCanvas& c) {
    return CompositeWork(c, Words<Op::BlendIntoStore>(args).blendMode);
}
Work SwapStoreWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(2); }

}  // namespace orvane::gen
