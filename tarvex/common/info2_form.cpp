/*
 * Builds the fixed-size, title-only communication window with an animation clip and a packet-count
 * label, and drives them. Callers reach it through the global Info2Form pointer, which turns null
 * when the window is deleted. Each time it is shown, the window centres on the main window.
 */
#include "tarvex/common/info2_form.h"

#include <QCoreApplication>
#include <QLabel>
#include <stdexcept>
#include <string_view>

#include "tarvex/common/animate.h"
#include "tarvex/common/form_lifetime.h"

namespace orvx {

QPointer<TInfo2Form> Info2Form;

TInfo2Form::TInfo2Form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("Info2Form"));
  setWindowTitle(QStringLiteral("Prebieha komunikácia ..."));
  setFixedSize(280, 87);
  Animate1 = new TAnimate(this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setGeometry(3, 3, 272, 60);
  Animate1->ResName = QStringLiteral("IDAVI_COPYFILE");
  Animate1->StopFrame = 20;
  lblPacket = new QLabel(this);
  lblPacket->setObjectName(QStringLiteral("lblPacket"));
  lblPacket->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblPacket->setGeometry(3, 66, 272, 18);
  lblPacket->clear();
}

void TInfo2Form::showEvent(QShowEvent* event) {
  CenterForm(this, MainForm());
  QDialog::showEvent(event);
}

void TInfo2Form::StartAnimation() {
  try {
    Animate1->Open();
    Animate1->Play();
  } catch (const std::runtime_error& error) {
    // Only a clip-open failure with exactly this message is swallowed; any other runtime_error is
    // rethrown.
    if (std::string_view(error.what()) != "Cannot open AVI") throw;
  }
}

void TInfo2Form::StopAnimation() { Animate1->Stop(); }

void TInfo2Form::UpdatePacket(int packets) {
  lblPacket->setText(QStringLiteral("upload ej %1").arg(packets));
  // processEvents lets the label repaint while the transfer keeps running without returning to the
  // event loop.
  QCoreApplication::processEvents();
}

}  // namespace orvx
