// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form2.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"

#include <QLabel>
#include <QPushButton>

#include <utility>
#include <vector>

namespace velkaro {

namespace {

// Shows the usage information window: fixed German text lines above one close button. The design
// record is handed to the TForm base before the constructor body runs, and the body then fills the
// client area it gets from client(). Labels are placed at once, but their designed widths are only
// collected and applied when the window is first shown. After that the one behaviour left is the
// button, which closes the window.
FormDesign form2Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2 - Infotext");
    design.clientSize = QSize(455, 455);
    design.border = BorderStyle::Single;
    design.maximizeButton = true;
    design.placement = FirstPlacement::DesktopCenter;
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

} // namespace

TForm2::TForm2(TApplication& application, const WindowSet&) : TForm(application, form2Design()) {
    QWidget* area = client();
    const QFont font = area->font();
    // Laying out the lines is most of the window's cost; no one sees them
    // before the first showing.
    std::vector<std::pair<QLabel*, int>> designedWidths;
    // The width is not handed to makeLabel; it is only stored beside the label for the later
    // fitting. A line created without this helper would therefore never be fitted. Capturing by
    // reference is enough here, because the helper is called only inside the constructor.
    const auto label = [&](const char* name, int left, int top, int width, const QString& text,
                           const QColor& colour = clWindowText) {
        QLabel* line = makeLabel(area, name, QPoint(left, top), text, font, colour, false);
        designedWidths.emplace_back(line, width);
        return line;
    };

    // The lines are created from top to bottom. The numbers in the names do not follow that order,
    // so go by the second coordinate when inserting or moving one.
    Label1 = label("Label1", 32, 16, 384,
                   QStringLiteral("Das Programm errechnet die theoretische "
                                  "Propellergeschwindigkeit ohne Schlupf."));
    Label2 = label("Label2", 8, 32, 433,
                   QStringLiteral("Der Schlupf kann vorgegeben werden in % , dann wird die reale "
                                  "Geschwindigkeit berechnet"));
    Label5 = label("Label5", 120, 72, 238,
                   QStringLiteral("Es müssen nur wenige Daten eingegeben werden."));
    Label6 = label("Label6", 32, 96, 381,
                   QStringLiteral("Die Propellersteigung  , Die Getriebeuntersetzung , die "
                                  "Drehzahl und der Schlupf."));
    Label7 = label("Label7", 88, 112, 287,
                   QStringLiteral("Die Getriebeuntersetzung kann man beim Hersteller erfragen."));
    // The factor is the second number divided by the first: 26 / 13 = 2.
    Label8 = label("Label8", 32, 128, 389,
                   QStringLiteral("Falls der Motor eine Getriebeuntersetzung von z.B. 13:26 hat "
                                  ", dann wird eine \" 2 \""));
    // By the same division 29 / 16 = 1.8125, written with the German decimal comma.
    Label9 = label("Label9", 80, 144, 298,
                   QStringLiteral("eingegeben. Bei  16:29 ist es dann \" 1,8125 \" - nur als "
                                  "Beispiel."));
    // The one line that passes its own colour; the others take the helper's default, clWindowText.
    Label20 = label("Label20", 144, 176, 176,
                    QStringLiteral("Der Schlupf ist mindestens 6% gross! "), clRed);
    Label10 = label("Label10", 40, 200, 356,
                    QStringLiteral("An dieser Stelle möchte ich noch einmal darauf hinweisen , "
                                   "daß ich nicht für"));
    Label11 = label("Label11", 32, 216, 387,
                    QStringLiteral("eventuelle Schäden hafte , die durch die Benutzung dieses "
                                   "Programms entstehen."));
    Label12 = label("Label12", 72, 232, 288,
                    QStringLiteral("Die Benutzung des Programms geschieht auf eigene Gefahr!."));
    Label13 = label("Label13", 32, 264, 395, QString());
    Label14 = label("Label14", 80, 280, 286,
                    QStringLiteral("Für Anregungen oder Fehlermeldungen bin ich sehr dankbar!"));
    Label18 = label("Label18", 104, 312, 248,
                    QStringLiteral("Zum Abschluß wünsche ich viel Spass mit dem Tool!"));
    // QStringLiteral needs a string literal at compile time, so this macro and the signature below
    // must expand to quoted text, not to a variable.
    Label3 = label("Label3", 120, 344, 201,
                   QStringLiteral("EMAILKONTAKT : ") + QStringLiteral(VELKARO_CONTACT_EMAIL));
    Label17 = label("Label17", 176, 368, 99,
                    QStringLiteral("30.07.2008 ") + QStringLiteral(VELKARO_AUTHOR_SIGNATURE));

    Button1 = makeButton(area, "Button1", QRect(168, 392, 113, 41), QStringLiteral("Close"),
                         vclFont(QStringLiteral("MS Sans Serif"), 32));
    Button1->setAccessibleDescription(QStringLiteral("Schließt die Infos zur Benutzung"));
    setFirstFocus(Button1);
    // The list is captured by value because it is a local of the constructor and is gone by the
    // time the callback runs; a reference would dangle.
    atFirstShowing([designedWidths] {
        for (const auto& [line, width] : designedWidths) {
            fitLabel(line, width);
        }
    });

    onClick(Button1, &TForm2::Button1Click);
}

void TForm2::Button1Click(QObject*) {
    Close();
}

} // namespace velkaro
