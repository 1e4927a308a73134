// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/radio_group.h"

#include "platform/qt/controls.h"

#include <QButtonGroup>
#include <QPainter>
#include <QRadioButton>

namespace velkaro {

namespace {

const QColor kEtchShadow{160, 160, 160};
const QColor kEtchHighlight{255, 255, 255};
const QColor kRingShade{112, 112, 112};

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent, const char* name, const QRect& geometry,
                         const QString& caption, const QStringList& items, const QFont& font)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), font_(font) {
    place(this, name, geometry);
    setAccessibleName(caption);
    group_->setExclusive(true);
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        auto* button = new QRadioButton(items[row], this);
        button->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(row));
        // Styles draw the circle's ring from the window colour, pale on the
        // button face; a darker one makes the circle stand out, as designed.
        QPalette colours = button->palette();
        colours.setColor(QPalette::Window, kRingShade);
        colours.setColor(QPalette::Base, Qt::white);
        button->setPalette(colours);
        group_->addButton(button, row);
    }
}

void TRadioGroup::layOut() {
    setFont(font_); // the caption and the items alike
    // The rows share the height below the caption; what does not divide
    // evenly goes half above the first row.
    const int rows = count();
    const int captionHeight = fontMetrics().height();
    const int free = height() - captionHeight - 5;
    const int rowHeight = rows > 0 ? free / rows : 0;
    const int top = captionHeight + 1 + (rows > 0 ? (free % rows) / 2 : 0);
    for (int row = 0; row < rows; ++row) {
        item(row)->setGeometry(8, top + row * rowHeight, width() - 10, rowHeight);
    }
}

void TRadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched frame from the middle of the caption line down.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(kEtchShadow);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(kEtchHighlight);
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    // The caption on the top line, on the window's background.
    const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

QRadioButton* TRadioGroup::item(int index) const {
    return static_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

} // namespace velkaro
