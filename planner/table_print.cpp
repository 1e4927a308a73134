// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/table_print.h"

#include "planner/context.h"
#include "planner/texts.h"
#include "platform/exceptions.h"
#include "platform/qt/style.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace velkaro::planner {

namespace {

// Splits a speed table into pages and draws them on a paged device, which is a printer or, through
// tablePdf, a PDF writer filling a byte array. Pages go through all rows of the first twelve
// pitches before the next twelve begin. Row height, rows per page and column width come from the
// device's own viewport and font, so layout and resolution have to be set before painting starts.
constexpr std::size_t kColumnsPerPage = 12;

} // namespace

void paintTable(QPagedPaintDevice& device, const QString& title, const QString& corner,
                const SpeedTable& table) {
    // Set before the painter begins, so that the first page and the viewport measured below
    // already use it.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    QPainter painter(&device);
    if (!painter.isActive()) {
        throw Exception(toUtf8(text(t::kCannotDraw)));
    }
    QFont font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    font.setPointSizeF(9);
    painter.setFont(font);
    const QRect page = painter.viewport();
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    // Three lines go to the title, the gap under it and the header: if 40 lines fit, 37 rows are
    // drawn. At least 1, or the row loop would never advance.
    const int rowsPerPage = std::max(1, page.height() / lineHeight - 3);
    // One extra column for the engine speeds: 13 in all.
    const int cellWidth = page.width() / static_cast<int>(kColumnsPerPage + 1);

    bool firstPage = true;
    // The lower bound of 1 gives an empty table one page with its title and corner.
    for (std::size_t firstColumn = 0; firstColumn < std::max<std::size_t>(table.pitches.size(), 1);
         firstColumn += kColumnsPerPage) {
        // 30 pitches make blocks of 12, 12 and 6.
        const std::size_t columns = std::min(kColumnsPerPage, table.pitches.size() - firstColumn);
        for (std::size_t firstRow = 0; firstRow < std::max<std::size_t>(table.rpms.size(), 1);
             firstRow += static_cast<std::size_t>(rowsPerPage)) {
            // The painter already starts on a page, so a new one is needed only between pages.
            if (!firstPage) {
                device.newPage();
            }
            firstPage = false;
            int y = 0;
            painter.drawText(QRect(0, y, page.width(), lineHeight), Qt::AlignLeft, title);
            y += lineHeight * 2;
            // Takes y by reference, so the same lambda serves the header and each row as y moves
            // down.
            const auto cellRect = [&](std::size_t column) {
                return QRect(static_cast<int>(column) * cellWidth, y, cellWidth - 8, lineHeight);
            };
            painter.drawText(cellRect(0), Qt::AlignRight, corner);
            for (std::size_t c = 0; c < columns; ++c) {
                painter.drawText(cellRect(c + 1), Qt::AlignRight,
                                 fromUtf8(table.pitches[firstColumn + c]));
            }
            painter.drawLine(0, y + lineHeight, (static_cast<int>(columns) + 1) * cellWidth,
                             y + lineHeight);
            const std::size_t lastRow =
                std::min(table.rpms.size(), firstRow + static_cast<std::size_t>(rowsPerPage));
            for (std::size_t r = firstRow; r < lastRow; ++r) {
                y += lineHeight;
                painter.drawText(cellRect(0), Qt::AlignRight, fromUtf8(table.rpms[r]));
                for (std::size_t c = 0; c < columns; ++c) {
                    painter.drawText(cellRect(c + 1), Qt::AlignRight,
                                     fromUtf8(table.at(r, firstColumn + c).text));
                }
            }
        }
    }
}

QByteArray tablePdf(const QString& title, const QString& corner, const SpeedTable& table) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer ends with this scope, before the bytes it fills are returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(text(t::kTitle));
        writer.setResolution(300);
        paintTable(writer, title, corner, table);
    }
    return bytes;
}

} // namespace velkaro::planner
