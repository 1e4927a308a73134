// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resources.h"

#include <QFile>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void registerVelkaroResources() {
    Q_INIT_RESOURCE(velkaro);
}

namespace velkaro {

QByteArray resourceBytes(const QString& name) {
    // The static initialiser runs once, before the first lookup; a static library's resources may
    // otherwise stay unregistered and the open below would fail.
    static const bool registered = (registerVelkaroResources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QString resourceText(const QString& name) {
    QString text = QString::fromUtf8(resourceBytes(name));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // At most one break goes: "a\n\n" keeps "a\n". With "\r\n" already replaced, no "\r" is left
    // behind.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

} // namespace velkaro
