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

  protected:
    // The caption sits on the frame's top line, as the designed face draws
    // a group; Qt's styles put it above the frame.
    void paintEvent(QPaintEvent* event) override;

  private:
    QButtonGroup* group_;
};

// The boat type choice. The choice is kept while the program runs and is
// read nowhere else.
class TForm9 : public TForm {
  public:
    TForm9(TApplication& application, const WindowSet& windows);

    TRadioGroup* RadioGroup1;
};

} // namespace velkaro
