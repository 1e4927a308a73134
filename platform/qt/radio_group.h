// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace velkaro {

// A captioned group of exclusive choices in one column, spread evenly over
// the height below the caption. ItemIndex is the chosen item, -1 for none.
class TRadioGroup : public QGroupBox {
  public:
    TRadioGroup(QWidget* parent, const char* name, const QRect& geometry, const QString& caption,
                const QStringList& items, const QFont& font);

    int ItemIndex() const;
    QRadioButton* item(int index) const;
    int count() const;

    // Gives the caption and the items their face and spreads the items over
    // the height below the caption. Both load that face, so the window does
    // it at its first showing.
    void layOut();

  protected:
    // The caption sits on the frame's top line, as the designed face draws
    // a group; Qt's styles put it above the frame.
    void paintEvent(QPaintEvent* event) override;

  private:
    QButtonGroup* group_;
    QFont font_;
};

} // namespace velkaro
