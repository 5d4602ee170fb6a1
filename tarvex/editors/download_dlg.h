// TDownloadDlg: the range of PLUs a send covers ("Plnenie PLU"), and whether
// the send is read back afterwards. One instance lives for the whole program,
// so the first PLU of the last send and the read-back choice are offered
// again; the last PLU is always the end of the model's table.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace orvx {

class TDownloadDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDownloadDlg(QWidget* parent = nullptr);

  QSpinBox* RangeBeginEdit = nullptr;  // "Od:"
  QSpinBox* RangeEndEdit = nullptr;    // "Do:"
  QCheckBox* VerifyCheck = nullptr;    // "Overiť po odoslaní"
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  // The last accepted range.
  int PLURangeBegin = 1;
  int PLURangeEnd = 0;
  // Whether the last accepted send is to be read back and compared.
  bool VerifyAfterSend = false;

  // Shows the dialog modally; true when it was closed with a valid range.
  // The end offered is always the end of the model's table.
  bool Execute();

  // Closing with OK checks the range: an invalid one shows "Invalid PLU
  // range" and keeps the dialog open. Cancelling never checks.
  void done(int result) override;

 private:
  void FormShow();
};

extern QPointer<TDownloadDlg> DownloadDlg;

}  // namespace orvx
