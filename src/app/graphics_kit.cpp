/*
 * Wraps the image library's set-up call as a GraphicsKit, in one static object that every caller
 * shares.
 */
#include "app/graphics_kit.h"

#include "platform/image/image_file.h"

namespace {

class ImageKit final : public GraphicsKit {
public:
    void Startup() override { image::InitializeKit(); }
    void Shutdown() override {}
};

}  // namespace

GraphicsKit& ImageGraphicsKit() {
    static ImageKit kit;
    return kit;
}
