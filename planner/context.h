// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/numtext.h"
#include "platform/qt/dialogs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace velkaro::planner {

// What every tab shares: the one door to modal questions (so tests answer
// them) and the decimal separator read once at start.
struct Context {
    Dialogs& dialogs;
    NumberFormat format;
};

// Runs a handler; a failure escaping it is shown in the standard error box
// and never reaches Qt's event loop.
void guarded(Dialogs& dialogs, const std::function<void()>& handler) noexcept;

// Connects a parameterless signal to a guarded handler.
//   onSignal(ctx, button, &QPushButton::clicked, [this] { exportCsv(); });
template <class Sender, class Signal, class Handler>
void onSignal(const Context& context, Sender* sender, Signal signal, Handler handler) {
    Dialogs* dialogs = &context.dialogs;
    QObject::connect(sender, signal, sender, [dialogs, handler] { guarded(*dialogs, handler); });
}

inline QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string toUtf8(const QString& text) {
    return text.toStdString();
}

// A file's bytes; throws velkaro::Exception with the calculator's message
// when it cannot be read or written.
std::string readFileBytes(const QString& fileName);
void writeFileBytes(const QString& fileName, const std::string& bytes);

} // namespace velkaro::planner
