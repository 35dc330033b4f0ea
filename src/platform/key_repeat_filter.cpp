// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "key_repeat_filter.h"

namespace ComboGrid {

// Keeps at most one release waiting: Release stores it, and a later Press, Release or timeout
// either cancels it or sends it through Flush to OnRelease.
KeyRepeatFilter::KeyRepeatFilter()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPairWindowMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Flush(); });
}

KeyRepeatFilter::~KeyRepeatFilter() = default;

bool KeyRepeatFilter::Press(const QKeyEvent *e)
{
    if (m_pending) {
        if (e->timestamp() != 0 && e->key() == m_pending->key()
            && e->timestamp() == m_pending->timestamp()) {
            m_timer.stop();
            m_pending.reset();
            return true;
        }
        Flush();
    }
    return e->isAutoRepeat();
}

bool KeyRepeatFilter::Release(const QKeyEvent *e)
{
    if (e->isAutoRepeat())
        return false;
    // Delivers an earlier key's waiting release, which the reset below would otherwise discard.
    Flush();
    if (e->timestamp() == 0)
        return true;
    // Cloned because the event may not outlive its handler.
    m_pending.reset(e->clone());
    m_timer.start();
    return false;
}

void KeyRepeatFilter::Flush()
{
    m_timer.stop();
    // Emptied before the callback, so a nested Flush cannot deliver it twice.
    std::unique_ptr<QKeyEvent> release = std::move(m_pending);
    if (release && OnRelease)
        OnRelease(release.get());
}

} // namespace ComboGrid
