// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form5.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"

#include <QLabel>
#include <QPushButton>

namespace velkaro {

namespace {

FormDesign form5Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2 - History");
    design.clientSize = QSize(302, 288);
    design.innerBorder = 10;
    design.border = BorderStyle::ToolWindow;
    design.placement = FirstPlacement::Designed;
    design.designedPosition = QPoint(515, 318);
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 10);
    // The substitute face runs wider than the bitmap face the lines were set
    // in; a hair tighter keeps the longest line inside the margin.
    design.font.setLetterSpacing(QFont::PercentageSpacing, 99);
    return design;
}

} // namespace

TForm5::TForm5(TApplication& application, const WindowSet&) : TForm(application, form5Design()) {
    QWidget* area = client();
    const QFont font = area->font();
    const auto label = [&](const char* name, int top, const QString& text) {
        return makeLabel(area, name, QPoint(0, top), text, font, clWindowText, false);
    };

    Label1 = label("Label1", 7, QStringLiteral("05.02.2006 - Erste lauffähige Version"));
    Label2 =
        label("Label2", 33, QStringLiteral("09.10.2006 - kleine Verbesserungen implementiert"));
    Label3 = label("Label3", 46,
                   QStringLiteral("( Das \" cupping \" des Props kann mit einbezogen werden! )"));
    Label4 = label("Label4", 78,
                   QStringLiteral("06.01.2008 - Nun ist es möglich, die Daten abzuspeichern und"));
    Label5 = label("Label5", 98, QStringLiteral("wieder zu laden!"));
    Label6 =
        label("Label6", 120, QStringLiteral("30.07.2008 - Eine Motor-Liste wurde hinzugefügt !"));

    Button1 = makeButton(area, "Button1", QRect(104, 241, 111, 26), QStringLiteral("close"),
                         vclFont(QStringLiteral("MS Sans Serif"), 16));
    Button1->setAccessibleDescription(QStringLiteral("Schließt die Versions-Geschichte"));
    setFirstFocus(Button1);
    // Laying out the lines is most of the window's cost; no one sees them
    // before the first showing.
    atFirstShowing([area] {
        for (QLabel* line : area->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            line->adjustSize();
        }
    });

    onClick(Button1, &TForm5::Button1Click);
}

void TForm5::Button1Click(QObject*) {
    Close();
}

} // namespace velkaro
