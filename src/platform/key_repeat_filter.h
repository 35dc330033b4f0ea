// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogrid_export.h>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <memory>

namespace ComboGrid {

// Gives a widget the presses and releases of a key as the user made them: one
// release at the end of a held key, however its repeats arrive.
//
// On X11 a held key repeats as a release and a press. Qt marks that release as
// an auto-repeat only when the matching press is already queued; under load
// many arrive unmarked, as a plain release and a press with the same timestamp.
// So a release is held back for a moment: a press of the same key carrying the
// same timestamp makes both a repeat and the release is dropped; anything else
// (the moment passing, another press) lets it through first. A release without
// a timestamp comes from code, not from a window system, and passes at once.
class COMBOGRID_EXPORT KeyRepeatFilter {
public:
    // How long a release waits for a press that would make it a repeat; the
    // two are sent together, so this only covers the time between reading them.
    static constexpr int kPairWindowMs = 40;

    KeyRepeatFilter();
    ~KeyRepeatFilter();
    KeyRepeatFilter(const KeyRepeatFilter &) = delete;
    KeyRepeatFilter &operator=(const KeyRepeatFilter &) = delete;

    // Called with every key press before it is handled. A release held back
    // for another key or an earlier moment reaches OnRelease first. True when
    // the press repeats a held key.
    bool Press(const QKeyEvent *e);
    // Called with every key release: true when it is to be handled now; false
    // when it is a repeat or held back (OnRelease then gets it later, if at all).
    bool Release(const QKeyEvent *e);
    // Lets a release held back through now.
    void Flush();
    bool Pending() const { return m_pending != nullptr; }

    // Receives a release that was held back and turned out to be a real one.
    std::function<void(QKeyEvent *)> OnRelease;

private:
    std::unique_ptr<QKeyEvent> m_pending;
    QTimer m_timer;
};

} // namespace ComboGrid
