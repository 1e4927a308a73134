#pragma once

#include "platform/qt/forms.h"

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace velkaro {

class TApplication;
struct WindowSet;

// A captioned group of exclusive choices in one column, spread evenly over
// the height below the caption. ItemIndex is the chosen item, -1 for none.
class TRadioGroup : public QGroupBox {
  public:
    TRadioGroup(QWidget* parent, const char* name, const QRect& geometry, const QString& caption,
                const QStringList& items, const QFont& font);

    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const;
    int count() const;

    // Gives the caption and the items their face and spreads the items over
    // the height below the caption. Both load that face, so the window does
    // it at its first showing.
    void layOut();

  private:
    QButtonGroup* group_;
    QFont font_;
};

// The boat type choice. The choice is kept while the program runs and is
// read nowhere else.
class TForm9 : public TForm {
  public:
    TForm9(TApplication& application, const WindowSet& windows);

    TRadioGroup* RadioGroup1;
};

} // namespace velkaro
