#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/text.h"

namespace text {

/// How a LogFont's height is meant, by its sign.
enum class FontHeightKind {
    kDefault,    ///< 0: the engine's default size
    kCell,       ///< > 0: the character cell (ascent plus descent) is `height` pixels
    kCharacter,  ///< < 0: the character (em) height is -`height` pixels, leading excluded
};

/// A font description with the fields and meanings of the classic logical font: what the
/// font dialog returns, what the photo editor keeps per text and what edit records store.
/// Plain data; the text engine turns it into a real font.
struct LogFont {
    static constexpr int kFaceNameSize = 32;  ///< bytes, the terminating zero included
    static constexpr std::uint8_t kDefaultCharset = 1;

    std::int32_t height = 0;  ///< see FontHeightKind
    std::int32_t width = 0;   ///< average character width; 0 lets the engine choose
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;  ///< 0 default, 400 normal, 700 bold
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, kFaceNameSize> faceName{};  ///< UTF-8, zero-terminated

    FontHeightKind HeightKind() const {
        return height == 0 ? FontHeightKind::kDefault
                           : (height > 0 ? FontHeightKind::kCell : FontHeightKind::kCharacter);
    }

    /// The face name as text (up to its terminating zero).
    std::string FaceName() const {
        std::size_t n = 0;
        while (n < faceName.size() && faceName[n]) ++n;
        return std::string(faceName.data(), n);
    }

    /// Stores a face name, cut to at most `maxBytes` bytes (never more than 31, never inside
    /// a UTF-8 character); the rest of the field is zero.
    void SetFaceName(std::string_view name, std::size_t maxBytes = kFaceNameSize - 1) {
        if (maxBytes > kFaceNameSize - 1) maxBytes = kFaceNameSize - 1;
        const std::string_view kept = sys::Utf8Prefix(name.substr(0, name.find('\0')), maxBytes);
        faceName.fill('\0');
        kept.copy(faceName.data(), kept.size());
    }

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

}  // namespace text
