/*
 * Makes one path component out of arbitrary text: each part is cut to its byte budget first and
 * cleaned afterwards, which works because cleaning swaps byte for byte and never changes a length.
 */
#include "model/safe_file_name.h"

#include "platform/sys/text.h"

namespace {

std::string Cleaned(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    return out;
}

}  // namespace

std::string SafeFileName(std::string_view name, std::string_view extension) {
    // Half the room at most goes to the extension, so a name always stays.
    std::string ext = Cleaned(sys::Utf8Prefix(extension, kMaxFileNameBytes / 2));
    // The extra 1 is the dot: "mp2" leaves 255 - 4 = 251 bytes.
    const std::size_t room = kMaxFileNameBytes - (ext.empty() ? 0 : ext.size() + 1);
    std::string base = Cleaned(sys::Utf8Prefix(name, room));
    if (base.empty()) base.push_back('_');
    if (base.front() == '.') base.front() = '_';
    return ext.empty() ? base : base + "." + ext;
}
