// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/calculator.h"
#include "commands/window_texts.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "windows/window_set.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace velkaro {

// The web link: what it shows and where it leads, set when the program is built.
struct WebLink {
    QString caption;
    QUrl address;
};

// The main window: the entry fields, the results, the menu and the buttons
// that open the reference windows. It owns the calculator; its four commands
// run on its texts (commands/), and it shows the texts they return.
class TForm1 : public TForm {
  public:
    TForm1(TApplication& application, const WindowSet& windows, const WebLink& link);

    TImage* Image1;           // the banner picture
    TLinkText* StaticText4;   // the web link
    QCheckBox* CheckBox1;     // propeller with cup: 4.2 km/h more
    QLabel* Label14;          // "confirm every change with Neu berechnen"
    QLineEdit* Edit4;         // pitch, inches
    QLabel* Label1;           // its caption
    QLineEdit* Edit3;         // gear ratio, engine turns per propeller turn
    QLabel* Label2;           // its caption
    QLineEdit* Edit1;         // engine speed, rpm
    QLabel* Label3;           // its caption
    QLineEdit* Edit2;         // slip, percent
    QLabel* Label4;           // its caption
    QLineEdit* Edit5;         // GPS-measured speed, km/h
    QLabel* Label16;          // its unit, "kmh"
    QLabel* Label7;           // GPS speed, caption line 1
    QLabel* Label8;           // GPS speed, caption line 2
    QLabel* Label13;          // GPS speed, caption line 3
    QLabel* Label9;           // GPS speed, caption line 4
    TStaticText* StaticText1; // boat speed, km/h
    QLabel* Label10;          // its unit
    TStaticText* StaticText2; // boat speed, mph
    QLabel* Label12;          // its unit
    TStaticText* StaticText3; // boat speed, knots
    QLabel* Label11;          // its unit
    TStaticText* StaticText5; // real slip from the GPS speed, percent
    QLabel* Label6;           // its unit
    QPushButton* Button1;     // the motor list (Form6)
    QPushButton* Button2;     // the boat type (Form9)

    QMenuBar* MainMenu1;
    QMenu* Menu1;                            // "Menu": the files, the information windows, the end
    QAction* Laden1;                         // load a .pmd file into Edit1 to Edit5
    QAction* Speichern1;                     // save Edit1 to Edit5 as a .pmd file
    QAction* InfoszurBenutzungdesProgramms1; // opens the propeller information (Form3)
    QAction* infosberPropeller1;             // opens the usage information (Form2)
    QAction* VersionsGeschichte1;            // opens the version history (Form5)
    QAction* Ende1;                          // ends the program
    QMenu* Berechnen1;                       // the calculation menu
    QAction* SpeedmitohneSchlupf1;           // "Neu berechnen": the speed command
    QAction* Schlupf1;                       // "Schlupf berechnen": the slip command

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void InfoszurBenutzungdesProgramms1Click(QObject* Sender);
    void infosberPropeller1Click(QObject* Sender);
    void VersionsGeschichte1Click(QObject* Sender);
    void Ende1Click(QObject* Sender);
    void StaticText4Click(QObject* Sender);
    void SpeedmitohneSchlupf1Click(QObject* Sender);
    void Schlupf1Click(QObject* Sender);
    void Laden1Click(QObject* Sender);
    void Speichern1Click(QObject* Sender);

  private:
    void buildControls(const WebLink& link);
    void buildMenu();
    void connectHandlers();
    WindowTexts readTexts() const;
    void writeTexts(const WindowTexts& texts);
    // Runs a command on the window's texts and shows what it wrote; its
    // failure goes on to the standard error box.
    void runCommand(const std::function<std::optional<std::string>(WindowTexts&)>& command);
    void runCalculation(std::optional<MathFailure> (*command)(Calculator&, WindowTexts&,
                                                              const Warn&, const NumberFormat&));

    const WindowSet& windows_;
    QUrl linkAddress_;
    Calculator calculator_;
};

} // namespace velkaro
