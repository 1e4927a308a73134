#include "resources/resources.h"

#include <QFile>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void registerVelkaroResources() { Q_INIT_RESOURCE(velkaro); }

namespace velkaro {

QByteArray resourceBytes(const QString& name) {
    static const bool registered = (registerVelkaroResources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace velkaro
