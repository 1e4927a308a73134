// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velkaro {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm9;

// The program's seven windows, each one instance, created at start in this
// order and living until the end. A window that opens another finds it here.
struct WindowSet {
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm6* Form6 = nullptr;
    TForm9* Form9 = nullptr;
};

} // namespace velkaro
