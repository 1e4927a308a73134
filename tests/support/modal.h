// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velkaro::testing {

// Runs `step` once the modal window `window` is on the screen and active
// (from inside its nested loop), as a user's input reaches it, so a test can
// look at it and close it. The returned poller deletes itself once the step
// ran; delete it to give up waiting.
inline QTimer* whenShown(QWidget* window, std::function<void()> step) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, window, step = std::move(step)] {
        if (window->isVisible() && window->isActiveWindow()) {
            poll->stop();
            poll->deleteLater();
            step();
        }
    });
    poll->start(5);
    return poll;
}

} // namespace velkaro::testing
