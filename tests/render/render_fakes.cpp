/*
 * Sets up slideshow runs that need no real pictures or output, and measures the rasters they
 * produce. A TestRun points its context at its own loader, sink and clock; AddPictures creates an
 * empty file per picture and registers the pixels under that same path, which is how a later load
 * finds them. The pixel helpers read through At, so they work on 24-bit and 32-bit rasters alike.
 */
#include "render_fakes.h"

#include <algorithm>
#include <cstdlib>

#include "model/picture_item.h"
#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"

namespace render_test {

image::Raster Solid(int width, int height, std::uint32_t argb, image::PixelFormat format) {
    image::Raster r = image::Raster::Create(width, height, format);
    draw::Clear(r, argb);
    return r;
}

std::uint32_t At(const image::Raster& r, int x, int y) {
    // Bytes lie in blue, green, red order; a 24-bit raster has no fourth byte, so p[3] would fall
    // outside the pixel.
    const std::uint8_t* p = r.Pixel(x, y);
    const std::uint32_t a = r.HasAlpha() ? p[3] : 0xFF;
    return a << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

int MaxDistanceTo(const image::Raster& r, std::uint32_t argb) {
    // Alpha is left out, so the top byte of argb has no effect.
    int worst = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const std::uint32_t p = At(r, x, y);
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(Channel(p, shift) - Channel(argb, shift)));
        }
    return worst;
}

int MaxDistance(const image::Raster& a, const image::Raster& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint32_t p = At(a, x, y), q = At(b, x, y);
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(Channel(p, shift) - Channel(q, shift)));
        }
    return worst;
}

int CountPixels(const image::Raster& r, std::uint32_t argb) {
    // Alpha takes part here, unlike in the distance helpers.
    int n = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) n += At(r, x, y) == argb;
    return n;
}

std::uint32_t PatternAt(int x, int y) {
    // Red is 5x and green 7y, each modulo 256: (60, 40) gives 44 and 24, so 0xFF2C1840.
    return 0xFF000000u | static_cast<std::uint32_t>((x * 5) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 7) & 0xFF) << 8 | 0x40u;
}

image::Raster FakeLoader::Load(const std::string& path, const SizeChooser& choose) {
    // Logged before the lookup, so an unknown path counts as a load but adds nothing to chosen.
    loads.push_back(path);
    const auto it = m_entries.find(path);
    if (it == m_entries.end()) return {};
    const draw::ISize size = choose(it->second.fileSize);
    chosen.push_back(size);
    if (it->second.corrupt || size.width <= 0 || size.height <= 0) return {};
    image::Raster r = Solid(size.width, size.height, it->second.colour);
    if (it->second.pattern)
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::uint32_t c = PatternAt(x, y);
                std::uint8_t* p = r.Pixel(x, y);
                p[0] = static_cast<std::uint8_t>(c);
                p[1] = static_cast<std::uint8_t>(c >> 8);
                p[2] = static_cast<std::uint8_t>(c >> 16);
            }
    return r;
}

int RecordingSink::TakeFrame(const image::Raster& frame) {
    const int index = frames++;
    // The copy comes before the callback, so onFrame may paint over the live frame without
    // changing what was kept.
    if (keepFrames) kept.push_back(frame.Clone());
    if (onFrame) onFrame(index);
    return index == failAtFrame ? failWith : 0;
}

void RecordingSink::ShowStill(const image::Raster& frame) {
    ++stills;
    lastStill = frame.Clone();
}

TestRun::TestRun(RenderMode mode, int width, int height, FrameRate framesPerSecond) {
    InitRenderContext(ctx, mode, width, height);
    ctx.framesPerSecond = framesPerSecond;
    // These point into this same object, so it must stay where it was built while ctx is in use.
    ctx.sink = &sink;
    ctx.loader = &loader;
    ctx.clock = &clock;
}

void TestRun::AddPictures(const std::vector<TestPicture>& pictures) {
    for (const TestPicture& p : pictures) {
        const std::string path = folder.Write("picture" + std::to_string(added++) + ".jpg", "");
        // A missing picture still gets its file and record, but Load finds no entry and returns an
        // empty raster.
        if (!p.missing) loader.Add(path, {p.fileSize, p.colour, p.pattern, false});
        std::shared_ptr<CPictureItem> item = CPictureItem::Open(path);
        CPictureEffect& effect = item->GetEffect();
        effect.SetPictureSeconds(p.pictureSeconds);
        effect.SetTransitionSeconds(p.transitionSeconds);
        effect.SetMotionEffect(p.motion);
        effect.SetTransition(std::make_unique<StoredTransition>(p.transitionType, p.params));
        ctx.source.pictures.push_back(item);
    }
}

}  // namespace render_test
