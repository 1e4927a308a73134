#pragma once

#include "calc/window_texts.h"
#include "cli/arguments.h"
#include "platform/numtext.h"

#include <string>
#include <vector>

namespace velkaro {

// A unit of the speed command's results.
struct SpeedColumn {
    const char* option; // as --unit takes it
    const char* name;   // as the speed command prints it
    std::string WindowTexts::*field;
};

// The units --unit names (all three when it is missing), in the order given.
// Throws UsageError for an unknown one.
std::vector<const SpeedColumn*> unitsFrom(const Arguments& args);

// The table's axes: gear ratios and slips make the blocks, engine speeds and
// pitches the rows and columns of a block.
struct Grid {
    std::vector<std::string> gearRatios, slips, engineRpms, pitches;
    bool cupped = false;
};

// The axes from --gear, --slip, --rpm and --pitch: each value is a list of
// items separated by "," (";" when the decimal separator is ","), an item is
// an entry field's text or FROM:TO:STEP, and a missing option is the fresh
// window's "0". Throws UsageError for a malformed range and for more cells
// than --max-cells (10000 when missing) allows, before any is built.
//   --rpm 4000:5000:500,5600   -> 4000, 4500, 5000, 5600
//   --pitch 0.7:1:0.1           -> 0.7, 0.8, 0.9, 1
Grid gridFrom(const Arguments& args, const NumberFormat& format);

} // namespace velkaro
