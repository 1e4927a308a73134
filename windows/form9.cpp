#include "windows/form9.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"

#include <QButtonGroup>
#include <QPainter>
#include <QRadioButton>

namespace velkaro {

namespace {

const QColor kEtchShadow{160, 160, 160};
const QColor kEtchHighlight{255, 255, 255};
const QColor kRingShade{112, 112, 112};

FormDesign form9Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2");
    design.outerSize = QSize(870, 640);
    design.border = BorderStyle::Sizeable;
    design.placement = FirstPlacement::Designed;
    design.designedPosition = QPoint(309, 264);
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent, const char* name, const QRect& geometry,
                         const QString& caption, const QStringList& items, const QFont& font)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    place(this, name, geometry);
    setFont(font); // the caption and the items alike
    setAccessibleName(caption);
    group_->setExclusive(true);

    // The rows share the height below the caption; what does not divide
    // evenly goes half above the first row.
    const int rows = static_cast<int>(items.size());
    const int captionHeight = fontMetrics().height();
    const int free = height() - captionHeight - 5;
    const int rowHeight = rows > 0 ? free / rows : 0;
    const int top = captionHeight + 1 + (rows > 0 ? (free % rows) / 2 : 0);
    for (int row = 0; row < rows; ++row) {
        auto* button = new QRadioButton(items[row], this);
        button->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(row));
        button->setGeometry(8, top + row * rowHeight, width() - 10, rowHeight);
        // Styles draw the circle's ring from the window colour, pale on the
        // button face; a darker one makes the circle stand out, as designed.
        QPalette colours = button->palette();
        colours.setColor(QPalette::Window, kRingShade);
        colours.setColor(QPalette::Base, Qt::white);
        button->setPalette(colours);
        group_->addButton(button, row);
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

void TRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* chosen = group_->button(index)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last choice by itself.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons()) {
        button->setChecked(false);
    }
    group_->setExclusive(true);
}

QRadioButton* TRadioGroup::item(int index) const {
    return static_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

TForm9::TForm9(TApplication& application, const WindowSet&) : TForm(application, form9Design()) {
    RadioGroup1 = new TRadioGroup(
        client(), "RadioGroup1", QRect(20, 16, 209, 249), QStringLiteral("Bootstyp wählen"),
        {QStringLiteral("leichter gleiter"), QStringLiteral("gleiter"), QStringLiteral("cruiser")},
        vclFont(QStringLiteral("MS Sans Serif"), 16, fsBold | fsUnderline));
}

} // namespace velkaro
