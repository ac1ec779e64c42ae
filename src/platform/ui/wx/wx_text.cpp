/*
 * Converts between UTF-8 and wxString. ToWx tries wx's own conversion first and mends the text
 * byte by byte if that fails, with ValidSequenceLength deciding what may stay.
 */
#include "platform/ui/wx/wx_text.h"

#include <cstdint>

namespace ui {

namespace {

// The length of the valid UTF-8 sequence that starts at `at` (shortest forms only, no
// surrogates, nothing above U+10FFFF); 0 when none does.
std::size_t ValidSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form, ED A0 80 a surrogate.
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Checked before the following bytes are read; `at` must lie inside the text.
    if (text.size() - at < length) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

wxString ToWx(std::string_view text) {
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    // wx returns an empty string for invalid UTF-8, so empty output from non-empty input means
    // failure.
    if (!converted.empty() || text.empty()) return converted;
    std::string mended;
    mended.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = ValidSequenceLength(text, at);
        if (length == 0) {
            // One mark per bad byte: "a" E2 82 ends as "a" and two marks.
            mended += "\xEF\xBF\xBD";
            ++at;
        } else {
            mended.append(text, at, length);
            at += length;
        }
    }
    return wxString::FromUTF8(mended.data(), mended.size());
}

std::string FromWx(const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

}  // namespace ui
