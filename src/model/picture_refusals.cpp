/*
 * Turns the outcome of picture checks into an admit or refuse decision and collects what the user
 * is told at the end. Results checked ahead wait in a map keyed by path; Admit takes one out, or
 * checks the file on the spot, and then fills the refused or damaged list. BoxText and ShowBox
 * only read those lists, so they belong after the last Admit. Neither list is emptied here, so an
 * object serves one add.
 */
#include "model/picture_refusals.h"

#include "model/file_helpers.h"
#include "platform/sys/log.h"
#include "platform/ui/ui.h"

namespace {

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a JPEG picture", "an EMF picture".
std::string APicture(const std::string& type) {
    // Only the first letter counts, and only a capital one: "EMF" gets "an", "PNG" gets "a".
    const bool vowel = !type.empty() && std::string("AEIOU").find(type[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + type + " picture";
}

}  // namespace

// The text goes into the box after "name: " and into the log in mid-sentence, so each reason
// starts in lower case and has no full stop.
std::string PictureRefusals::ReasonFor(const CheckedPicture& checked) {
    const image::ImageInfo& info = checked.info;
    // Must come first: a check that did not finish says nothing about the picture, so its failure
    // kind is not looked at.
    if (checked.checkFailed)
        return info.error == "not enough memory" ? "there was not enough memory to check it"
                                                 : "it could not be checked";
    const std::string type = info.type != kImageTypeUnknown ? image::ImageTypeName(info.type) : "";
    switch (info.failure) {
        case image::ImageFailure::kFile:
            return "the file cannot be opened";
        case image::ImageFailure::kEmpty:
            return "the file is empty";
        case image::ImageFailure::kUnsupported:
            if (type.empty()) return "it is not a picture the program reads";
            // These two kinds are recognised by words in the error text. If that wording changes,
            // they fall through to the general sentence below.
            if (info.error.find("EMF") != std::string::npos)
                return "it is an EMF picture, which the program cannot show";
            if (info.error.find("JPEG-2000") != std::string::npos)
                return "it is a JPEG-2000 picture, which the program cannot show";
            return "it is " + APicture(type) + ", which the program does not read";
        case image::ImageFailure::kHeader:
            if (type.empty()) return "it is not a picture the program reads";
            if (info.type == kImageTypeJpeg || info.type == kImageTypePng)
                return "it is not " + APicture(type) + ", or its start is damaged";
            return "it is not " + APicture(type) + ", or it is one of a kind the program cannot read";
        case image::ImageFailure::kSize:
            return "the picture is too large, or it has no pixels";
        case image::ImageFailure::kDecode:
            return "it is damaged: nothing of it can be shown";
        case image::ImageFailure::kNone:
            break;
    }
    return "it cannot be read";
}

// Pairs path and result by index and stops at the shorter list. A path checked twice keeps the
// newer result.
void PictureRefusals::TakeChecked(const std::vector<std::string>& paths,
                                  std::vector<CheckedPicture> results) {
    for (std::size_t i = 0; i < paths.size() && i < results.size(); ++i)
        m_checked.insert_or_assign(paths[i], std::move(results[i]));
}

void PictureRefusals::CheckAhead(const std::vector<std::string>& paths) {
    TakeChecked(paths, PictureCheck::CheckAll(paths));
}

bool PictureRefusals::Admit(const std::string& path, image::Raster* thumbnail) {
    CheckedPicture checked;
    // A result is used once: it is moved out and erased, so admitting the same path again reads
    // the file afresh. The path must be spelled exactly as it was when checked ahead.
    if (const auto ahead = m_checked.find(path); ahead != m_checked.end()) {
        checked = std::move(ahead->second);
        m_checked.erase(ahead);
    } else {
        checked.info = CheckPictureFile(path);
    }
    const image::ImageInfo& info = checked.info;
    if (!info.Ok()) {
        const std::string reason = ReasonFor(checked);
        WriteLog("The picture " + path + " was not added, " + reason + " (" + info.error + ")");
        m_refused.push_back({NameOf(path), reason});
        return false;
    }
    if (!info.damage.empty()) {
        WriteLog("The picture " + path + " is damaged (" + info.damage + "): it shows as far as it decodes");
        m_damaged.push_back(NameOf(path));
    }
    // Reached only for admitted pictures, so a refusal leaves the caller's raster alone. After a
    // check on the spot no thumbnail was made, and the caller's raster is still overwritten.
    if (thumbnail) *thumbnail = std::move(checked.thumbnail);
    return true;
}

std::string PictureRefusals::BoxText() const {
    std::string text;
    if (!m_refused.empty()) {
        text = "These pictures cannot be read and were not added:\n";
        // The heading ends with a line break and each entry starts with one, which leaves a blank
        // line under the heading.
        for (const Refusal& r : m_refused) text += "\n" + r.name + ": " + r.reason;
    }
    if (!m_damaged.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "These pictures were added, but they are damaged and show only as far as they decode:\n";
        for (const std::string& name : m_damaged) text += "\n" + name;
    }
    return text;
}

void PictureRefusals::ShowBox() const {
    if (!Empty()) ui::MessageBox(BoxText(), "", ui::kOk | ui::kIconWarning);
}
