/*
 * Keeps one graphics kit running for the process while guards hold uses of it. The first Start
 * calls its kit's Startup under the shared lock; later ones, whatever kit they were given, just
 * add a use. The release that brings the total to 0 shuts the running kit down, whichever guard
 * makes it.
 */
#include "app/gdiplus_guard.h"

#include <mutex>

namespace {

// The process-wide state of the kit: whether it runs (and which kit), who started it and
// how many uses all guards hold.
std::mutex g_mutex;
GraphicsKit* g_runningKit = nullptr;
const CGdiplusGuard* g_starter = nullptr;
int g_useCount = 0;

}  // namespace

CGdiplusGuard::CGdiplusGuard(bool autoStart, GraphicsKit& kit) : m_kit(kit), m_autoStart(autoStart) {
    if (m_autoStart) Start();
}

CGdiplusGuard::~CGdiplusGuard() {
    if (m_autoStart) Stop();
    // Gives back Start calls that had no matching Stop.
    ReleaseUses(m_uses);
    std::lock_guard lock(g_mutex);
    // Other guards may keep the kit running, so this pointer must not outlive its guard.
    if (g_starter == this) g_starter = nullptr;
}

void CGdiplusGuard::Start() {
    std::lock_guard lock(g_mutex);
    if (!g_runningKit) {
        g_runningKit = &m_kit;
        g_starter = this;
        m_kit.Startup();
    }
    ++g_useCount;
    ++m_uses;
}

void CGdiplusGuard::Stop() {
    ReleaseUses(m_uses > 0 ? 1 : 0);
}

void CGdiplusGuard::ReleaseUses(int count) {
    if (count <= 0) return;
    std::lock_guard lock(g_mutex);
    m_uses -= count;
    g_useCount -= count;
    if (g_useCount == 0 && g_runningKit) {
        g_runningKit->Shutdown();
        g_runningKit = nullptr;
        g_starter = nullptr;
    }
}

bool CGdiplusGuard::IsStarter() const {
    std::lock_guard lock(g_mutex);
    return g_starter == this;
}

int CGdiplusGuard::UseCount() {
    std::lock_guard lock(g_mutex);
    return g_useCount;
}
