// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QTranslator>

namespace velkaro::planner {

// Loads the planner's built-in translation for the locale's language into
// `translator`; false when the planner's own German texts are to be shown.
//   QLocale(QLocale::English) -> true     QLocale(QLocale::German) -> false
bool loadTranslation(QTranslator& translator, const QLocale& locale);

} // namespace velkaro::planner
