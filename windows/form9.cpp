// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form9.h"

#include "platform/qt/controls.h"
#include "platform/qt/style.h"

namespace velkaro {

namespace {

// Runs while the base class is being initialised, before TForm9 has members of its own, so it is a
// free function that touches no window state.
FormDesign form9Design() {
    FormDesign design;
    design.caption = QStringLiteral("Velkaro V1.2");
    design.outerSize = QSize(870, 640);
    design.border = BorderStyle::Sizeable;
    design.placement = FirstPlacement::Designed;
    design.designedPosition = QPoint(309, 264);
    design.color = clBtnFace;
    design.font = vclFont(QStringLiteral("MS Sans Serif"), 11);
    return design;
}

} // namespace

TForm9::TForm9(TApplication& application, const WindowSet&) : TForm(application, form9Design()) {
    RadioGroup1 = new TRadioGroup(
        client(), "RadioGroup1", QRect(20, 16, 209, 249), QStringLiteral("Bootstyp wählen"),
        {QStringLiteral("leichter gleiter"), QStringLiteral("gleiter"), QStringLiteral("cruiser")},
        vclFont(QStringLiteral("MS Sans Serif"), 16, fsBold | fsUnderline));
    // Laying out the group waits for the first showing, so start-up doesn't pay for it. The
    // callback reads RadioGroup1 through `this` when it runs, not now.
    atFirstShowing([this] { RadioGroup1->layOut(); });
}

} // namespace velkaro
