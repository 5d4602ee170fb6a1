#include "tarvex/common/info_form.h"

#include <QProgressBar>

#include "tarvex/common/form_lifetime.h"

namespace orvx {

QPointer<TInfoForm> InfoForm;

TInfoForm::TInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("InfoForm"));
  setWindowTitle(QStringLiteral("Informácia"));
  setFixedSize(339, 34);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(8, 8, 323, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
}

void TInfoForm::showEvent(QShowEvent* event) {
  CenterForm(this);
  QDialog::showEvent(event);
}

void TInfoForm::AktualizujZobrazenie() {
  if (Celk_Pocet <= 0) return;
  ProgressBar1->setValue(static_cast<int>(static_cast<long long>(Spracovanych) * 100 / Celk_Pocet));
  if (Mod_Koef != 0 && Spracovanych % Mod_Koef == 0) {
    if (QWidget* main = MainForm()) main->repaint();
    repaint();
  }
}

}  // namespace orvx
