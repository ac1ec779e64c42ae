#include "model/picture_refusals.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "model/file_helpers.h"
#include "platform/sys/processors.h"
#include "platform/ui/ui.h"

namespace {

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void PictureRefusals::CheckAhead(const std::vector<std::string>& paths) {
    std::vector<image::ImageInfo> results(paths.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) results[i] = CheckPictureFile(paths[i]);
    };
    // This thread checks too, beside one thread for each further processor, four at most: a
    // picture the image library decodes whole (a BMP or TIFF up to 64 MB) holds a few times its
    // size while it is checked.
    constexpr std::size_t kMostThreads = 4;
    const std::size_t threadCount = std::min<std::size_t>(
        {paths.size(), static_cast<std::size_t>(sys::UsableProcessors()), kMostThreads});
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < threadCount; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < paths.size(); ++i)
        m_checked.insert_or_assign(paths[i], std::move(results[i]));
}

bool PictureRefusals::Admit(const std::string& path) {
    image::ImageInfo info;
    if (const auto ahead = m_checked.find(path); ahead != m_checked.end()) {
        info = std::move(ahead->second);
        m_checked.erase(ahead);
    } else {
        info = CheckPictureFile(path);
    }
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
