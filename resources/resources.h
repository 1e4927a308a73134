#pragma once

#include <QByteArray>
#include <QString>

namespace velkaro {

// The built-in files, by their resource name ("motorlist.txt", "banner.jpg").
// Registers the resources of this static library on first use.
QByteArray resourceBytes(const QString& name);

} // namespace velkaro
