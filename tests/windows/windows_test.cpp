// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/windows/reference_windows.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <tuple>

namespace velkaro::testing {

// Checks how the six reference windows close, take focus, place and size themselves, and what they
// say to the eye and to assistive tools. Each _data function fills a table, and the test of the
// same name runs once per row on fresh, hidden windows. Where a window must be live, a step runs
// inside showModally, stores what it sees in locals and closes the window; the comparisons follow
// once the loop has ended. A check failing inside the step would only leave the lambda and keep
// the window open until the guard fires.
void WindowsTest::closesByItsButton_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"Form2", "Form3", "Form4", "Form5", "Form6"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void WindowsTest::closesByItsButton() {
    QFETCH(QString, window);
    TForm* shown = windows_->byName(window);
    bool modalWhileShown = false;
    const ModalRun run = showModally(shown, [&] {
        // Read before the click, since both answers change once the window closes.
        modalWhileShown = shown->isShownModally() && shown->isVisible();
        click(control(shown, QStringLiteral("Button1")));
    });
    // The guard closes the window too, so without this check a dead button could still end with a
    // hidden window.
    QVERIFY(!run.guardFired);
    QVERIFY(modalWhileShown);
    QCOMPARE(run.result, 2); // cancel
    QVERIFY(!shown->isVisible());
}

// The closes column says whether a close request from the title bar is obeyed. The three false
// rows expect the window to stay open.
void WindowsTest::titleBarClose_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Form2 has a close box") << "Form2" << true;
    QTest::newRow("Form6 has a close box") << "Form6" << true;
    QTest::newRow("Form9 has a close box") << "Form9" << true;
    QTest::newRow("Form3 has a bare title bar") << "Form3" << false;
    QTest::newRow("Form4 has a bare title bar") << "Form4" << false;
    QTest::newRow("Form5 has no title-bar buttons") << "Form5" << false;
}

void WindowsTest::titleBarClose() {
    QFETCH(QString, window);
    QFETCH(bool, closes);
    TForm* shown = windows_->byName(window);
    bool closedByTitleBar = false;
    const ModalRun run = showModally(shown, [&] {
        // QWidget::close() sends the same close event as the title bar's close box, so a window
        // that refuses it stays visible.
        shown->close();
        closedByTitleBar = !shown->isVisible();
        // A window that refused is still in its modal loop and has to be left by its button, or
        // the guard would fire and fail the row.
        if (!closedByTitleBar) {
            closeItsWay(shown);
        }
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(closedByTitleBar, closes);
    // Holds for both kinds of row: by now each window was closed by one way or the other.
    QVERIFY(!shown->isVisible());
}

// Each list begins with the control focused at opening and ends with the first one again, so it
// also proves that Tab wraps round. For Form3, three Tabs lead from Button1 over ListBox1 and
// Button2 back to Button1.
void WindowsTest::tabOrder_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("focusAfterEachTab"); // starting on the first focus
    QTest::newRow("Form2: the button is the only stop")
        << "Form2" << QStringList{"Button1", "Button1"};
    QTest::newRow("Form3: close, list, Bilder")
        << "Form3" << QStringList{"Button1", "ListBox1", "Button2", "Button1"};
    QTest::newRow("Form4: the button is the only stop")
        << "Form4" << QStringList{"Button1", "Button1"};
    QTest::newRow("Form5: the button is the only stop")
        << "Form5" << QStringList{"Button1", "Button1"};
    QTest::newRow("Form6: close, then the list")
        << "Form6" << QStringList{"Button1", "Memo1", "Button1"};
}

// Notes the focus before each Tab, so the first entry is the initial focus. The Tab after the last
// entry is still sent, but where it leads is not checked.
void WindowsTest::tabOrder() {
    QFETCH(QString, window);
    QFETCH(QStringList, focusAfterEachTab);
    TForm* shown = windows_->byName(window);
    QStringList visited;
    const ModalRun run = showModally(shown, [&] {
        for (qsizetype i = 0; i < focusAfterEachTab.size(); ++i) {
            // focusWidget() on the window names its focused child even while the window is not the
            // active one, so the result does not hang on the desktop activating it.
            QWidget* focus = shown->focusWidget();
            // A lost focus is recorded by a name no control has, which fails the comparison with a
            // readable message instead of sending a key to a null widget.
            visited << (focus ? focus->objectName() : QStringLiteral("(none)"));
            if (focus) {
                QTest::keyClick(focus, Qt::Key_Tab);
            }
        }
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(visited, focusAfterEachTab);
}

// QPoint() is (0, 0), and isNull() is true for exactly that point. A window designed for the
// desktop's corner could therefore not be told from a centred one in this table.
void WindowsTest::firstPlacement_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QPoint>("designed"); // null: centred on the desktop
    QTest::newRow("Form2 centred") << "Form2" << QPoint();
    QTest::newRow("Form3 centred") << "Form3" << QPoint();
    QTest::newRow("Form4 designed") << "Form4" << QPoint(303, 165);
    QTest::newRow("Form5 designed") << "Form5" << QPoint(515, 318);
    QTest::newRow("Form6 designed") << "Form6" << QPoint(599, 178);
    QTest::newRow("Form9 designed") << "Form9" << QPoint(309, 264);
}

void WindowsTest::firstPlacement() {
    QFETCH(QString, window);
    QFETCH(QPoint, designed);
    TForm* shown = windows_->byName(window);
    QRect frame;
    const ModalRun run = showModally(shown, [&] {
        // Taken while the window is shown, because the frame that the window system adds is known
        // only then. The centring below needs the size with the frame.
        frame = shown->frameGeometry();
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    QPoint expected = designed;
    if (expected.isNull()) {
        // virtualGeometry() spans all screens of the desktop, so the centre is that of the whole
        // desktop and not of one screen.
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        // Integer division drops a half pixel: a frame 461 wide on a desktop 1920 wide starts at
        // (1920 - 461) / 2 = 729. A frame larger than the desktop would give a negative offset,
        // which becomes 0 so that its top left corner stays in view.
        expected = desktop.topLeft() + QPoint(std::max(0, (desktop.width() - frame.width()) / 2),
                                              std::max(0, (desktop.height() - frame.height()) / 2));
    }
    QCOMPARE(frame.topLeft(), expected);
}

// Each row fills either outer or client and leaves the other default-constructed; the test picks
// its comparison by that.
void WindowsTest::designedSize_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("outer");  // the whole window, when designed so
    QTest::addColumn<QRect>("client"); // inside the inner border, otherwise
    QTest::newRow("Form2") << "Form2" << QSize() << QRect(0, 0, 455, 455);
    QTest::newRow("Form3 with a 5 px border") << "Form3" << QSize() << QRect(5, 5, 739, 535);
    QTest::newRow("Form4 with a 5 px border") << "Form4" << QSize() << QRect(5, 5, 890, 650);
    QTest::newRow("Form5 with a 10 px margin") << "Form5" << QSize() << QRect(10, 10, 302, 288);
    QTest::newRow("Form6 frame included") << "Form6" << QSize(370, 652) << QRect();
    QTest::newRow("Form9 frame included") << "Form9" << QSize(870, 640) << QRect();
}

void WindowsTest::designedSize() {
    QFETCH(QString, window);
    QFETCH(QSize, outer);
    QFETCH(QRect, client);
    TForm* shown = windows_->byName(window);
    QSize frame;
    QRect area;
    const ModalRun run = showModally(shown, [&] {
        frame = shown->frameGeometry().size();
        // The client area's geometry is relative to its parent, so its position shows the border
        // width: (5, 5) for a 5 px border.
        area = shown->client()->geometry();
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    // A default QSize is -1 by -1 and thus invalid, which sends the row to the client comparison.
    if (outer.isValid()) {
        QCOMPARE(frame, outer);
    } else {
        QCOMPARE(area, client);
    }
}

void WindowsTest::reopensWhereLeft_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"Form2", "Form3", "Form4", "Form5", "Form6", "Form9"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// The window is moved during its first showing and only looked at during the second. Placing it
// again at each opening, whether designed or centred, would lose the user's position.
void WindowsTest::reopensWhereLeft() {
    QFETCH(QString, window);
    TForm* shown = windows_->byName(window);
    // Differs from the designed positions in firstPlacement_data, so a window put back to its
    // design is noticed.
    const QPoint movedTo(41, 37);
    ModalRun run = showModally(shown, [&] {
        // move() and pos() both refer to the corner of the frame, so no frame offset enters the
        // comparison.
        shown->move(movedTo);
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    QPoint reopenedAt;
    run = showModally(shown, [&] {
        reopenedAt = shown->pos();
        closeItsWay(shown);
    });
    QVERIFY(!run.guardFired);
    QCOMPARE(reopenedAt, movedTo);
}

// The controls column is filled for the sizeable windows only; for the fixed ones the loops over
// it do nothing.
void WindowsTest::resizing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QStringList>("controls"); // stay at their place and size
    QTest::newRow("Form2 fixed") << "Form2" << false << QStringList();
    QTest::newRow("Form3 fixed") << "Form3" << false << QStringList();
    QTest::newRow("Form4 fixed") << "Form4" << false << QStringList();
    QTest::newRow("Form5 fixed") << "Form5" << false << QStringList();
    QTest::newRow("Form6 controls stay put")
        << "Form6" << true << QStringList{"Label1", "Memo1", "Button1"};
    QTest::newRow("Form9 group stays put") << "Form9" << true << QStringList{"RadioGroup1"};
}

// Works on the hidden window, so the size limits have to be in force before the first showing.
void WindowsTest::resizing() {
    QFETCH(QString, window);
    QFETCH(bool, sizeable);
    QFETCH(QStringList, controls);
    TForm* shown = windows_->byName(window);
    QList<QRect> before;
    // Positions are noted before the resize, in the order of controls, so that before[i] belongs
    // to controls[i].
    for (const QString& name : controls) {
        before << control(shown, name)->geometry();
    }
    const QSize designed = shown->size();
    // A fixed window's size limits clamp the request back to the old size, while a sizeable one
    // grows by up to 300 by 200.
    shown->resize(designed + QSize(300, 200));
    // Compares two truth values: the size may change exactly when the row says the window is
    // sizeable.
    QCOMPARE(shown->size() != designed, sizeable);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QCOMPARE(control(shown, controls[i])->geometry(), before[i]);
    }
}

// The texts are expected to the letter. Doubled blanks, blanks before commas and differing
// capitals in "Close" and "close" belong to them, so tidying a row breaks its test.
void WindowsTest::texts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The first argument becomes the row's name in the test output, so it should say what is
    // special about the text. The literals reach QString as UTF-8, so this source must stay in
    // that encoding for the umlauts to match.
    const auto row = [](const char* why, const char* window, const char* name,
                        const QString& text) {
        QTest::newRow(why) << QString::fromLatin1(window) << QString::fromLatin1(name) << text;
    };
    row("Form2 Label1", "Form2", "Label1",
        "Das Programm errechnet die theoretische Propellergeschwindigkeit ohne Schlupf.");
    row("Form2 Label2 blank before comma", "Form2", "Label2",
        "Der Schlupf kann vorgegeben werden in % , dann wird die reale Geschwindigkeit "
        "berechnet");
    row("Form2 Label5 umlaut", "Form2", "Label5", "Es müssen nur wenige Daten eingegeben werden.");
    row("Form2 Label6 doubled blank", "Form2", "Label6",
        "Die Propellersteigung  , Die Getriebeuntersetzung , die Drehzahl und der Schlupf.");
    row("Form2 Label7", "Form2", "Label7",
        "Die Getriebeuntersetzung kann man beim Hersteller erfragen.");
    row("Form2 Label8 quotes", "Form2", "Label8",
        "Falls der Motor eine Getriebeuntersetzung von z.B. 13:26 hat , dann wird eine \" 2 \"");
    row("Form2 Label9 doubled blank and quotes", "Form2", "Label9",
        "eingegeben. Bei  16:29 ist es dann \" 1,8125 \" - nur als Beispiel.");
    row("Form2 Label20 trailing blank", "Form2", "Label20",
        "Der Schlupf ist mindestens 6% gross! ");
    row("Form2 Label10 sharp s", "Form2", "Label10",
        "An dieser Stelle möchte ich noch einmal darauf hinweisen , daß ich nicht für");
    row("Form2 Label11", "Form2", "Label11",
        "eventuelle Schäden hafte , die durch die Benutzung dieses Programms entstehen.");
    row("Form2 Label12 '!.'", "Form2", "Label12",
        "Die Benutzung des Programms geschieht auf eigene Gefahr!.");
    // Even a label without text must exist and lie inside its window.
    row("Form2 Label13 empty", "Form2", "Label13", "");
    row("Form2 Label14", "Form2", "Label14",
        "Für Anregungen oder Fehlermeldungen bin ich sehr dankbar!");
    row("Form2 Label18", "Form2", "Label18", "Zum Abschluß wünsche ich viel Spass mit dem Tool!");
    // The contact comes from a macro, so the expected text follows that setting instead of
    // repeating it here. The signature row below works the same way.
    row("Form2 Label3 contact setting", "Form2", "Label3",
        QStringLiteral("EMAILKONTAKT : ") + QStringLiteral(VELKARO_CONTACT_EMAIL));
    row("Form2 Label17 signature setting", "Form2", "Label17",
        QStringLiteral("30.07.2008 ") + QStringLiteral(VELKARO_AUTHOR_SIGNATURE));
    row("Form2 button capitalised", "Form2", "Button1", "Close");
    row("Form5 Label1", "Form5", "Label1", "05.02.2006 - Erste lauffähige Version");
    row("Form5 Label2", "Form5", "Label2", "09.10.2006 - kleine Verbesserungen implementiert");
    row("Form5 Label3 quotes", "Form5", "Label3",
        "( Das \" cupping \" des Props kann mit einbezogen werden! )");
    row("Form5 Label4", "Form5", "Label4",
        "06.01.2008 - Nun ist es möglich, die Daten abzuspeichern und");
    row("Form5 Label5", "Form5", "Label5", "wieder zu laden!");
    row("Form5 Label6 blank before '!'", "Form5", "Label6",
        "30.07.2008 - Eine Motor-Liste wurde hinzugefügt !");
    row("Form5 button lower case", "Form5", "Button1", "close");
    row("Form3 close lower case", "Form3", "Button1", "close");
    row("Form3 pictures", "Form3", "Button2", "Bilder");
    row("Form4 Close capitalised", "Form4", "Button1", "Close");
    row("Form6 heading", "Form6", "Label1", "AUSSENBORDMOTOREN");
    row("Form6 close lower case", "Form6", "Button1", "close");
}

void WindowsTest::texts() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, text);
    TForm* shown = windows_->byName(window);
    QWidget* widget = control(shown, name);
    QVERIFY(widget);
    // Reading the text as a Qt property lets one check serve labels and buttons alike, without a
    // cast to each class.
    QCOMPARE(widget->property("text").toString(), text);
    // The substitute font must not push a line past the window's edge; lines
    // are measured by the first showing.
    showOnce(shown);
    // The geometry is relative to the widget's parent, so this comparison is meant for controls
    // placed directly in the client area.
    QVERIFY2(shown->client()->rect().contains(widget->geometry()),
             qPrintable(QStringLiteral("%1 leaves the window").arg(name)));
}

// Collects the name of each label whose text colour is not black and expects a single hit. A
// second coloured label, or a missing one, changes the list and shows up by name.
void WindowsTest::onlyLabel20IsRed() {
    QStringList coloured;
    for (TForm* shown : {form("Form2"), form("Form5")}) {
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            if (label->palette().color(QPalette::WindowText) != QColor(Qt::black)) {
                coloured << label->objectName();
            }
        }
    }
    QCOMPARE(coloured, QStringList{"Label20"});
    // Label names repeat between windows, so the list above does not tell which window's label was
    // found. This line ties the colour to Form2.
    QCOMPARE(control(form("Form2"), "Label20")->palette().color(QPalette::WindowText),
             QColor(255, 0, 0));
}

// Buttons are expected to be announced by their own caption, while the list, the pictures, the
// memo and the group need a description.
void WindowsTest::accessibleNames_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("propeller text") << "Form3"
                                    << "ListBox1"
                                    << "Propeller-Infos";
    QTest::newRow("Form3 close") << "Form3"
                                 << "Button1"
                                 << "close";
    QTest::newRow("Form3 pictures") << "Form3"
                                    << "Button2"
                                    << "Bilder";
    QTest::newRow("rake picture") << "Form4"
                                  << "Image1"
                                  << "Propeller mit Rake und Ventilationsöffnung";
    QTest::newRow("first cup picture") << "Form4"
                                       << "Image2"
                                       << "Cup: polierte Blattkante mit aufgebogenem Rand";
    QTest::newRow("second cup picture") << "Form4"
                                        << "Image3"
                                        << "Cup: aufgebogene Hinterkante eines Propellerblatts";
    QTest::newRow("Form4 close") << "Form4"
                                 << "Button1"
                                 << "Close";
    QTest::newRow("motor list") << "Form6"
                                << "Memo1"
                                << "Außenbordmotoren mit Getriebeuntersetzung";
    QTest::newRow("boat type group") << "Form9"
                                     << "RadioGroup1"
                                     << "Bootstyp wählen";
    QTest::newRow("Form2 close") << "Form2"
                                 << "Button1"
                                 << "Close";
    QTest::newRow("Form5 close") << "Form5"
                                 << "Button1"
                                 << "close";
}

void WindowsTest::accessibleNames() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    // Asks for what a screen reader would be given rather than for the widget's accessibleName
    // property. For a button without such a name, Qt answers with its caption.
    QAccessibleInterface* described =
        QAccessible::queryAccessibleInterface(control(windows_->byName(window), name));
    // Also catches a misspelt control name, since no interface exists for a null widget.
    QVERIFY(described);
    QCOMPARE(described->text(QAccessible::Name), accessibleName);
}

// The row names tell what each window does at its first showing. Doing that work twice, such as
// fitting a line again or adding items again, is what the test looks for.
void WindowsTest::secondShowingLooksLikeTheFirst_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Form2: lines sized at the first showing") << "Form2";
    QTest::newRow("Form3: the list") << "Form3";
    QTest::newRow("Form4: pictures decoded at the first showing") << "Form4";
    QTest::newRow("Form5: lines sized at the first showing") << "Form5";
    QTest::newRow("Form6: the list filled at the first showing") << "Form6";
    QTest::newRow("Form9: items placed at the first showing") << "Form9";
}

void WindowsTest::secondShowingLooksLikeTheFirst() {
    QFETCH(QString, window);
    TForm* shown = windows_->byName(window);
    // Shows the window once and returns whether the guard fired, the picture of the window and the
    // place of each widget in its client area. Calling it twice runs exactly the same steps both
    // times.
    const auto look = [shown] {
        QImage image;
        QList<QRect> places;
        const ModalRun run = showModally(shown, [&] {
            image = shown->grab().toImage();
            // findChildren() also descends into nested widgets and keeps their order, so the two
            // lists can be compared entry by entry. An additional widget makes the second list
            // longer.
            for (const QWidget* child : shown->client()->findChildren<QWidget*>()) {
                places << child->geometry();
            }
            closeItsWay(shown);
        });
        return std::tuple{run.guardFired, image, places};
    };
    const auto [firstGuard, firstImage, firstPlaces] = look();
    const auto [secondGuard, secondImage, secondPlaces] = look();
    QVERIFY(!firstGuard && !secondGuard);
    // Two null images would be equal, so without this check the comparison below could pass with
    // nothing drawn.
    QVERIFY(!firstImage.isNull());
    // Places come before pixels: when a widget has moved, this failure says more than a differing
    // image does.
    QCOMPARE(secondPlaces, firstPlaces);
    QVERIFY(secondImage == firstImage); // no QCOMPARE: it would print pixels
    if (window == QLatin1String("Form6")) {
        // Filling the list again by appending would raise the block count, though the visible part
        // could look the same.
        QCOMPARE(windows_->set.Form6->Memo1->document()->blockCount(), 865); // filled once
    }
}

} // namespace velkaro::testing

// Defines main(), which creates the application object and runs all slots of the suite, including
// those defined in other source files. It may stand in only one source file of the executable, or
// main() would be defined twice.
QTEST_MAIN(velkaro::testing::WindowsTest)
