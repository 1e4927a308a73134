// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace velkaro {

// The system colours the windows are designed with.
inline const QColor clActiveBorder{180, 180, 180};
inline const QColor clBtnFace{240, 240, 240};
inline const QColor clMenuText{0, 0, 0};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clSkyBlue{166, 202, 240};
inline const QColor clYellow{255, 255, 0};
inline const QColor clRed{255, 0, 0};

enum FontStyle { fsRegular = 0, fsBold = 1, fsUnderline = 2 };

// A font by its designed face and character height in pixels. "Arial" is
// drawn with Liberation Sans, which has its metrics; "MS Sans Serif", a
// Windows bitmap face, with Liberation Sans at the bitmap face's own sizes
// (11, 13, 16 px), which keeps the designed widths of the texts.
//   vclFont("Arial", 32, fsUnderline)     -> Liberation Sans, 32 px, underlined
//   vclFont("MS Sans Serif", 15)          -> Liberation Sans, 13 px
QFont vclFont(const QString& face, int pixelHeight, int style = fsRegular);

} // namespace velkaro
