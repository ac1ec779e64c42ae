/*
 * Keeps a fixed set of small white-backed pictures and draws cover pictures onto them. The
 * constructor whitens every entry, Load then runs LoadCover over each position and logs the
 * failures, and the lookups return pointers into the entry array. Such a pointer is good only as
 * long as the object that holds the array.
 */
#include "app/storyboard/transition_thumbnails.h"

#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

image::Raster WhiteEntry() {
    image::Raster entry = image::Raster::Create(TransitionThumbnails::kWidth, TransitionThumbnails::kHeight,
                                                image::PixelFormat::kBgr24);
    // An empty raster is handed on as it is; LoadCover reports it later as "out of memory".
    if (!entry.IsEmpty()) draw::Clear(entry, kWhite);
    return entry;
}

}  // namespace

TransitionThumbnails::TransitionThumbnails() {
    for (image::Raster& entry : m_entries) entry = WhiteEntry();
}

TransitionThumbnails TransitionThumbnails::Load(const CTransitionPresets& presets) {
    TransitionThumbnails thumbnails;
    for (int position = 0; position < kCount; ++position) {
        std::string error;
        if (!thumbnails.LoadCover(position, presets.GetCoverPath(position), &error)) {
            WriteLog("Transition cover " + presets.GetCoverPath(position) + " not loaded: " + error);
        }
    }
    return thumbnails;
}

bool TransitionThumbnails::LoadCover(int position, const std::string& path, std::string* error) {
    if (position < 0 || position >= kCount) {
        if (error) *error = "no such preset position";
        return false;
    }
    // Reset before the file is read, so that a failed reload leaves plain white and no former
    // cover.
    m_entries[position] = WhiteEntry();
    m_hasCover[position] = false;
    image::LoadedImage cover = image::LoadImage(path);
    if (!cover.Ok()) {
        if (error) *error = cover.error.empty() ? "the picture cannot be read" : cover.error;
        return false;
    }
    if (m_entries[position].IsEmpty()) {
        if (error) *error = "out of memory";
        return false;
    }
    draw::DrawImage(m_entries[position], cover.raster, {0.0f, 0.0f});
    m_hasCover[position] = true;
    return true;
}

const image::Raster* TransitionThumbnails::At(int position) const {
    // A white entry without a cover is returned here too, unlike in ForTransitionType.
    return position >= 0 && position < kCount ? &m_entries[position] : nullptr;
}

bool TransitionThumbnails::HasCover(int position) const {
    return position >= 0 && position < kCount && m_hasCover[position];
}

const image::Raster* TransitionThumbnails::ForTransitionType(int type) const {
    // Types sit one place further on in the list: with 19 entries, type 17 reads position 18,
    // while type 18 gives 19 >= 19 and so null.
    if (type < 0 || type + 1 >= kCount) return nullptr;
    return HasCover(type + 1) ? &m_entries[type + 1] : nullptr;
}
