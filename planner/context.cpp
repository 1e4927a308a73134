// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/context.h"

#include "planner/texts.h"
#include "planner/translation.h"
#include "platform/exceptions.h"

#include <QFile>

#include <exception>

namespace velkaro::planner {

void guarded(Dialogs& dialogs, const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const std::exception& failure) {
            dialogs.errorBox(fromUtf8(errorBoxText(failure.what())));
        } catch (...) {
            dialogs.errorBox(QStringLiteral("Unknown failure."));
        }
    } catch (...) {
        // The error box itself failed; there is nothing left to show it with.
    }
}

std::string readFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(toUtf8(text(t::kCannotOpen).arg(fileName)));
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writeFileBytes(const QString& fileName, const std::string& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw Exception(toUtf8(text(t::kCannotCreate).arg(fileName)));
    }
}

bool loadTranslation(QTranslator& translator, const QLocale& locale) {
    return locale.language() == QLocale::English &&
           translator.load(QStringLiteral(":/translations/velkaro-planner_en.qm"));
}

} // namespace velkaro::planner
