// Store buffer operators: StoreImage, SwapStore, BlendStore, BlendIntoStore. They copy, swap or
// composite whole images between the ImageBuffer and the StoreBuffer (all ByteCount bytes).
#include <algorithm>
#include <cstring>

#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// Words 2..5 of both blending records into the composite registers. Amounts outside 0..255,
// offsets beyond a canvas size and modes above 11 are CompositeLayer's to clamp, reduce or skip.
void SetCompositeRegisters(Generator& g, const OpArgs& args) {
    SetComposite(g, args.Word(2), args.Word(3), args.Word(4), args.Word(5));
}

}  // namespace

// StoreImage (12)
//   word 2  present in the embedded record (0), not read
// Copies the whole image, alpha included, into the store.
void StoreImage(Generator& g, const OpArgs&) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.StoreBuffer) return;
    std::memcpy(c.StoreBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
}

// BlendStore (15)
//   word 2  BlendAmount 0..255
//   word 3  OffsetX: image x takes store x + OffsetX
//   word 4  OffsetY: image y takes store y + OffsetY
//   word 5  BlendMode 0..11
// Composites the store onto the image's colour bytes; the store stays as it is.
void BlendStore(Generator& g, const OpArgs& args) {
    SetCompositeRegisters(g, args);
    CompositeLayer(g, CompositeSource::Store);
}

// BlendIntoStore (33)
//   words 2..5 as BlendStore
// Composites the image onto the store's colour bytes; the image stays as it is.
void BlendIntoStore(Generator& g, const OpArgs& args) {
    SetCompositeRegisters(g, args);
    CompositeLayer(g, CompositeSource::ImageToStore);
}

// SwapStore (34): no words; exchanges the image and the store byte for byte, alpha included.
void SwapStore(Generator& g, const OpArgs&) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.StoreBuffer) return;
    std::swap_ranges(c.ImageBuffer.get(), c.ImageBuffer.get() + c.ByteCount, c.StoreBuffer.get());
}

Work StoreImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(2); }
Work BlendStoreWork(const OpArgs& args, const WorkCanvas& c) { return CompositeWork(c, args.Word(5)); }
Work BlendIntoStoreWork(const OpArgs& args, const WorkCanvas& c) { return CompositeWork(c, args.Word(5)); }
Work SwapStoreWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(2); }

}  // namespace orvane::gen
