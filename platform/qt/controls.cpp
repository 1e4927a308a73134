#include "platform/qt/controls.h"

#include "platform/exceptions.h"
#include "platform/jpeg.h"
#include "platform/qt/style.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <cstring>
#include <limits>

namespace velkaro {

namespace {

// The soft bevel of a sunken static text: the button shadow colour.
const QColor kBevelShadow{160, 160, 160};

} // namespace

QLabel* makeLabel(QWidget* parent, const char* name, QPoint at, const QString& text,
                  const QFont& font, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* makeFittedLabel(QWidget* parent, const char* name, QPoint at, int width,
                        const QString& text, const QFont& font, const QColor& colour) {
    QFont fitted = font;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width) {
        // Advances may round, so tighten in small steps until the text fits;
        // a text far wider than designed (a setting) keeps its own spacing.
        bool fits = false;
        for (qreal percent = 100.0 * width / natural; !fits && percent >= 90.0; percent -= 0.25) {
            fitted.setLetterSpacing(QFont::PercentageSpacing, percent);
            fits = QFontMetricsF(fitted).horizontalAdvance(text) <= width;
        }
        if (!fits) {
            fitted = font;
        }
    }
    QLabel* label = makeLabel(parent, name, at, text, fitted, colour);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (label->width() <= width) {
        label->resize(width, label->height());
    } else {
        label->move(std::max(0, at.x() - (label->width() - width) / 2), at.y());
    }
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry,
                        const QString& caption, const QFont& font) {
    auto* button = place(new QPushButton(caption, parent), name, geometry);
    button->setFont(font);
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

void TStaticText::setCaption(const QString& text) {
    setText(text);
    setAccessibleName(text);
}

void TStaticText::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kBevelShadow);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
}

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

void TImage::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

PictureRect TImage::drawnRect() const {
    return placePicture(picture_.width(), picture_.height(), width(), height(), proportional_,
                        center_);
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const PictureRect r = drawnRect();
    painter.drawImage(QRect(r.left, r.top, r.width, r.height), picture_);
}

QImage jpegImage(const QByteArray& bytes) {
    try {
        const RgbPicture decoded =
            decodeJpeg(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QImage image(decoded.width, decoded.height, QImage::Format_RGB888);
        const std::size_t stride = static_cast<std::size_t>(decoded.width) * 3;
        for (int y = 0; y < decoded.height; ++y) {
            std::memcpy(image.scanLine(y),
                        decoded.rgb.data() + stride * static_cast<std::size_t>(y), stride);
        }
        return image;
    } catch (const Exception&) {
        return {};
    }
}

} // namespace velkaro
