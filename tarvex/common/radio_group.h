// TRadioGroup: a captioned group of exclusive choices that the program reads
// and sets by their index, as its option dialogs lay them out.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace orvx {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  // The choices side by side in one row.
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  // The chosen item, -1 when none is.
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const;

 private:
  QButtonGroup* FButtons;
};

}  // namespace orvx
