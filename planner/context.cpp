// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/context.h"

#include "planner/core_texts.h"
#include "planner/texts.h"
#include "planner/translation.h"
#include "platform/exceptions.h"
#include "platform/file_name.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

namespace velkaro::planner {

namespace {

// Gives the planner guarded handlers, whole-file reads and writes, the save dialog and the loading
// of translations. File failures leave here as Exception, already worded in the window's language,
// and this function words whatever escapes a handler, falling back to a fixed text when it gets
// null. Saving takes two calls: askSaveName settles the name and the consent to replace, then
// saveFileBytes writes without asking.
QString failureInWindowLanguage(const std::exception* failure) {
    return failure ? exceptionText(*failure) : text(t::kUnknownFailure);
}

} // namespace

void guarded(Dialogs& dialogs, const std::function<void()>& handler) noexcept {
    velkaro::guarded(dialogs, handler, failureInWindowLanguage);
}

std::string readFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(toUtf8(text(t::kCannotOpen).arg(fileName)));
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<QString> askSaveName(const Context& context, const char* filter,
                                   const char* extension) {
    const auto chosen = context.dialogs.fileName({FileDialogRequest::Kind::Save, text(filter)});
    if (!chosen) {
        return std::nullopt;
    }
    // The extension goes on before the existence check, so typing "boat" with "csv" asks about
    // boat.csv, the file that would be replaced.
    const QString name = fromUtf8(withDefaultExtension(toUtf8(*chosen), extension));
    if (QFileInfo::exists(name) &&
        !context.dialogs.question(text(t::kReplaceFile).arg(QFileInfo(name).fileName()))) {
        return std::nullopt;
    }
    return name;
}

void saveFileBytes(const QString& fileName, std::string_view bytes) {
    try {
        replaceFileContent(toUtf8(fileName), bytes);
    } catch (const FileFailure& failure) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the file name
        // stays as typed.
        throw Exception(toUtf8(text(t::kCannotSave).arg(fileName, fromUtf8(failure.what()))));
    }
}

bool loadQtTranslation(QTranslator& translator, const QLocale& locale) {
    // English is Qt's own language: nothing to load.
    if (locale.language() == QLocale::English) {
        return false;
    }
    // German is fixed here, so a French locale also gets German Qt texts.
    return translator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool loadTranslation(QTranslator& translator, const QLocale& locale) {
    return locale.language() == QLocale::English &&
           translator.load(QStringLiteral(":/translations/velkaro-planner_en.qm"));
}

} // namespace velkaro::planner
