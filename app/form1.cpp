// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "app/pmd_commands.h"
#include "commands/file_commands.h"
#include "platform/exceptions.h"
#include "platform/qt/application.h"
#include "platform/qt/style.h"
#include "resources/resources.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form5.h"
#include "windows/form6.h"
#include "windows/form9.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace velkaro {

namespace {

// Builds the main window and runs its commands on a plain text copy of its fields. The constructor
// creates the controls, then the menu, then connects both to the handlers. A calculation or file
// command goes through runCommand: readTexts copies the fields into a WindowTexts, the command
// changes the copy, writeTexts puts the differences back, and a failure text is thrown as an
// Exception. Both calculations share calculator_, which lives as long as the window. The other
// windows are reached through windows_, which Program fills only after this form exists.
FormDesign mainWindowDesign() {
    FormDesign design;
    design.caption = QStringLiteral("VELKARO V1.2");
    design.clientSize = QSize(782, 536);
    design.innerBorder = 5;
    design.border = BorderStyle::Single;
    design.maximizeButton = false;
    design.mainWindow = true;
    design.placement = FirstPlacement::DesktopCenter;
    design.color = clActiveBorder;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

// The commands know only std::string, the controls only QString. fromStdString and toStdString
// both work in UTF-8, so umlauts survive the way there and back.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
std::string toUtf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// The order is fixed: connectHandlers uses pointers that the two build steps set. windows_ stays a
// reference, and the set is still empty of the reference windows at this point, so nothing here
// may open or look up one of them.
TForm1::TForm1(TApplication& application, const WindowSet& windows, const WebLink& link)
    : TForm(application, mainWindowDesign()), windows_(windows), linkAddress_(link.address) {
    buildControls(link);
    buildMenu();
    connectHandlers();
}

void TForm1::buildControls(const WebLink& link) {
    QWidget* area = client();
    const auto labelFont = [](int height) {
        return vclFont(QStringLiteral("MS Sans Serif"), height);
    };
    const auto label = [&](const char* name, int left, int top, const QString& text, int height) {
        return makeLabel(area, name, QPoint(left, top), text, labelFont(height), clWindowText);
    };

    // The banner comes first because Qt stacks later siblings above earlier ones. It covers y 0 to
    // 184; the link starts at y 136 and so falls on it, while the first row of controls starts
    // below it at y 189.
    Image1 = new TImage(area, "Image1", QRect(0, 0, 721, 185), false, true);
    Image1->setJpeg(resourceBytes(QStringLiteral("banner.jpg")));
    Image1->setToolTip(QStringLiteral("Sportboot mit Außenbordmotor in voller Fahrt"));
    Image1->setAccessibleName(QStringLiteral("Sportboot mit Außenbordmotor in voller Fahrt"));
    Image1->setAccessibleDescription(QStringLiteral("Bild"));

    // A window of its own, so it lies on top of the banner.
    StaticText4 = place(new TLinkText(link.caption, area), "StaticText4", QRect(160, 136, 403, 40));
    StaticText4->setFont(vclFont(QStringLiteral("Arial"), 32, fsUnderline));
    // Without this the link would paint no background and the banner would show through behind the
    // text. The fill uses the palette's Window colour set below.
    StaticText4->setAutoFillBackground(true);
    QPalette linkColours = StaticText4->palette();
    linkColours.setColor(QPalette::Window, clMenuText);
    linkColours.setColor(QPalette::WindowText, clYellow);
    StaticText4->setPalette(linkColours);
    StaticText4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    StaticText4->setLineWidth(1);
    StaticText4->setCursor(Qt::PointingHandCursor);
    StaticText4->setFocusPolicy(Qt::NoFocus);
    // The caption is handed in from outside. Plain text keeps Qt from guessing the format and
    // reading markup in it as rich text.
    StaticText4->setTextFormat(Qt::PlainText);
    // Comes after the font, the frame and the text format, since these enter the size hint. The
    // 403 by 40 pixels given above are only a starting size.
    StaticText4->adjustSize(); // it fits its text
    StaticText4->setAccessibleName(link.caption);
    StaticText4->setAccessibleDescription(QStringLiteral("Web-Adresse"));
    StaticText4->raise();

    CheckBox1 = place(new TCheckBox(QStringLiteral("Prop mit \" CUP \""), area), "CheckBox1",
                      QRect(234, 189, 131, 20));
    CheckBox1->setFont(labelFont(15));
    CheckBox1->setAccessibleName(CheckBox1->text());
    // No handler follows the edit fields or the check box, so after a change the old results stay
    // on show until a menu command runs. This label reminds the user of that.
    Label14 =
        label("Label14", 380, 189,
              QStringLiteral("ALLE Änderungen IMMER mit \" neu berechnen bestätigen!!!!!!!"), 15);

    // This caption has two spaces before the slash, so Edit4 gets its own wording with one. The
    // next three fields take theirs from the label's text, so there the label must be created
    // before its field.
    Label1 = label("Label1", 104, 192, QStringLiteral("Steigung  / pitch"), 16);
    Edit4 = makeEdit(area, "Edit4", QRect(0, 192, 81, 21), QStringLiteral("0"),
                     QStringLiteral("Steigung / pitch"));
    Label2 = label("Label2", 104, 224, QStringLiteral("Getriebeuntersetzung / gear ratio"), 16);
    Edit3 = makeEdit(area, "Edit3", QRect(0, 224, 81, 21), QStringLiteral("0"), Label2->text());
    Label3 = label("Label3", 104, 256, QStringLiteral("Drehzahl / RPM"), 16);
    Edit1 = makeEdit(area, "Edit1", QRect(0, 256, 81, 21), QStringLiteral("0"), Label3->text());
    Label4 = label("Label4", 104, 288, QStringLiteral("Schlupf / Prop-slip"), 16);
    Edit2 = makeEdit(area, "Edit2", QRect(0, 288, 81, 21), QStringLiteral("0"), Label4->text());
    Edit5 = makeEdit(area, "Edit5", QRect(360, 256, 73, 21), QStringLiteral("0"),
                     QStringLiteral("GPS gemessene Geschwindigkeit / GPS measured Speed (kmh)"));
    Label16 = label("Label16", 440, 256, QStringLiteral("kmh"), 16);
    // The caption of Edit5 is spread over four labels, two German lines and two English ones, so
    // no single label could supply the field's text above.
    Label7 = label("Label7", 512, 216, QStringLiteral("GPS gemessene Geschwindigkeit"), 15);
    Label8 = label("Label8", 512, 232, QStringLiteral("Schlupf links auf 0 lassen! /"), 15);
    Label13 = label("Label13", 512, 280, QStringLiteral("Leave slip on the left to zero!"), 15);
    Label9 = label("Label9", 512, 296, QStringLiteral("GPS measured Speed"), 15);

    const QFont resultFont = labelFont(23);
    StaticText1 = new TStaticText(area, "StaticText1", QRect(0, 328, 152, 33), QStringLiteral("0"),
                                  resultFont, QStringLiteral("km/h"));
    Label10 = label("Label10", 184, 336, QStringLiteral("km/h"), 16);
    StaticText2 = new TStaticText(area, "StaticText2", QRect(0, 368, 153, 33), QStringLiteral("0"),
                                  resultFont, QStringLiteral("mph"));
    Label12 = label("Label12", 184, 376, QStringLiteral("mph"), 16);
    StaticText3 = new TStaticText(area, "StaticText3", QRect(0, 408, 153, 33), QStringLiteral("0"),
                                  resultFont, QStringLiteral("Knoten"));
    Label11 = label("Label11", 184, 416, QStringLiteral("Knoten"), 16);
    StaticText5 =
        new TStaticText(area, "StaticText5", QRect(344, 328, 144, 33), QStringLiteral("0"),
                        resultFont, QStringLiteral("% Schlupf / slip"));
    Label6 = label("Label6", 512, 336, QStringLiteral("% Schlupf / slip"), 16);

    Button1 = makeButton(area, "Button1", QRect(344, 392, 145, 41),
                         QStringLiteral("Motor-Datenbank"), font());
    Button2 = makeButton(area, "Button2", QRect(512, 392, 137, 41),
                         QStringLiteral("Propeller-Empfehlung"), font());

    // Each call places its second control right after its first, so the calls must form an
    // unbroken chain in this order. The order follows the field numbers and not the screen: focus
    // starts at the engine speed (y 256), goes down to the slip (288), up to the gear ratio (224)
    // and the pitch (192), then across to the GPS speed.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, CheckBox1);
    setTabOrder(CheckBox1, Button1);
    setTabOrder(Button1, Button2);
    setFirstFocus(Edit1);
}

void TForm1::buildMenu() {
    // Created without a parent; setMenuBar hands it to the form once both menus are filled.
    MainMenu1 = new QMenuBar;
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setAccessibleName(QStringLiteral("Hauptmenü"));
    // Captions carry no "&": no item has an accelerator letter.
    const auto item = [](QMenu* menu, const char* name, const char* caption) {
        // The captions hold umlauts, as in "Infos über Propeller", and must be decoded as UTF-8;
        // the object names are plain ASCII. The menu owns the action it returns.
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Menu1 = MainMenu1->addMenu(QStringLiteral("Menu"));
    Menu1->setObjectName(QStringLiteral("Menu1"));
    Laden1 = item(Menu1, "Laden1", "Prop-Motor-Daten laden");
    Speichern1 = item(Menu1, "Speichern1", "Prop-Motor-Daten speichern");
    // These two names cross over with their captions; the caption says
    // which window the item opens.
    InfoszurBenutzungdesProgramms1 =
        item(Menu1, "InfoszurBenutzungdesProgramms1", "Infos über Propeller");
    infosberPropeller1 = item(Menu1, "infosberPropeller1", "Infos zur Benutzung des Programms");
    VersionsGeschichte1 = item(Menu1, "VersionsGeschichte1", "Versions-Geschichte");
    Ende1 = item(Menu1, "Ende1", "Ende!");
    Berechnen1 = MainMenu1->addMenu(QStringLiteral("Aktion"));
    Berechnen1->setObjectName(QStringLiteral("Berechnen1"));
    SpeedmitohneSchlupf1 = item(Berechnen1, "SpeedmitohneSchlupf1", "Neu berechnen");
    Schlupf1 = item(Berechnen1, "Schlupf1", "Schlupf berechnen");
    setMenuBar(MainMenu1);
}

void TForm1::connectHandlers() {
    onClick(Button1, &TForm1::Button1Click);
    onClick(Button2, &TForm1::Button2Click);
    onClick(Laden1, &TForm1::Laden1Click);
    onClick(Speichern1, &TForm1::Speichern1Click);
    onClick(InfoszurBenutzungdesProgramms1, &TForm1::InfoszurBenutzungdesProgramms1Click);
    onClick(infosberPropeller1, &TForm1::infosberPropeller1Click);
    onClick(VersionsGeschichte1, &TForm1::VersionsGeschichte1Click);
    onClick(Ende1, &TForm1::Ende1Click);
    onClick(SpeedmitohneSchlupf1, &TForm1::SpeedmitohneSchlupf1Click);
    onClick(Schlupf1, &TForm1::Schlupf1Click);
    // This lambda receives no sender, so it passes StaticText4 itself and goes through dispatch on
    // its own.
    StaticText4->onClick = [this] { dispatch([this] { StaticText4Click(StaticText4); }); };
}

// The pointer is read at the click and not kept from construction, because Program creates the
// reference windows after this form. The same holds for the handlers below.
void TForm1::Button1Click(QObject*) {
    windows_.Form6->ShowModal();
}
void TForm1::Button2Click(QObject*) {
    windows_.Form9->ShowModal();
}
// Opens what the menu caption promises, the propeller information, although the handler's name
// speaks of the usage; the next handler is its counterpart.
void TForm1::InfoszurBenutzungdesProgramms1Click(QObject*) {
    windows_.Form3->ShowModal();
}
void TForm1::infosberPropeller1Click(QObject*) {
    windows_.Form2->ShowModal();
}
void TForm1::VersionsGeschichte1Click(QObject*) {
    windows_.Form5->ShowModal();
}
void TForm1::Ende1Click(QObject*) {
    Close();
}

// Opens the stored address and never the visible caption, so the two may differ.
void TForm1::StaticText4Click(QObject*) {
    application().dialogs().openWebAddress(linkAddress_);
}

// The result texts are copied too, although they are output. A command that leaves them alone,
// such as loading a file, then hands back the same texts; otherwise writeTexts would replace the
// results with the struct's initial values.
WindowTexts TForm1::readTexts() const {
    WindowTexts texts;
    texts.Edit1 = toUtf8(Edit1->text());
    texts.Edit2 = toUtf8(Edit2->text());
    texts.Edit3 = toUtf8(Edit3->text());
    texts.Edit4 = toUtf8(Edit4->text());
    texts.Edit5 = toUtf8(Edit5->text());
    texts.CheckBox1 = CheckBox1->isChecked();
    texts.StaticText1 = toUtf8(StaticText1->text());
    texts.StaticText2 = toUtf8(StaticText2->text());
    texts.StaticText3 = toUtf8(StaticText3->text());
    texts.StaticText5 = toUtf8(StaticText5->text());
    return texts;
}

// The check box is not written back: a command can read CheckBox1, but a change to it in the texts
// would not reach the window.
void TForm1::writeTexts(const WindowTexts& texts) {
    // Only what a command wrote changes; a field it left alone keeps its
    // cursor and selection.
    const auto edit = [](QLineEdit* field, const std::string& text) {
        // Compares text and not value: "2" against "2.0" counts as a change and sets the field
        // again.
        if (field->text() != fromUtf8(text)) {
            field->setText(fromUtf8(text));
        }
    };
    const auto result = [](TStaticText* field, const std::string& text) {
        if (field->text() != fromUtf8(text)) {
            field->setCaption(fromUtf8(text));
        }
    };
    edit(Edit4, texts.Edit4);
    edit(Edit3, texts.Edit3);
    edit(Edit1, texts.Edit1);
    edit(Edit2, texts.Edit2);
    edit(Edit5, texts.Edit5);
    result(StaticText1, texts.StaticText1);
    result(StaticText2, texts.StaticText2);
    result(StaticText3, texts.StaticText3);
    result(StaticText5, texts.StaticText5);
}

void TForm1::runCommand(const std::function<std::optional<std::string>(WindowTexts&)>& command) {
    WindowTexts texts = readTexts();
    const std::optional<std::string> failure = command(texts);
    // Written before the failure is thrown, so whatever the command had already changed still
    // appears. If the command itself throws, this line is not reached and the fields keep their
    // texts.
    writeTexts(texts);
    if (failure) {
        throw Exception(*failure);
    }
}

// Adapts the two calculations, which share one signature, to the form runCommand expects, adding
// the calculator, the warning box and the number format.
void TForm1::runCalculation(std::optional<MathFailure> (*command)(Calculator&, WindowTexts&,
                                                                  const Warn&,
                                                                  const NumberFormat&)) {
    Dialogs& dialogs = application().dialogs();
    // A warning raised while the command runs comes before writeTexts, so the window still shows
    // the old texts then.
    const Warn warn = [&dialogs](const std::string& text) { dialogs.warning(fromUtf8(text)); };
    // Capturing locals by reference is sound because runCommand calls the function before it
    // returns and does not keep it.
    runCommand([&](WindowTexts& texts) -> std::optional<std::string> {
        // The calculator's error box words an arithmetic failure as its
        // runtime did, in English.
        if (const auto failure = command(calculator_, texts, warn, application().numberFormat())) {
            return mathFailureText(*failure);
        }
        return std::nullopt;
    });
}

void TForm1::SpeedmitohneSchlupf1Click(QObject*) {
    runCalculation(&runSpeedCommand);
}
void TForm1::Schlupf1Click(QObject*) {
    runCalculation(&runSlipCommand);
}

// Cancelling the dialog gives no name, and then neither the fields nor the results are touched.
void TForm1::Laden1Click(QObject*) {
    if (const std::optional<std::string> name = askLoadFileName(application().dialogs())) {
        runCommand([&name](WindowTexts& texts) -> std::optional<std::string> {
            if (const auto failure = runLoadCommand(texts, *name)) {
                return failure->message;
            }
            return std::nullopt;
        });
    }
}
// The fields are read after the dialog has closed, so the file command gets the texts as they
// stand then. No calculation is run first.
void TForm1::Speichern1Click(QObject*) {
    if (const std::optional<std::string> name = askSaveFileName(application().dialogs())) {
        runCommand([&name](WindowTexts& texts) -> std::optional<std::string> {
            if (const auto failure = runSaveCommand(texts, *name)) {
                return failure->message;
            }
            return std::nullopt;
        });
    }
}

} // namespace velkaro
