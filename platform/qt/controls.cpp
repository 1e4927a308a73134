// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/controls.h"

#include "platform/exceptions.h"
#include "platform/qt/jpeg.h"
#include "platform/qt/style.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <limits>

namespace velkaro {

namespace {

// The soft bevel of a sunken static text: the button shadow colour.
const QColor kBevelShadow{160, 160, 160};

} // namespace

// The label is shown as plain text, so markup characters in `text` appear literally. With
// `sizeNow` false it keeps its initial size, and the caller must size it, as fitLabel does.
QLabel* makeLabel(QWidget* parent, const char* name, QPoint at, const QString& text,
                  const QFont& font, const QColor& colour, bool sizeNow) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    if (sizeNow) {
        label->adjustSize();
    }
    return label;
}

// Fits a one-line label into `width` by tightening its letter spacing by at most a tenth, then
// centres it. A text that still doesn't fit grows evenly to both sides instead of being cut.
void fitLabel(QLabel* label, int width) {
    const QFont font = label->font();
    const QString text = label->text();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width) {
        // Advances may round, so tighten in small steps until the text fits;
        // a text far wider than designed (a setting) keeps its own spacing.
        QFont fitted = font;
        bool fits = false;
        // A text 105 wide in a width of 100 starts at about 95.2 percent and goes down in quarter
        // steps. One 120 wide would start at 83.3, so the loop never runs and the font stays as it
        // was.
        for (qreal percent = 100.0 * width / natural; !fits && percent >= 90.0; percent -= 0.25) {
            fitted.setLetterSpacing(QFont::PercentageSpacing, percent);
            fits = QFontMetricsF(fitted).horizontalAdvance(text) <= width;
        }
        if (fits) {
            label->setFont(fitted);
        }
    }
    // Must follow the font change, since the comparison below uses the size that results from it.
    label->adjustSize();
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (label->width() <= width) {
        label->resize(width, label->height());
    } else {
        // A label 120 wide at x 50, meant for 100, moves to x 40; it never goes past the parent's
        // left edge.
        label->move(std::max(0, label->x() - (label->width() - width) / 2), label->y());
    }
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry,
                        const QString& caption, const QFont& font) {
    auto* button = place(new QPushButton(caption, parent), name, geometry);
    button->setFont(font);
    // In a dialog, Qt makes push buttons auto-default, and Enter would then press one that merely
    // has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAccessibleName(caption);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                    const QString& accessibleName) {
    auto* edit = place(new QLineEdit(text, parent), name, geometry);
    // Qt's default stops at 32767 characters; the fields have no limit.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAccessibleName(accessibleName);
    return edit;
}

TStaticText::TStaticText(QWidget* parent, const char* name, const QRect& geometry,
                         const QString& text, const QFont& font, const QString& role)
    : QLabel(parent) {
    place(this, name, geometry);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(1, 1, 0, 0); // the bevel, drawn in paintEvent
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, clSkyBlue);
    colours.setColor(QPalette::WindowText, clWindowText);
    setPalette(colours);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAccessibleDescription(role);
    setCaption(text);
}

// Keeps the accessible name equal to the visible text; calling setText alone would leave the old
// name behind.
void TStaticText::setCaption(const QString& text) {
    setText(text);
    setAccessibleName(text);
}

// The label paints first, so that its background doesn't cover the two bevel lines along the top
// and left edges.
void TStaticText::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kBevelShadow);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
}

// Only a left button released inside the control counts, so dragging off before letting go cancels
// the click.
void TLinkText::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick) {
        onClick();
    }
}

TImage::TImage(QWidget* parent, const char* name, const QRect& geometry, bool proportional,
               bool center)
    : QWidget(parent), proportional_(proportional), center_(center) {
    place(this, name, geometry);
}

// Only stores the bytes; decoding waits until the picture, its place or a repaint needs it. Bytes
// that cannot be decoded therefore raise no error here and simply show nothing.
void TImage::setJpeg(const QByteArray& bytes) {
    picture_ = QImage();
    jpeg_ = bytes;
    decoded_ = Decoded::Nothing;
    update();
}

// Decodes again if only the shown rows were asked for so far. The image is null when there is no
// readable picture, and the reference sees later changes made by setJpeg or decode.
const QImage& TImage::picture() const {
    decode(Decoded::Whole);
    return picture_;
}

PictureRect TImage::drawnRect() const {
    decode(Decoded::ShownRows);
    return placePicture(picture_.width(), picture_.height(), width(), height(), proportional_,
                        center_);
}

// Does nothing when at least as much as `wanted` was already asked for, which relies on the order
// of the Decoded values. Though const, it replaces the cached picture and state.
void TImage::decode(Decoded wanted) const {
    if (decoded_ >= wanted) {
        return;
    }
    const auto target = [this, wanted](int pictureWidth, int pictureHeight) {
        picture_ = QImage(pictureWidth, pictureHeight, QImage::Format_RGB888);
        // QImage pads its rows to four bytes, so the stride can exceed width * 3: 650 pixels take
        // 1950 bytes but 1952 per row.
        const auto stride = static_cast<std::size_t>(picture_.bytesPerLine());
        RgbRows rows{picture_.bits(), stride, 0, pictureHeight};
        const PictureRect drawn =
            placePicture(pictureWidth, pictureHeight, width(), height(), proportional_, center_);
        if (wanted == Decoded::ShownRows && drawn.width == pictureWidth &&
            drawn.height == pictureHeight) {
            // At its own size, rows above and below the control never show.
            rows.first = std::clamp(-drawn.top, 0, pictureHeight);
            // With a picture 392 high drawn at top -103 in a control 185 high, rows 103 to 287 are
            // decoded. The lower bound keeps the range empty, not reversed, when the picture lies
            // wholly outside.
            rows.end = std::clamp(height() - drawn.top, rows.first, pictureHeight);
            // A new QImage's memory is uninitialised, so the rows left out are blacked instead of
            // holding random bytes.
            std::memset(rows.top, 0, stride * static_cast<std::size_t>(rows.first));
            std::memset(rows.top + stride * static_cast<std::size_t>(rows.end), 0,
                        stride * static_cast<std::size_t>(pictureHeight - rows.end));
        }
        return rows;
    };
    try {
        decodeJpegInto(std::string_view(jpeg_.constData(), static_cast<std::size_t>(jpeg_.size())),
                       target);
        decoded_ = wanted;
    } catch (const Exception&) {
        // The target may already have made an image that is only partly filled; it is dropped.
        picture_ = QImage();
        // Marks the failure as final, so that repaints and resizes don't retry the same bytes;
        // setJpeg resets it.
        decoded_ = Decoded::Whole;
    }
}

void TImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A whole picture, or a failed one, doesn't depend on the control's size and is kept.
    if (decoded_ == Decoded::ShownRows) {
        decoded_ = Decoded::Nothing; // other rows may show now
    }
}

void TImage::paintEvent(QPaintEvent*) {
    decode(Decoded::ShownRows);
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The decode inside drawnRect returns at once here, since the rows were fetched above.
    const PictureRect r = drawnRect();
    painter.drawImage(QRect(r.left, r.top, r.width, r.height), picture_);
}

} // namespace velkaro
