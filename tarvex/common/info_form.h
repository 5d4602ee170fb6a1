// TInfoForm: the progress window shown while a counted piece of work (a
// table transfer, the connection procedure) runs. Command code reaches the
// window currently shown through InfoForm.
#pragma once

#include <QDialog>
#include <QPointer>

class QProgressBar;

namespace orvx {

class TInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoForm(QWidget* parent = nullptr);

  QProgressBar* ProgressBar1 = nullptr;
  int Celk_Pocet = 0;    // work units in all
  int Spracovanych = 0;  // work units done
  int Mod_Koef = 0;      // repaint every Mod_Koef units; 0 never

  // Progress from the counters; repaints this window and the main window at
  // once every Mod_Koef units.
  void AktualizujZobrazenie();

 public slots:
  // The work cannot be cancelled from here: Esc does nothing.
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
};

extern QPointer<TInfoForm> InfoForm;

// The progress window of an exchange with the register, in InfoForm while the
// scope lives: captioned "Prebieha komunikácia ...", the hourglass cursor,
// the bar at 0 of `total` steps, repainted every hundredth of them. Closed
// and released, the cursor restored, on every way out.
class TCommunicationProgress {
 public:
  explicit TCommunicationProgress(int total);
  ~TCommunicationProgress();
  TCommunicationProgress(const TCommunicationProgress&) = delete;
  TCommunicationProgress& operator=(const TCommunicationProgress&) = delete;

  // One step done.
  void Step();
};

}  // namespace orvx
