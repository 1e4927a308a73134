// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace velkaro::planner {

// How a field is marked under the one input rule: a fault (red frame, no
// result computed from it) or a warning (amber frame, the value computed).
enum class FieldMark { none, fault, warning };

// The field's standing tooltip (its unit and form), kept under any reason.
//   setFieldHint(slip, "Prozent, unter 100")
void setFieldHint(QLineEdit* field, const QString& hint);

// Frames `field` for `mark`, with `reason` above its hint as its tooltip and
// accessible description, so a screen reader reads the reason with the field.
// FieldMark::none clears both.
void markField(QLineEdit* field, FieldMark mark, const QString& reason = {});

// Shows `reason` in the tab's hint line and announces it: the description
// changes and an alert goes to assistive technology, which reads it without
// the focus moving. An empty reason clears the line silently.
void showReason(QLabel* hint, const QString& reason, FieldMark mark);

} // namespace velkaro::planner
