// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace velkaro {

// The built-in files, by their resource name ("motorlist.txt", "banner.jpg").
// Registers the resources of this static library on first use.
QByteArray resourceBytes(const QString& name);

// A built-in text file (UTF-8) as one string; the final line break ends the
// last line rather than starting an empty one.
//   resourceText("propeller.txt") -> "DURCHMESSER:\n ...\n  etwas schneller vonstatten."
QString resourceText(const QString& name);

} // namespace velkaro
