// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/picture_placement.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QRect>

#include <functional>

class QLineEdit;
class QPushButton;

namespace velkaro {

// Places a control at Left, Top with Width x Height in its parent's client
// area, and names it as the window's design does ("Edit1").
template <class Control> Control* place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// A label that sizes itself to its text, on one line, on the window's
// background. Sizing lays out the text; a hidden window may leave that to
// its first showing (sizeNow false, then adjustSize()).
QLabel* makeLabel(QWidget* parent, const char* name, QPoint at, const QString& text,
                  const QFont& font, const QColor& colour, bool sizeNow = true);

// Sets a label to its designed width, as the layout measured its text in the
// designed face: a wider substitute face is set a little tighter to fit, and
// the text stands centred in that width, so each line keeps its designed
// extent and centre. Lays out the text, like sizing (see makeLabel).
void fitLabel(QLabel* label, int width);

// A push button that is neither the default nor the cancel button.
QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry,
                        const QString& caption, const QFont& font);

// A single-line edit field without a length limit.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                    const QString& accessibleName);

// A result field: fixed size, centred text on sky blue, sunken with a soft
// bevel on the left and top edges only, no keyboard focus. A screen reader reads its value: the
// accessible name follows the text, the description says what it is ("km/h").
class TStaticText : public QLabel {
  public:
    TStaticText(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                const QFont& font, const QString& role);
    void setCaption(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box that toggles on a click anywhere in its rectangle, not only
// on its box and caption.
class TCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A static text that runs `onClick` when clicked (the web link).
class TLinkText : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void()> onClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture control: draws its picture at the place placePicture gives,
// clipped to the control; the free parts show the window's background.
class TImage : public QWidget {
  public:
    TImage(QWidget* parent, const char* name, const QRect& geometry, bool proportional,
           bool center);
    // A built-in JPEG picture (libjpeg), decoded when first painted or asked
    // for; painting decodes only the rows the control shows. Bytes that are
    // no picture leave the control empty.
    void setJpeg(const QByteArray& bytes);
    const QImage& picture() const;
    PictureRect drawnRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    enum class Decoded { Nothing, ShownRows, Whole };
    void decode(Decoded wanted) const;

    mutable QImage picture_;
    QByteArray jpeg_;
    mutable Decoded decoded_ = Decoded::Whole;
    bool proportional_;
    bool center_;
};

} // namespace velkaro
