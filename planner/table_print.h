// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/speed_table.h"

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

namespace velkaro::planner {

// Paints the table on A4 landscape pages: the title line on every page, at
// most 12 pitch columns a page, further columns and rows on further pages
// with the engine speed column repeated.
void paintTable(QPagedPaintDevice& device, const QString& title, const QString& corner,
                const SpeedTable& table);

// The table as the bytes of a PDF file, made in memory so that the file is
// written in one safe replace.
QByteArray tablePdf(const QString& title, const QString& corner, const SpeedTable& table);

} // namespace velkaro::planner
