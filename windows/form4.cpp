// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form4.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"
#include "resources/resources.h"

#include <QPushButton>

namespace velkaro {

namespace {

// Shows three JPEG pictures, two side by side and one below, over a close button. Each picture
// goes through makePicture, which creates the control, gives it the resource bytes and sets the
// description as its accessible name. The constructor decides per picture whether it is scaled or
// kept at its own size. Closing is the only action.
FormDesign form4Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2 - Bilder");
    design.clientSize = QSize(890, 650);
    design.innerBorder = 5;
    design.border = BorderStyle::TitleOnly;
    design.placement = FirstPlacement::Designed;
    // This position belongs to the Designed placement chosen above.
    design.designedPosition = QPoint(303, 165);
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

// A missing or broken picture leaves its control empty.
TImage* makePicture(QWidget* parent, const char* name, const QRect& geometry, bool proportional,
                    bool center, const char* file, const QString& description) {
    auto* image = new TImage(parent, name, geometry, proportional, center);
    image->setJpeg(resourceBytes(QString::fromLatin1(file))); // decoded at the first showing
    image->setAccessibleName(description);
    return image;
}

} // namespace

TForm4::TForm4(TApplication& application, const WindowSet&) : TForm(application, form4Design()) {
    QWidget* area = client();

    Button1 = makeButton(area, "Button1", QRect(408, 600, 97, 41), QStringLiteral("Close"),
                         vclFont(QStringLiteral("Arial"), 27));
    Button1->setAccessibleDescription(QStringLiteral("Schließt die Bilder"));

    // Picture 1 keeps its own size, centred: it is taller than its control,
    // so its top and bottom rows are cut off.
    Image1 =
        makePicture(area, "Image1", QRect(480, 24, 281, 321), false, true, "pictures/picture1.jpg",
                    QStringLiteral("Propeller mit Rake und Ventilationsöffnung"));
    // Pictures 2 and 3 are scaled in proportion instead of centred at their own size. This control
    // spans x 128 to 480, so it shares one pixel column with Image1, which starts at 480.
    Image2 =
        makePicture(area, "Image2", QRect(128, 24, 353, 321), true, false, "pictures/picture2.jpg",
                    QStringLiteral("Cup: polierte Blattkante mit aufgebogenem Rand"));
    // The upper pictures end at 24 + 321 = 345 and this one at 360 + 225 = 585, which leaves 15 px
    // above it and 15 px before the button at 600.
    Image3 =
        makePicture(area, "Image3", QRect(264, 360, 369, 225), true, false, "pictures/picture3.jpg",
                    QStringLiteral("Cup: aufgebogene Hinterkante eines Propellerblatts"));

    setFirstFocus(Button1);

    onClick(Button1, &TForm4::Button1Click);
}

void TForm4::Button1Click(QObject*) {
    Close();
}

} // namespace velkaro
