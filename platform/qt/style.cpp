// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/style.h"

namespace velkaro {

namespace {

// "MS Sans Serif" is a bitmap face with a few fixed sizes; a height between
// two of them is drawn at the smaller one. The layouts' widths rely on that.
int msSansSerifHeight(int pixelHeight) {
    if (pixelHeight >= 10 && pixelHeight <= 12) {
        return 11;
    }
    if (pixelHeight >= 13 && pixelHeight <= 15) {
        return 13;
    }
    if (pixelHeight >= 16 && pixelHeight <= 19) {
        return 16;
    }
    return pixelHeight;
}

} // namespace

QFont vclFont(const QString& face, int pixelHeight, int style) {
    if (face == QLatin1String("MS Sans Serif")) {
        pixelHeight = msSansSerifHeight(pixelHeight);
    }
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
