// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form6.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"
#include "resources/resources.h"

#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace velkaro {

namespace {

FormDesign form6Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2 ");
    design.outerSize = QSize(370, 652);
    design.border = BorderStyle::Sizeable;
    design.placement = FirstPlacement::Designed;
    design.designedPosition = QPoint(599, 178);
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

// Sets a tab stop after each field's widest entry, the free width shared out
// between the columns, so the five fields of every line stand in columns
// within the memo's width (default stops put a long field like
// "175Spitfire" a column too far).
void setColumnStops(QPlainTextEdit* memo, const QString& text) {
    const QFontMetricsF metrics(memo->font());
    QList<qreal> widths;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        qsizetype column = 0;
        for (QStringView field : line.split(QLatin1Char('\t'))) {
            if (widths.size() <= column) {
                widths << 0.0;
            }
            widths[column] = std::max(widths[column], metrics.horizontalAdvance(field.toString()));
            ++column;
        }
    }
    if (widths.size() < 2) {
        return;
    }
    const int frame = 2 * memo->frameWidth();
    const int scrollBar = memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo);
    const qreal margins = 2 * memo->document()->documentMargin();
    const qreal free = memo->width() - frame - scrollBar - margins -
                       std::accumulate(widths.begin(), widths.end(), 0.0);
    // One share more than there are gaps keeps the last column off the edge.
    const qreal gap = std::max(4.0, std::floor(free / static_cast<qreal>(widths.size())));
    QList<QTextOption::Tab> stops;
    qreal at = 0;
    for (qsizetype column = 0; column + 1 < widths.size(); ++column) {
        at = std::ceil(at + widths[column] + gap);
        stops << QTextOption::Tab(at, QTextOption::LeftTab);
    }
    QTextOption option = memo->document()->defaultTextOption();
    option.setTabs(stops);
    memo->document()->setDefaultTextOption(option);
}

} // namespace

TForm6::TForm6(TApplication& application, const WindowSet&) : TForm(application, form6Design()) {
    QWidget* area = client();

    Button1 = makeButton(area, "Button1", QRect(120, 568, 113, 33), QStringLiteral("close"),
                         area->font());
    Button1->setAccessibleDescription(QStringLiteral("Schließt die Motorliste"));

    Label1 = makeLabel(area, "Label1", QPoint(72, 8), QStringLiteral("AUSSENBORDMOTOREN"),
                       vclFont(QStringLiteral("MS Sans Serif"), 16), clWindowText);

    Memo1 = place(new QPlainTextEdit(area), "Memo1", QRect(8, 40, 345, 505));
    Memo1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list and its bold face cost a tenth of the start-up, for a window
    // most users never open.
    atFirstShowing([this] {
        Memo1->setFont(vclFont(QStringLiteral("MS Sans Serif"), 11, fsBold));
        const QString motorList = resourceText(QStringLiteral("motorlist.txt"));
        setColumnStops(Memo1, motorList);
        Memo1->setPlainText(motorList);
    });
    // Read-only, yet the keyboard still moves, selects and copies; Tab leaves.
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(QStringLiteral("Außenbordmotoren mit Getriebeuntersetzung"));
    Memo1->setAccessibleDescription(
        QStringLiteral("Je Zeile Hersteller, Baureihe, Leistung in PS, Baujahr und "
                       "Getriebeuntersetzung, durch Tabulatoren getrennt"));

    QWidget::setTabOrder(Button1, Memo1);
    setFirstFocus(Button1);

    onClick(Button1, &TForm6::Button1Click);
}

void TForm6::Button1Click(QObject*) {
    Close();
}

} // namespace velkaro
