/*
 * Shows one radio button per item side by side in a captioned group box. Each button is registered
 * in an exclusive QButtonGroup under its position, so reading and setting the choice is by index.
 */
#include "tarvex/common/radio_group.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace orvx {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), FButtons(new QButtonGroup(this)) {
  auto* layout = new QHBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    // The id equals the item's position, which ItemIndex, SetItemIndex and Item rely on.
    FButtons->addButton(button, i);
    layout->addWidget(button);
  }
  layout->addStretch();
}

int TRadioGroup::ItemIndex() const {
  return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
  // An index with no button is ignored and the current choice stays.
  if (QAbstractButton* button = FButtons->button(index)) button->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const {
  return qobject_cast<QRadioButton*>(FButtons->button(index));
}

}  // namespace orvx
