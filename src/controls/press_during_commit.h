#pragma once

#include <utility>

namespace controls {

/// A mouse press whose handling first commits an in-place edit, which may pump events (a
/// preview stops first): the press's own release can then come before the press has been
/// handled, and the press must end as a click rather than take the mouse. User-interface thread.
class PressDuringCommit {
public:
    /// Runs `commit` as the press's first step, noting a release that comes meanwhile.
    template <class Commit>
    void Run(Commit&& commit) {
        m_committing = true;
        m_released = false;
        std::forward<Commit>(commit)();
        m_committing = false;
    }
    /// In the release handler: true when the release came during the commit; the press then
    /// ends it, and the handler does nothing more.
    bool HoldRelease() {
        if (m_committing) m_released = true;
        return m_committing;
    }
    /// After Run: true, once, when the press's release came meanwhile.
    bool TakeRelease() { return std::exchange(m_released, false); }

private:
    bool m_committing = false;
    bool m_released = false;
};

}  // namespace controls
