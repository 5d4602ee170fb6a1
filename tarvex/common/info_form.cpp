/*
 * The progress window, plus the scope object that shows it for one exchange.
 * TCommunicationProgress creates or reuses the window in InfoForm, sets its counters and sets the
 * wait cursor. Step counts units and updates the bar. The destructor releases the window and
 * restores the cursor, pairing each override with one restore.
 */
#include "tarvex/common/info_form.h"

#include <QApplication>
#include <QProgressBar>
#include <algorithm>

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
  // A total of zero or less leaves the bar unchanged and avoids dividing by zero.
  if (Celk_Pocet <= 0) return;
  // More steps than the total leave the bar full.
  const long long percent = static_cast<long long>(Spracovanych) * 100 / Celk_Pocet;
  ProgressBar1->setValue(static_cast<int>(std::clamp(percent, 0LL, 100LL)));
  if (Mod_Koef != 0 && Spracovanych % Mod_Koef == 0) {
    if (QWidget* main = MainForm()) main->repaint();
    repaint();
  }
}

TCommunicationProgress::TCommunicationProgress(int total) {
  CreateFormOnce(InfoForm);
  InfoForm->setWindowTitle(QStringLiteral("Prebieha komunikácia ..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  InfoForm->show();
  InfoForm->Celk_Pocet = total;
  InfoForm->Spracovanych = 0;
  // A total of 250 gives 2, so the windows repaint every second step; any total below 200 gives 1.
  InfoForm->Mod_Koef = std::max(1, total / 100);
  InfoForm->AktualizujZobrazenie();
  InfoForm->repaint();
}

TCommunicationProgress::~TCommunicationProgress() {
  ReleaseForm(InfoForm);
  QApplication::restoreOverrideCursor();
}

void TCommunicationProgress::Step() {
  // A Step after the window was released does nothing.
  if (!InfoForm) return;
  ++InfoForm->Spracovanych;
  InfoForm->AktualizujZobrazenie();
}

}  // namespace orvx
