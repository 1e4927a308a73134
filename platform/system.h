// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the core asks of the operating system besides files, with a POSIX and a
// Windows implementation. Texts are UTF-8 on both.
namespace velkaro {

// The user's decimal separator. POSIX: by the rules of LC_ALL, then
// LC_NUMERIC, then LANG. Windows: the user's locale (LOCALE_SDECIMAL). "."
// when none is set, the locale is unknown, or its separator is not one ASCII
// character.
//   LANG=de_DE.UTF-8 -> ','     LC_NUMERIC=en_GB.UTF-8 LANG=de_DE.UTF-8 -> '.'
char decimalSeparatorFromEnvironment();

// A decimal in the C locale's grammar ("-12.5e-3"), correctly rounded to the
// x87 extended format; an infinity beyond its range. The process locale is
// never read.
//   parseCDecimal("0.1") -> 0x3FFB CCCCCCCCCCCCCCCD     parseCDecimal("1e5000") -> inf
long double parseCDecimal(const char* text);

// The program's arguments after its name, as UTF-8. Windows passes `argv` in
// the ANSI code page, which cannot hold every file name; its UTF-16 command
// line is read instead.
std::vector<std::string> programArguments(int argc, char** argv);

// Makes the standard streams carry the program's bytes unchanged: on Windows
// the console's code pages become UTF-8 and "\n" is not turned into "\r\n".
// The console belongs to the user's shell, so the code pages it had are put
// back at exit (a return from main, exit() or Ctrl+C), and at once by
// restoreConsole(). Nothing to do on POSIX.
//   chcp 850 & velkaro-cli --version & chcp   -> "Aktive Codepage: 850."
void useUtf8Console();
void restoreConsole();

// A path from a UTF-8 file name; on Windows it reaches the system as UTF-16.
// Every file the programs open by a name from the user goes through here: a
// narrow name would be read in the ANSI code page, which cannot hold them all.
//   pathFromUtf8("Größe.pmd").wstring() == L"Größe.pmd"
inline std::filesystem::path pathFromUtf8(const std::string& name) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

} // namespace velkaro
