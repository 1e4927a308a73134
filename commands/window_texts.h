// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/calculator.h"

#include <optional>
#include <string>

namespace velkaro {

// The main window's texts that the calculation commands read and write, by
// the controls' names.
struct WindowTexts {
    std::string Edit1 = "0";       // engine speed, rpm
    std::string Edit2 = "0";       // slip, percent
    std::string Edit3 = "0";       // gear ratio
    std::string Edit4 = "0";       // pitch, inches
    std::string Edit5 = "0";       // GPS speed, km/h
    bool CheckBox1 = false;        // propeller with cup
    std::string StaticText1 = "0"; // km/h
    std::string StaticText2 = "0"; // mph
    std::string StaticText3 = "0"; // knots
    std::string StaticText5 = "0"; // computed slip, percent
};

// "Neu berechnen" on the texts: reads Edit4, Edit3, Edit1, Edit2 and
// CheckBox1, writes the values in use back and the speeds into StaticText1
// to StaticText3. Returns the kind of the arithmetic failure that ended the
// command early, if any; the texts then hold what was written up to it.
std::optional<MathFailure> runSpeedCommand(Calculator& calculator, WindowTexts& texts,
                                           const Warn& warn, const NumberFormat& format);

// "Schlupf berechnen" on the texts: reads Edit5, writes Edit5 and StaticText5.
std::optional<MathFailure> runSlipCommand(Calculator& calculator, WindowTexts& texts,
                                          const Warn& warn, const NumberFormat& format);

} // namespace velkaro
