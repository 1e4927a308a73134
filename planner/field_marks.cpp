// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/field_marks.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace velkaro::planner {

namespace {

const char* const kHintProperty = "velkaroHint";

// Red and a dark amber that stay apart for the common colour blindnesses by
// their lightness too; the frame's style tells them apart without colour.
QString frameStyle(FieldMark mark) {
    switch (mark) {
    case FieldMark::fault:
        return QStringLiteral("QLineEdit { border: 2px solid #d00000; }");
    case FieldMark::warning:
        return QStringLiteral("QLineEdit { border: 2px dashed #b86e00; }");
    case FieldMark::none:
        break;
    }
    return {};
}

} // namespace

void setFieldHint(QLineEdit* field, const QString& hint) {
    field->setProperty(kHintProperty, hint);
    field->setToolTip(hint);
    field->setAccessibleDescription(hint);
}

void markField(QLineEdit* field, FieldMark mark, const QString& reason) {
    const QString style = frameStyle(mark);
    // Only what changes is set, as a style sheet repolishes the field.
    if (field->styleSheet() != style) {
        field->setStyleSheet(style);
    }
    const QString hint = field->property(kHintProperty).toString();
    const QString tip = reason.isEmpty() ? hint
                        : hint.isEmpty() ? reason
                                         : reason + QLatin1Char('\n') + hint;
    if (field->toolTip() != tip) {
        field->setToolTip(tip);
        field->setAccessibleDescription(tip);
    }
}

void showReason(QLabel* hint, const QString& reason, FieldMark mark) {
    if (hint->text() == reason) {
        return;
    }
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText,
                     mark == FieldMark::warning ? QColor(0x8a, 0x52, 0x00) : QColor(0xd0, 0, 0));
    hint->setPalette(palette);
    hint->setText(reason);
    hint->setAccessibleDescription(reason);
    if (!reason.isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent alert(hint, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

} // namespace velkaro::planner
