// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QTranslator>

namespace velkaro::planner {

// Loads the planner's built-in translation for the locale's language into
// `translator`; false when the planner's own German texts are to be shown.
//   QLocale(QLocale::English) -> true     QLocale(QLocale::German) -> false
bool loadTranslation(QTranslator& translator, const QLocale& locale);

// Loads Qt's own translation (its file and print dialogs, its buttons) for
// the language of the planner's texts: German unless the locale is English.
// False when Qt's translations are not installed; Qt then speaks English.
//   QLocale(QLocale::German) -> qtbase_de.qm     QLocale(QLocale::English) -> false
bool loadQtTranslation(QTranslator& translator, const QLocale& locale);

} // namespace velkaro::planner
