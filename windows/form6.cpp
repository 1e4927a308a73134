#include "windows/form6.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"
#include "resources/resources.h"

#include <QPlainTextEdit>
#include <QPushButton>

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
        // No tab stops of its own: a stop every eight average characters, so the
        // fields of a line stand in rough columns.
        Memo1->setTabStopDistance(8.0 * QFontMetricsF(Memo1->font()).averageCharWidth());
        Memo1->setPlainText(resourceText(QStringLiteral("motorlist.txt")));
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
