#include "model/picture_refusals.h"

#include "model/file_helpers.h"
#include "platform/ui/ui.h"

namespace {

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool PictureRefusals::Admit(const std::string& path) {
    const image::ImageInfo info = CheckPictureFile(path);
    if (!info.Ok()) {
        m_refused.push_back({NameOf(path), info.error});
        return false;
    }
    if (!info.damage.empty()) m_damaged.push_back(NameOf(path));
    return true;
}

std::string PictureRefusals::BoxText() const {
    std::string text;
    if (!m_refused.empty()) {
        text = "These pictures cannot be read and were not added:\n";
        for (const Refusal& r : m_refused) text += "\n" + r.name + ": " + r.reason;
    }
    if (!m_damaged.empty() && !text.empty()) text += "\n\n";
    for (std::size_t i = 0; i < m_damaged.size(); ++i) {
        if (i > 0) text += '\n';
        text += m_damaged[i] + " is damaged: it shows as far as it decodes";
    }
    return text;
}

void PictureRefusals::ShowBox() const {
    if (!Empty()) ui::MessageBox(BoxText(), "", ui::kOk | ui::kIconWarning);
}
