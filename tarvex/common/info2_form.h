// TInfo2Form: the communication window of long transfers (the journal
// download): an animation and the number of packets received so far.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;

namespace orvx {

class TAnimate;

class TInfo2Form : public QDialog {
  Q_OBJECT

 public:
  explicit TInfo2Form(QWidget* parent = nullptr);

  TAnimate* Animate1 = nullptr;
  QLabel* lblPacket = nullptr;

  // Starts the clip; a clip that cannot be opened leaves the window without
  // animation.
  void StartAnimation();
  void StopAnimation();
  // "upload ej <packets>", then lets the window repaint.
  void UpdatePacket(int packets);

 public slots:
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
};

extern QPointer<TInfo2Form> Info2Form;

}  // namespace orvx
