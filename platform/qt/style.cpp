#include "platform/qt/style.h"

namespace velkaro {

QFont vclFont(const QString& face, int pixelHeight, int style) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    if (face != QLatin1String("Arial") && face != QLatin1String("MS Sans Serif")) {
        font.setFamilies({face, QStringLiteral("Liberation Sans")});
    }
    font.setPixelSize(pixelHeight);
    font.setBold((style & fsBold) != 0);
    font.setUnderline((style & fsUnderline) != 0);
    return font;
}

} // namespace velkaro
