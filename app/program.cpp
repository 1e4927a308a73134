#include "app/program.h"

#include "platform/qt/application.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/form5.h"
#include "windows/form6.h"
#include "windows/form9.h"

namespace velkaro {

Program::Program(TApplication& application, const WebLink& link) {
    windows_.Form1 = new TForm1(application, windows_, link);
    application.MainForm = windows_.Form1;
    windows_.Form2 = new TForm2(application, windows_);
    windows_.Form3 = new TForm3(application, windows_);
    windows_.Form4 = new TForm4(application, windows_);
    windows_.Form5 = new TForm5(application, windows_);
    windows_.Form6 = new TForm6(application, windows_);
    windows_.Form9 = new TForm9(application, windows_);
}

Program::~Program() {
    delete windows_.Form9;
    delete windows_.Form6;
    delete windows_.Form5;
    delete windows_.Form4;
    delete windows_.Form3;
    delete windows_.Form2;
    delete windows_.Form1;
}

} // namespace velkaro
