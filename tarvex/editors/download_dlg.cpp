/*
 * Builds the PLU range dialog and checks its range when it closes. The constructor lays out the
 * two range spin boxes and the read-back check box. Execute first lets FormShow reset the end's
 * maximum and value from the current model's table size, then runs the dialog modally through
 * Dialogs(). done() copies the entered range and check box into the public fields before checking
 * them. A refused range is therefore still held in PLURangeBegin and PLURangeEnd while the dialog
 * stays open.
 */
#include "tarvex/editors/download_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"

namespace orvx {

QPointer<TDownloadDlg> DownloadDlg;

namespace {

// "Od:" never offers more than the smaller table, whatever the model.
constexpr int kRangeBeginMax = 3000;
constexpr int kRangeDigits = 4;

QSpinBox* RangeEdit(const char* name, int maximum, int value, QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(1, maximum);
  edit->setValue(value);
  edit->setAlignment(Qt::AlignRight);
  // The width is seven nines in the edit's font: the four digits plus three more characters'
  // worth.
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(kRangeDigits + 3, u'9')));
  return edit;
}

}  // namespace

TDownloadDlg::TDownloadDlg(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("DownloadDlg"));
  setWindowTitle(QStringLiteral("Plnenie PLU"));

  auto* group = new QGroupBox(QStringLiteral("Rozsah PLU"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  RangeBeginEdit = RangeEdit("RangeBeginEdit", kRangeBeginMax, 1, group);
  // Until FormShow runs, the end's range and value come from the default model's table size.
  RangeEndEdit = RangeEdit("RangeEndEdit", MaxPluCount(kModelDefault), MaxPluCount(kModelDefault), group);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Číslo PLU"), group), 0, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Od:"), group), 1, 0);
  grid->addWidget(RangeBeginEdit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Do:"), group), 1, 2);
  grid->addWidget(RangeEndEdit, 1, 3);
  VerifyCheck = new QCheckBox(QStringLiteral("Overiť po odoslaní"), group);
  VerifyCheck->setObjectName(QStringLiteral("VerifyCheck"));
  grid->addWidget(VerifyCheck, 2, 0, 1, 4);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Storno"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
  // The window is at least 306 by 129, even when the layout asks for less.
  resize(sizeHint().expandedTo(QSize(306, 129)));
}

bool TDownloadDlg::Execute() {
  // This runs before every showing, so the offered end follows Program.DeviceModel as it is now.
  FormShow();
  return Dialogs().ExecModal(*this) == QDialog::Accepted;
}

void TDownloadDlg::FormShow() {
  const int max = MaxPluCount(Program.DeviceModel);
  // The maximum is set before the value because setValue clamps to the range. If the new model's
  // table is larger, setting the value first would stop it at the old maximum.
  RangeEndEdit->setMaximum(max);
  RangeEndEdit->setValue(max);
  CenterForm(this);
}

void TDownloadDlg::done(int result) {
  if (result == QDialog::Accepted) {
    const int max = MaxPluCount(Program.DeviceModel);
    const int begin = RangeBeginEdit->value(), end = RangeEndEdit->value();
    // These are stored before the check. If the user then cancels, they keep the refused values
    // even though Execute returns false.
    PLURangeBegin = begin;
    PLURangeEnd = end;
    VerifyAfterSend = VerifyCheck->isChecked();
    // For example, with a table of 3000, a range of 10 to 5 fails on end < begin. A begin of 3000
    // fails against a smaller model's maximum.
    if (begin < 1 || begin > max || end < 1 || end > max || end < begin) {
      TMessageRequest box;
      box.Text = QStringLiteral("Invalid PLU range");
      box.Type = mtInformation;
      box.Caption = QString();
      Dialogs().ShowMessage(box);
      // Returning without QDialog::done keeps the dialog open for another try.
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace orvx
