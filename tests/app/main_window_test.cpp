// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "cli/replay.h"
#include "platform/qt/application.h"
#include "tests/support/modal.h"
#include "tests/support/pmd_examples.h"
#include "tests/support/scripted_dialogs.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/form5.h"
#include "windows/form6.h"
#include "windows/form9.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <map>
#include <memory>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

using velkaro::testing::ScriptedDialogs;
using velkaro::testing::whenShown;

namespace velkaro {

// Drives the real main window with simulated keys and clicks and checks its texts, windows,
// dialogs and files. Qt Test runs init before and cleanup after each test function and each of its
// data rows, so every run starts with a fresh program and empty dialog records. A slot ending in
// _data supplies the rows for the slot of the same name. Dialogs are scripted: a test queues file
// answers beforehand and afterwards reads the recorded warnings, errors, requests and addresses.
// Two tests also play the same steps through runReplay and expect the same outcome.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Declared first so that it is destroyed last: the application is built on it, and the program
    // on the application.
    ScriptedDialogs dialogs_;
    std::unique_ptr<TApplication> application_;
    std::unique_ptr<Program> program_;
    const QUrl address_{QStringLiteral("https://boats.example/velkaro")};

    // Valid only between init and cleanup, as program_ is null outside them.
    TForm1& form() { return program_->mainForm(); }

    // Types into the named fields as a user would: select all, type.
    void type(const QList<std::pair<QLineEdit*, QString>>& entries) {
        for (const auto& [field, text] : entries) {
            field->selectAll();
            // Delete does the clearing, so an empty text leaves the field empty; keyClicks alone
            // would then send nothing and the old text would stay.
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, text);
        }
    }

    // StaticText4 is left out because it holds the web link, not a result. The order is the one
    // used by the "results" column.
    QStringList resultTexts() {
        return {form().StaticText1->text(), form().StaticText2->text(), form().StaticText3->text(),
                form().StaticText5->text()};
    }
    QStringList entryTexts() {
        return {form().Edit1->text(), form().Edit2->text(), form().Edit3->text(),
                form().Edit4->text(), form().Edit5->text()};
    }

  private slots:
    void init() {
        // Drops the answers and messages of the previous run. The object itself stays in place,
        // and the new application is then built on it.
        dialogs_ = ScriptedDialogs{};
        application_ = std::make_unique<TApplication>(dialogs_, NumberFormat{'.'});
        program_ = std::make_unique<Program>(*application_,
                                             WebLink{QStringLiteral("boats.example"), address_});
        form().show();
        // Focus and Tab checks need an active window. If this fails, Qt Test skips the test
        // function instead of running it against a window without focus.
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }

    void cleanup() {
        // The reverse of the order in init: the program refers to the application and has to go
        // first.
        program_.reset();
        application_.reset();
    }

    void startsWithZerosAndFocusInEngineSpeed() {
        QCOMPARE(form().windowTitle(), QStringLiteral("VELKARO V1.2"));
        QCOMPARE(entryTexts(), QStringList(5, QStringLiteral("0")));
        QCOMPARE(resultTexts(), QStringList(4, QStringLiteral("0")));
        QVERIFY(!form().CheckBox1->isChecked());
        QCOMPARE(QApplication::focusWidget(), form().Edit1);
        QCOMPARE(application_->mainForm(), &form());
    }

    void tabVisitsTheFieldsInOrder() {
        form().Edit1->setFocus();
        const QList<QWidget*> expected{form().Edit2,   form().Edit3,     form().Edit4,
                                       form().Edit5,   form().CheckBox1, form().Button1,
                                       form().Button2, form().Edit1};
        // Each Tab goes to whichever widget has the focus now, so the list is a chain. It ends
        // with Edit1 again, which shows that the order is a closed loop.
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void menuHoldsTheItemsInOrder() {
        QStringList captions;
        for (QAction* menu : form().MainMenu1->actions()) {
            captions << menu->text();
            for (QAction* item : menu->menu()->actions()) {
                // Two blanks mark an item below its menu, so one list comparison checks captions,
                // order and nesting together.
                captions << QStringLiteral("  ") + item->text();
                QVERIFY(item->shortcut().isEmpty());
            }
        }
        QCOMPARE(captions,
                 (QStringList{"Menu", "  Prop-Motor-Daten laden", "  Prop-Motor-Daten speichern",
                              "  Infos über Propeller", "  Infos zur Benutzung des Programms",
                              "  Versions-Geschichte", "  Ende!", "Aktion", "  Neu berechnen",
                              "  Schlupf berechnen"}));
    }

    void windowIsFixedAndEnterStartsNothing() {
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(form().minimumSize(), form().maximumSize());
        QVERIFY(!(form().windowFlags() & Qt::WindowMaximizeButtonHint));
        type({{form().Edit4, "21"}});
        QTest::keyClick(form().Edit4, Qt::Key_Return);
        QCOMPARE(resultTexts(), QStringList(4, QStringLiteral("0")));
        // Button1 opens Form6, so this would notice Return acting as a press of that button.
        QVERIFY(!program_->windows().Form6->isVisible());
    }

    // The windows are there from the start, not created when opened. Other tests depend on this:
    // they attach their callbacks to the hidden windows before triggering anything.
    void referenceWindowsExistHidden() {
        const WindowSet& w = program_->windows();
        const QList<QWidget*> windows{w.Form2, w.Form3, w.Form4, w.Form5, w.Form6, w.Form9};
        for (QWidget* window : windows) {
            QVERIFY(window);
            QVERIFY(!window->isVisible());
        }
    }

    void eachItemOpensTheWindowItsCaptionNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        // The object name does not match the caption here: InfoszurBenutzungdesProgramms1 is the
        // item "Infos über Propeller", and infosberPropeller1 in the next row is the one about
        // using the program. The expected title follows the caption, so go by the row name when
        // editing.
        QTest::newRow("Infos über Propeller") << "InfoszurBenutzungdesProgramms1"
                                              << "Velkaro V1.2 - Propellerinfos";
        QTest::newRow("Infos zur Benutzung") << "infosberPropeller1"
                                             << "Velkaro V1.2 - Infotext";
        QTest::newRow("Versions-Geschichte") << "VersionsGeschichte1"
                                             << "Velkaro V1.2 - History";
        // The trailing blank in the title counts. It is all that tells this window's title from
        // the one in the next row, and the comparison is exact.
        QTest::newRow("Motor-Datenbank") << "Button1"
                                         << "Velkaro V1.2 ";
        QTest::newRow("Propeller-Empfehlung") << "Button2"
                                              << "Velkaro V1.2";
    }

    void eachItemOpensTheWindowItsCaptionNames() {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        const WindowSet& w = program_->windows();
        // All five are watched though a row opens one. If the wrong window came up, an unwatched
        // one would have no callback to close it, and the test would hang instead of failing.
        const QList<TForm*> windows{w.Form2, w.Form3, w.Form5, w.Form6, w.Form9};
        TForm* opened = nullptr;
        QList<QPointer<QTimer>> pollers;
        for (TForm* window : windows) {
            pollers << whenShown(window, [&opened, window] {
                // Keeps the first window that opened, so that a second one cannot hide which came
                // up first.
                if (!opened) {
                    opened = window;
                }
                window->Close();
            });
        }
        // One column serves menu items and buttons: no QAction of that name means the control is a
        // button. The call returns only after the callback has closed the modal window, so the
        // callbacks must be attached before it.
        if (auto* action = form().findChild<QAction*>(control)) {
            action->trigger();
        } else {
            QTest::mouseClick(form().findChild<QPushButton*>(control), Qt::LeftButton);
        }
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), caption);
        QVERIFY(!opened->isVisible());
        // The windows that did not open are waited for no longer.
        for (const QPointer<QTimer>& poll : pollers) {
            // The QPointer is null if the timer has already been deleted, and deleting null does
            // nothing. Timers still waiting must go, or they would outlive this row.
            delete poll.data();
        }
    }

    // Minimising a modal window takes the main window along, and restoring
    // the main window brings the modal one back on top, so the program can
    // always be reached. The windows stay transient for their owners.
    void modalWindowMinimisesWithTheMainWindow_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("Form2 from the menu") << "infosberPropeller1";
        QTest::newRow("Form5 from the menu") << "VersionsGeschichte1";
        QTest::newRow("Form6 from its button") << "Button1";
        QTest::newRow("Form9 from its button") << "Button2";
    }

    void modalWindowMinimisesWithTheMainWindow() {
        QFETCH(QString, opener);
        const WindowSet& w = program_->windows();
        TForm* opened = nullptr;
        bool checked = false;
        // A failing QCOMPARE or QVERIFY returns from this lambda only, not from the test. That is
        // why "checked" is set on its last line: it tells a complete pass from one that stopped
        // halfway.
        const auto check = [&](TForm* window) {
            opened = window;
            // The native window handle is available here because the window has already been
            // shown.
            QCOMPARE(window->windowHandle()->transientParent(), form().windowHandle());
            window->showMinimized();
            QVERIFY(window->isMinimized());
            QVERIFY(form().isMinimized());
            // Only the main window is restored; the modal one has to follow by itself, which the
            // next line checks.
            form().showNormal();
            QVERIFY(!window->isMinimized() && window->isVisible());
            // Activation is granted by the window system some time later, so this keeps processing
            // events and retries instead of testing once.
            QTRY_VERIFY(window->isActiveWindow());
            checked = true;
        };
        const QList<TForm*> openable{w.Form2, w.Form3, w.Form5, w.Form6, w.Form9};
        QList<QPointer<QTimer>> pollers;
        for (TForm* window : openable) {
            pollers << whenShown(window, [&, window] {
                check(window);
                // Runs even when a check above has failed, since that only left the lambda.
                // Without it the modal window would stay open and the test would never continue.
                window->Close();
            });
        }
        if (auto* action = form().findChild<QAction*>(opener)) {
            action->trigger();
        } else {
            QTest::mouseClick(form().findChild<QPushButton*>(opener), Qt::LeftButton);
        }
        for (const QPointer<QTimer>& poll : pollers) {
            delete poll.data();
        }
        QVERIFY(opened);
        QVERIFY(checked);
        QVERIFY(!opened->isVisible());
        QVERIFY(!form().isMinimized());
    }

    // The whole rectangle of the check box toggles it, also right of its caption.
    void checkBoxTogglesAnywhereInItsRectangle_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("on the box") << QPoint(6, 10) << true;
        QTest::newRow("right of the caption") << QPoint(125, 10) << true;
        QTest::newRow("last column") << QPoint(130, 10) << true;
        QTest::newRow("bottom right corner") << QPoint(130, 19) << true;
        QTest::newRow("top left corner") << QPoint(0, 0) << true;
    }

    void checkBoxTogglesAnywhereInItsRectangle() {
        QFETCH(QPoint, at);
        QFETCH(bool, toggles);
        // The points in the rows are meant for exactly this size: with 131 x 20 pixels, (130, 19)
        // is the last pixel inside. A changed size would make the corner rows test something else.
        QCOMPARE(form().CheckBox1->size(), QSize(131, 20));
        QTest::mouseClick(form().CheckBox1, Qt::LeftButton, {}, at);
        // The box starts unticked in every row, so after one click its state equals "toggles".
        QCOMPARE(form().CheckBox1->isChecked(), toggles);
    }

    // A soft bevel on the left and top edges; the right and bottom edges are
    // the field's own sky blue, not a white highlight.
    void resultFieldsHaveABevelOnLeftAndTopOnly() {
        const QColor skyBlue(166, 202, 240);
        const QColor bevel(160, 160, 160);
        for (TStaticText* field :
             {form().StaticText1, form().StaticText2, form().StaticText3, form().StaticText5}) {
            const QImage image = field->grab().toImage();
            // Width and height come from the image, not the field: on a scaled display the grabbed
            // image has more pixels than the widget has units.
            const int w = image.width();
            const int h = image.height();
            QCOMPARE(QColor(image.pixel(0, h / 2)), bevel);
            QCOMPARE(QColor(image.pixel(w / 2 + 30, 0)), bevel);
            QCOMPARE(QColor(image.pixel(w - 1, h / 2)), skyBlue);
            QCOMPARE(QColor(image.pixel(w / 2 + 30, h - 1)), skyBlue);
            // One pixel in from the corner is already the field colour, so the bevel is a single
            // pixel wide.
            QCOMPARE(QColor(image.pixel(1, 1)), skyBlue);
        }
    }

    void commandsShowWhatTheCalculatorGives_data() {
        QTest::addColumn<QStringList>("typed"); // Edit1..Edit5
        QTest::addColumn<bool>("cup");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("errors");
        // The figures fit 5500 / 2 turns * 21 inches * 0.0254 * 60 / 1000 = 88.01 km/h, less 10
        // percent = 79.21. The third result is the same speed in knots: 79.21 / 1.852 = 42.77.
        QTest::newRow("speed") << QStringList{"5500", "10", "2", "21", "0"} << false
                               << "SpeedmitohneSchlupf1"
                               << QStringList{"5500", "10", "2", "21", "0"}
                               << QStringList{"79.21", "49.23", "42.77", "0"} << QStringList{}
                               << QStringList{};
        // The same entries with the cup ticked give speeds about 5.3 percent higher: 83.41 against
        // 79.21.
        QTest::newRow("speed with cup")
            << QStringList{"5500", "10", "2", "21", "0"} << true << "SpeedmitohneSchlupf1"
            << QStringList{"5500", "10", "2", "21", "0"}
            << QStringList{"83.41", "51.84", "45.04", "0"} << QStringList{} << QStringList{};
        // One unreadable entry replaces valid ones as well: 5500 becomes 1000 and 10 becomes 0.
        // The results belong to the replaced values: 1000 / 2 * 21 * 0.0254 * 60 / 1000 = 16.002,
        // shown as "16" without trailing zeros.
        QTest::newRow("letters warn once")
            << QStringList{"5500", "10", "x", "21", "0"} << false << "SpeedmitohneSchlupf1"
            << QStringList{"1000", "0", "2", "21", "0"} << QStringList{"16", "9.94", "8.64", "0"}
            << QStringList{"Bitte Komma benutzen und keine buchstaben!! / Use commas and do not "
                           "use letters"}
            << QStringList{};
        // 1e308 can still be read as a number, but the product with the engine speed leaves the
        // range. The entry is rewritten as "1E308" all the same, while the results keep their
        // former text.
        QTest::newRow("overflow keeps results")
            << QStringList{"5500", "10", "2", "1e308", "0"} << false << "SpeedmitohneSchlupf1"
            << QStringList{"5500", "10", "2", "1E308", "0"} << QStringList{"0", "0", "0", "0"}
            << QStringList{} << QStringList{"Floating point overflow."};
        // No speed has been computed yet, so there is nothing to divide by. The typed 40 stays in
        // its field.
        QTest::newRow("slip before speed")
            << QStringList{"0", "0", "0", "0", "40"} << false << "Schlupf1"
            << QStringList{"0", "0", "0", "0", "40"} << QStringList{"0", "0", "0", "0"}
            << QStringList{} << QStringList{"Floating point division by zero."};
        // Both boxes appear: first the warning about the letters, then an error that differs from
        // the row above, as fits 0 / 0 rather than 40 / 0. This warning has "Buchstaben" with a
        // capital and the speed warning "buchstaben"; the comparison tells them apart.
        QTest::newRow("slip letters before speed")
            << QStringList{"0", "0", "0", "0", "x"} << false << "Schlupf1"
            << QStringList{"0", "0", "0", "0", "x"} << QStringList{"0", "0", "0", "0"}
            << QStringList{"Bitte Komma benutzen und keine Buchstaben!! / Use commas and do not "
                           "use letters"}
            << QStringList{"Invalid floating point operation."};
    }

    void commandsShowWhatTheCalculatorGives() {
        QFETCH(QStringList, typed);
        QFETCH(bool, cup);
        QFETCH(QString, item);
        type({{form().Edit1, typed[0]},
              {form().Edit2, typed[1]},
              {form().Edit3, typed[2]},
              {form().Edit4, typed[3]},
              {form().Edit5, typed[4]}});
        if (cup) {
            // The box is unticked after init, so one click ticks it.
            QTest::mouseClick(form().CheckBox1, Qt::LeftButton);
        }
        form().findChild<QAction*>(item)->trigger();
        // QTEST compares with the column named in quotes, so these names must match those in the
        // _data slot.
        QTEST(entryTexts(), "entries");
        QTEST(resultTexts(), "results");
        QTEST(dialogs_.warnings, "warnings");
        QTEST(dialogs_.errors, "errors");
    }

    void slipUsesTheLastSpeedCommand() {
        type({{form().Edit4, "21"},
              {form().Edit3, "2"},
              {form().Edit1, "5500"},
              {form().Edit2, "10"}});
        form().SpeedmitohneSchlupf1->trigger();
        QTest::mouseClick(form().CheckBox1, Qt::LeftButton); // no effect until "Neu berechnen"
        // 40.005 is shown rounded as 40.01, but the slip fits the typed value: 1 - 40.005 / 88.011
        // = 54.55 percent, where 40.01 would give 54.54. Had the cup just ticked counted, the slip
        // would be about 56.83.
        type({{form().Edit5, "40.005"}});
        form().Schlupf1->trigger();
        QCOMPARE(form().Edit5->text(), QStringLiteral("40.01"));
        QCOMPARE(form().StaticText5->text(), QStringLiteral("54.55"));
        QCOMPARE(form().StaticText1->text(), QStringLiteral("79.21"));
        // A screen reader reads the value; the description says what it is.
        QCOMPARE(form().StaticText5->accessibleName(), QStringLiteral("54.55"));
        QCOMPARE(form().StaticText1->accessibleDescription(), QStringLiteral("km/h"));
    }

    void bannerShowsItsMiddleRowsWithTheLinkOnTop() {
        // 650 x 392 at natural size, centred in 721 x 185: rows 103 to 287 show.
        QCOMPARE(form().Image1->picture().size(), QSize(650, 392));
        // The offsets are half the difference, cut towards zero: (721 - 650) / 2 = 35 and (185 -
        // 392) / 2 = -103. The negative top hides the first 103 rows.
        QCOMPARE(form().Image1->drawnRect(), (PictureRect{35, -103, 650, 392}));
        QVERIFY(!form().Image1->toolTip().isEmpty());
        QVERIFY(form().StaticText4->toolTip().isEmpty());
        const QList<QObject*> stacking = form().client()->children();
        // Qt paints sibling widgets in the order of the children list, so the higher index lies on
        // top and gets the clicks.
        QVERIFY(stacking.indexOf(form().StaticText4) > stacking.indexOf(form().Image1));
    }

    void linkOpensTheConfiguredAddress() {
        QCOMPARE(form().StaticText4->text(), QStringLiteral("boats.example"));
        QTest::mouseClick(form().StaticText4, Qt::LeftButton);
        // The click ends in the scripted dialogs, which record the address; exactly one entry
        // shows that it was opened once.
        QCOMPARE(dialogs_.openedAddresses, std::vector<QUrl>{address_});
        QVERIFY(form().isVisible());
    }

    void saveAndLoadMoveOnlyTheFiveTexts() {
        QTemporaryDir folder;
        // Given without an extension: the program adds ".pmd" on saving, which is why the file is
        // opened under that name below.
        const QString base = folder.filePath(QStringLiteral("boat"));
        type({{form().Edit1, "5800"},
              {form().Edit2, "12"},
              {form().Edit3, "1,8125"},
              {form().Edit4, "21"},
              {form().Edit5, ""}});
        dialogs_.fileAnswers = {base};
        form().Speichern1->trigger();
        QCOMPARE(dialogs_.fileRequests.back().filter,
                 QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd"));
        QFile saved(base + ".pmd");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compared byte for byte. "1,8125" keeps its comma and the empty field stays empty, so the
        // texts are stored as typed and not as numbers.
        QCOMPARE(saved.readAll().toStdString(), testing::kCommaAndEmptyFile);

        // Every field gets a value different from the saved one, so a field that loading misses
        // would show up.
        type({{form().Edit1, "1"},
              {form().Edit2, "2"},
              {form().Edit3, "3"},
              {form().Edit4, "4"},
              {form().Edit5, "5"}});
        // Ticked after saving and still ticked after loading: the file neither carries nor resets
        // the check box. Loading computes no results either.
        QTest::mouseClick(form().CheckBox1, Qt::LeftButton);
        dialogs_.fileAnswers = {base + ".pmd"};
        form().Laden1->trigger();
        QCOMPARE(dialogs_.fileRequests.back().filter,
                 QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*"));
        QCOMPARE(entryTexts(), (QStringList{"5800", "12", "1,8125", "21", ""}));
        QVERIFY(form().CheckBox1->isChecked());
        QCOMPARE(resultTexts(), QStringList(4, QStringLiteral("0")));
        QVERIFY(dialogs_.errors.isEmpty());
    }

    void refusedOrCancelledLoadChangesNoField() {
        QTemporaryDir folder;
        const QString broken = folder.filePath(QStringLiteral("broken.pmd"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A length of 1 with "7", then a length of 9 with only two bytes behind it. The literal is
        // split because "\0" followed by "12" would be read as one octal escape. The size 11 is
        // explicit because the array would otherwise end at the first zero byte.
        file.write(QByteArray("\x01\0\0\0"
                              "7"
                              "\x09\0\0\0"
                              "12",
                              11));
        // Closing flushes the bytes to disk before the program reads the file.
        file.close();
        type({{form().Edit1, "5500"}});
        // One answer for each of the three loads below, in order: a broken file, a cancelled
        // dialog and a missing file. Cancelling is silent, hence two errors and not three.
        dialogs_.fileAnswers = {broken, std::nullopt, folder.filePath("missing.pmd")};
        form().Laden1->trigger();
        form().Laden1->trigger();
        form().Laden1->trigger();
        QCOMPARE(entryTexts(), (QStringList{"5500", "0", "0", "0", "0"}));
        QCOMPARE(dialogs_.errors.size(), 2);
        QVERIFY(dialogs_.errors[0].startsWith("'" + broken + "' is not a prop-motor data file"));
        QVERIFY(dialogs_.errors[0].endsWith('.'));
        QCOMPARE(dialogs_.errors[1], "Cannot open file " + folder.filePath("missing.pmd") + ".");
    }

    void closingEndsTheProgramWithoutAQuestion_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ende!") << true;
        QTest::newRow("title bar") << false;
    }

    void closingEndsTheProgramWithoutAQuestion() {
        QFETCH(bool, byMenu);
        type({{form().Edit1, "5500"}}); // unsaved input is not asked about
        // Run() does not return before the program ends, so the closing is queued first and
        // happens once the event loop is running.
        QTimer::singleShot(0, &form(), [this, byMenu] {
            // The cast gives both branches the type void, as close() returns a bool and trigger()
            // nothing.
            byMenu ? form().Ende1->trigger() : (void)form().close();
        });
        QCOMPARE(application_->Run(), 0);
        QVERIFY(!form().isVisible());
        QVERIFY(dialogs_.warnings.isEmpty() && dialogs_.fileRequests.empty());
    }

    void entryFieldsHaveNoLengthLimit() {
        form().Edit2->selectAll();
        // Inserted in one go rather than typed. 100000 is well above the 32767 characters that a
        // QLineEdit allows by default, so the limit must have been raised.
        form().Edit2->insert(QString(100000, QLatin1Char('7')));
        QCOMPARE(form().Edit2->text().size(), 100000);
    }

    // The save dialog and the replay add ".pmd" by the same rule.
    void saveDialogAndReplayGiveTheSameName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // The rows pin down the rule: ".pmd" is added when the last part of the path has no dot
        // after its first character. "boat." therefore stays as it is, ".boat" gets the extension,
        // and the dot in "dir.d" does not count.
        QTest::newRow("plain name") << "boat"
                                    << "boat.pmd";
        QTest::newRow("trailing dot") << "boat."
                                      << "boat.";
        QTest::newRow("hidden file") << ".boat"
                                     << ".boat.pmd";
        QTest::newRow("hidden file named .pmd") << ".pmd"
                                                << ".pmd.pmd";
        QTest::newRow("extension in capitals") << "boat.PMD"
                                               << "boat.PMD";
        QTest::newRow("dot in the folder only") << "dir.d/boat"
                                                << "dir.d/boat.pmd";
        QTest::newRow("umlauts") << "Größe Übung"
                                 << "Größe Übung.pmd";
        QTest::newRow("blanks") << "my boat 2"
                                << "my boat 2.pmd";
    }

    void saveDialogAndReplayGiveTheSameName() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        // Separate folders, so that neither way of saving can find or overwrite the other's file.
        QTemporaryDir byWindow, byReplay;
        for (const QTemporaryDir* folder : {&byWindow, &byReplay}) {
            QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("dir.d")));
        }
        dialogs_.fileAnswers = {byWindow.filePath(typed)};
        form().Speichern1->trigger();
        QCOMPARE(dialogs_.errors, QStringList());
        // Lists everything in the folder, so an additional file under another name would fail too.
        QCOMPARE(fileNamesIn(byWindow.path()), QStringList{saved});

        const nlohmann::json line = {{"menu", "Prop-Motor-Daten speichern"},
                                     {"file", byReplay.filePath(typed).toStdString()}};
        // The replay reads one JSON object per line; the window's file dialog answer is its "file"
        // entry.
        std::istringstream in(line.dump() + "\n");
        std::ostringstream out, err;
        QCOMPARE(runReplay(in, out, err, NumberFormat{'.'}), 0);
        QCOMPARE(fileNamesIn(byReplay.path()), QStringList{saved});
    }

    // The same steps typed into the window and played through the replay give
    // the same texts, warnings and error boxes after every step, and leave the
    // same files.
    void windowMatchesTheReplay() {
        QStringList inputs{"21",  "2",     "5500",  "10",    "0",      "-0",
                           "abc", "",      "1e308", "2.07",  "12.125", "40.005",
                           " 7 ", "1e200", "1e100", "-5500", "120"};
        const QStringList saveNames{"boat",     "boat.",      ".boat",       ".pmd",
                                    "boat.PMD", "dir.d/boat", "Größe Übung", "my boat"};
        // Mostly the names that saving under saveNames produces, so loads often find a file.
        // "missing.pmd" is never saved, and any other name may be loaded before it exists, which
        // exercises the error box.
        const QStringList loadNames{"boat.pmd",        "boat.",       ".boat.pmd",
                                    ".pmd.pmd",        "boat.PMD",    "dir.d/boat.pmd",
                                    "Größe Übung.pmd", "my boat.pmd", "missing.pmd"};
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir.d")));
        QList<QLineEdit*> fields{form().Edit1, form().Edit2, form().Edit3, form().Edit4,
                                 form().Edit5};
        // The fixed seed repeats the same steps on every run. The numbers of mt19937 are laid down
        // by the standard while those of the distributions are not, hence the plain "%". One more
        // draw anywhere in the loop changes all later steps.
        std::mt19937 random(20081230);
        std::string script;
        QStringList shown;
        for (int step = 0; step < 100; ++step) {
            nlohmann::json line = nlohmann::json::object();
            const int field = static_cast<int>(random() % 5);
            const QString text = inputs[static_cast<int>(random() % inputs.size())];
            type({{fields[field], text}});
            line["type"] = {{"Edit" + std::to_string(field + 1), text.toStdString()}};
            if (random() % 4 == 0) {
                QTest::mouseClick(form().CheckBox1, Qt::LeftButton);
                // Records the state after the click, not the click itself. Steps without a click
                // leave "tick" out.
                line["tick"] = form().CheckBox1->isChecked();
            }
            const QList<QAction*> items{form().SpeedmitohneSchlupf1, form().Schlupf1,
                                        form().Speichern1, form().Laden1};
            QAction* item = items[static_cast<int>(random() % items.size())];
            if (item == form().Speichern1 || item == form().Laden1) {
                const QStringList& names = item == form().Speichern1 ? saveNames : loadNames;
                const QString name = names[static_cast<int>(random() % names.size())];
                const bool cancel = random() % 8 == 0;
                // Replaces the list, so no unused answer can reach a later step. A cancelled
                // dialog is nullopt here and null in the script.
                dialogs_.fileAnswers = {cancel ? std::nullopt
                                               : std::optional<QString>(folder.filePath(name))};
                line["file"] = cancel ? nlohmann::json(nullptr)
                                      : nlohmann::json(folder.filePath(name).toStdString());
            }
            // Each answer must hold only the messages of its own step.
            dialogs_.warnings.clear();
            dialogs_.errors.clear();
            item->trigger();
            line["menu"] = item->text().toStdString();
            script += line.dump() + "\n";
            shown << QString::fromStdString(windowAnswer());
        }
        const std::map<QString, QByteArray> savedByWindow = filesIn(folder.path());
        // Guards against an empty comparison: if hardly anything had been saved, equal files at
        // the end would prove little.
        QVERIFY(savedByWindow.size() > 3);
        // The replay uses the same paths. Files left by the window would let its loads succeed too
        // early and would make the final comparison pass even if it saved nothing.
        for (const auto& [name, bytes] : savedByWindow) {
            QVERIFY(QFile::remove(folder.filePath(name)));
        }

        std::istringstream in(script);
        std::ostringstream out, err;
        QCOMPARE(runReplay(in, out, err, NumberFormat{'.'}), 0);
        // One line per step. The text ends with a line break, and skipping empty parts drops the
        // piece after it.
        const QStringList replayed =
            QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(replayed, shown);
        QVERIFY(filesIn(folder.path()) == savedByWindow);
    }

  private:
    // The files below `folder`, hidden ones too, by their path relative to it.
    static std::map<QString, QByteArray> filesIn(const QString& folder) {
        std::map<QString, QByteArray> files;
        // Hidden has to be asked for, since on POSIX systems names such as ".boat.pmd" are
        // otherwise left out. Subdirectories reaches "dir.d".
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            // Relative paths make the result independent of the random name of the temporary
            // folder.
            files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
        }
        return files;
    }

    static QStringList fileNamesIn(const QString& folder) {
        QStringList names;
        // The map is sorted by path, so the order does not depend on the file system.
        for (const auto& [name, bytes] : filesIn(folder)) {
            names << name;
        }
        return names;
    }

    // What the window shows, in the replay's answer form.
    std::string windowAnswer() {
        WindowTexts shown;
        shown.Edit1 = form().Edit1->text().toStdString();
        shown.Edit2 = form().Edit2->text().toStdString();
        shown.Edit3 = form().Edit3->text().toStdString();
        shown.Edit4 = form().Edit4->text().toStdString();
        shown.Edit5 = form().Edit5->text().toStdString();
        shown.CheckBox1 = form().CheckBox1->isChecked();
        shown.StaticText1 = form().StaticText1->text().toStdString();
        shown.StaticText2 = form().StaticText2->text().toStdString();
        shown.StaticText3 = form().StaticText3->text().toStdString();
        shown.StaticText5 = form().StaticText5->text().toStdString();
        const auto last = [](const QStringList& texts) {
            // An answer has room for one warning and one error: the last of the step, or none if
            // the list is empty.
            return texts.isEmpty() ? std::nullopt
                                   : std::optional<std::string>(texts.constLast().toStdString());
        };
        return answerLine(shown, last(dialogs_.warnings), last(dialogs_.errors));
    }
};

} // namespace velkaro

QTEST_MAIN(velkaro::MainWindowTest)
#include "main_window_test.moc"
