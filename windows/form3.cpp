// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form3.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"
#include "resources/resources.h"
#include "windows/form4.h"
#include "windows/window_set.h"

#include <QListWidget>
#include <QPushButton>

namespace velkaro {

namespace {

// Shows the propeller text as a read-through list, with one button to close the window and one to
// open the pictures. The constructor loads the text resource once and turns it into list items, so
// the list does not change afterwards. The window set is only stored during construction and is
// first used when the pictures button is clicked.
FormDesign form3Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2 - Propellerinfos");
    design.clientSize = QSize(739, 535);
    design.innerBorder = 5;
    design.border = BorderStyle::TitleOnly;
    design.placement = FirstPlacement::DesktopCenter;
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

} // namespace

TForm3::TForm3(TApplication& application, const WindowSet& windows)
    : TForm(application, form3Design()), windows_(windows) {
    QWidget* area = client();
    const QFont buttonFont = vclFont(QStringLiteral("Arial"), 27);

    Button1 =
        makeButton(area, "Button1", QRect(237, 482, 106, 32), QStringLiteral("close"), buttonFont);
    Button1->setAccessibleDescription(QStringLiteral("Schließt die Propeller-Infos"));

    ListBox1 = place(new QListWidget(area), "ListBox1", QRect(46, 16, 657, 433));
    ListBox1->setFont(vclFont(QStringLiteral("Arial"), 15));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setUniformItemSizes(true);
    // With no horizontal bar, no wrapping and no eliding, a line wider than the list is simply cut
    // off at the right. Lines in the text resource have to be short enough for 657 px less the
    // vertical bar.
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setWordWrap(false);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setAccessibleName(QStringLiteral("Propeller-Infos"));
    ListBox1->setAccessibleDescription(
        QStringLiteral("Erklärungen zu Durchmesser, Steigung, Drehzahl, Rake, Cup, Schlupf, "
                       "Blattanzahl und Ventilationsöffnungen"));
    const QString text = resourceText(QStringLiteral("propeller.txt"));
    // split keeps empty parts, so blank lines in the text stay visible as empty rows.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Giving the list as parent appends the item and hands over its ownership, so nothing here
        // deletes it.
        auto* item = new QListWidgetItem(line, ListBox1);
        item->setSizeHint(QSize(0, 17)); // lines 17 px high, as designed
    }

    Button2 =
        makeButton(area, "Button2", QRect(366, 482, 104, 32), QStringLiteral("Bilder"), buttonFont);
    Button2->setAccessibleDescription(
        QStringLiteral("Zeigt Bilder zu Rake, Ventilationsöffnung und Cup"));

    QWidget::setTabOrder(Button1, ListBox1);
    QWidget::setTabOrder(ListBox1, Button2);
    setFirstFocus(Button1);

    onClick(Button1, &TForm3::Button1Click);
    onClick(Button2, &TForm3::Button2Click);
}

void TForm3::Button1Click(QObject*) {
    Close();
}

void TForm3::Button2Click(QObject*) {
    // Form4 is looked up at the click, so it must be set by then, and the window set must outlive
    // this window.
    windows_.Form4->ShowModal();
}

} // namespace velkaro
