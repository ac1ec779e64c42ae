#include "model/picture_refusals.h"

#include "model/file_helpers.h"
#include "platform/ui/ui.h"

bool PictureRefusals::Admit(const std::string& path) {
    const image::ImageInfo info = CheckPictureFile(path);
    if (info.Ok()) return true;
    const std::size_t slash = path.rfind('/');
    m_refused.push_back({slash == std::string::npos ? path : path.substr(slash + 1), info.error});
    return false;
}

std::string PictureRefusals::BoxText() const {
    std::string text = "These pictures cannot be read and were not added:\n";
    for (const Refusal& r : m_refused) text += "\n" + r.name + ": " + r.reason;
    return text;
}

void PictureRefusals::ShowBox() const {
    if (!m_refused.empty()) ui::MessageBox(BoxText(), "", ui::kOk | ui::kIconWarning);
}
