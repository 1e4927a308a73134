#pragma once

#include "calc/calculator.h"
#include "calc/window_texts.h"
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
// run on its texts (calc/), and it shows the texts they return.
class TForm1 : public TForm {
  public:
    TForm1(TApplication& application, const WindowSet& windows, const WebLink& link);

    TImage* Image1;
    TLinkText* StaticText4;
    QCheckBox* CheckBox1;
    QLabel* Label14;
    QLineEdit* Edit4;
    QLabel* Label1;
    QLineEdit* Edit3;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label4;
    QLineEdit* Edit5;
    QLabel* Label16;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label13;
    QLabel* Label9;
    TStaticText* StaticText1;
    QLabel* Label10;
    TStaticText* StaticText2;
    QLabel* Label12;
    TStaticText* StaticText3;
    QLabel* Label11;
    TStaticText* StaticText5;
    QLabel* Label6;
    QPushButton* Button1;
    QPushButton* Button2;

    QMenuBar* MainMenu1;
    QMenu* Menu1;
    QAction* Laden1;
    QAction* Speichern1;
    QAction* InfoszurBenutzungdesProgramms1;
    QAction* infosberPropeller1;
    QAction* VersionsGeschichte1;
    QAction* Ende1;
    QMenu* Berechnen1;
    QAction* SpeedmitohneSchlupf1;
    QAction* Schlupf1;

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
    void runCalculation(std::optional<std::string> (*command)(Calculator&, WindowTexts&,
                                                              const Warn&, const NumberFormat&));

    const WindowSet& windows_;
    QUrl linkAddress_;
    Calculator calculator_;
};

} // namespace velkaro
