// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/numtext.h"
#include "platform/qt/dialogs.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace velkaro::planner {

// What every tab shares: the one door to modal questions (so tests answer
// them) and the decimal separator read once at start.
struct Context {
    Dialogs& dialogs;
    NumberFormat format;
};

// Runs a handler through velkaro::guarded (platform/qt/dialogs.h), its
// failure worded in the window's language.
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

// A file's bytes; throws velkaro::Exception with a message in the window's
// language when it cannot be read.
std::string readFileBytes(const QString& fileName);

// The name to save to, asked with the save dialog: `extension` (no dot) is
// added to a name typed without one, and an existing file is replaced only
// once the user agrees. Nothing when the user cancels or declines.
//   typed "boat", extension "csv"  -> "boat.csv"
//   typed "boat.txt"               -> "boat.txt"
std::optional<QString> askSaveName(const Context& context, const char* filter,
                                   const char* extension);

// Gives `fileName` the content `bytes` through the atomic replace, so a
// failure (a full disk, a refusing folder) leaves the old file whole; the
// failure is thrown as velkaro::Exception naming the file and the system's
// reason, in the window's language.
void saveFileBytes(const QString& fileName, std::string_view bytes);
inline void saveFileBytes(const QString& fileName, const QByteArray& bytes) {
    saveFileBytes(fileName,
                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace velkaro::planner
