/*
 * Draws a looping SVG clip. Open loads the picture and checks that it has its two elements. Play
 * starts a timer whose ticks advance the frame and wrap from StopFrame back to StartFrame.
 * paintEvent draws the background and places the sheet for the current frame. Play opens the clip
 * itself when it is not loaded yet, and without a loaded picture nothing is painted.
 */
#include "tarvex/common/animate.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tarvex/common/program_resources.h"

namespace orvx {

TAnimate::TAnimate(QWidget* parent) : QWidget(parent) {
  connect(&FTimer, &QTimer::timeout, this, [this] {
    // The frame wraps to StartFrame; with the defaults 0..20, frame 20 is followed by frame 0.
    FFrame = FFrame >= StopFrame ? StartFrame : FFrame + 1;
    update();
  });
}

TAnimate::~TAnimate() = default;

void TAnimate::Open() {
  InitCommonResources();
  auto renderer = std::make_unique<QSvgRenderer>(QStringLiteral(":/clips/%1.svg").arg(ResName));
  if (!renderer->isValid() || !renderer->elementExists(QStringLiteral("background")) ||
      !renderer->elementExists(QStringLiteral("sheet"))) {
    throw std::runtime_error("Cannot open AVI");
  }
  // Only a checked renderer replaces the current one, so a failed Open keeps any clip already
  // loaded.
  FRenderer = std::move(renderer);
  FFrame = StartFrame;
  update();
}

void TAnimate::Play() {
  // If Open throws, the timer is never started.
  if (!FRenderer) Open();
  FTimer.start(FrameInterval);
}

void TAnimate::Stop() {
  FTimer.stop();
  // Stop rewinds, so the next Play starts the clip from the beginning.
  FFrame = StartFrame;
  update();
}

void TAnimate::Seek(int frame) {
  FFrame = std::clamp(frame, StartFrame, StopFrame);
  update();
}

void TAnimate::paintEvent(QPaintEvent*) {
  if (!FRenderer) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The clip keeps its proportions, centred in the control.
  const QSizeF size = FRenderer->viewBoxF().size();
  // The smaller ratio fits the whole picture. A 200x100 view box in a 300x300 control scales by
  // 1.5, fills the width, and is moved down by (300 - 150) / 2 = 75.
  const double scale = std::min(width() / size.width(), height() / size.height());
  painter.translate((width() - size.width() * scale) / 2, (height() - size.height() * scale) / 2);
  painter.scale(scale, scale);
  FRenderer->render(&painter, QStringLiteral("background"), FRenderer->boundsOnElement(QStringLiteral("background")));

  // The sheet starts over the left folder, rises and lands on the right one.
  const QRectF sheet = FRenderer->boundsOnElement(QStringLiteral("sheet"));
  // Kept at least 1, so equal StartFrame and StopFrame do not divide by zero.
  const int frames = std::max(StopFrame - StartFrame, 1);
  // t runs from 0 at StartFrame to 1 at StopFrame. With 0..20, frame 10 gives t = 0.5: the sheet
  // has moved 31% of the width, is at the top of its arc 22% of the height up, and has a tilt of
  // zero.
  const double t = static_cast<double>(FFrame - StartFrame) / frames;
  const double travel = size.width() * 0.62;
  const double dx = travel * t;
  const double dy = -size.height() * 0.22 * std::sin(std::numbers::pi * t);
  const double tilt = -25 * std::sin(2 * std::numbers::pi * t);
  painter.save();
  // The sheet turns about its own centre: it is drawn into its bounds shifted so that centre sits
  // at the translated origin.
  painter.translate(sheet.center() + QPointF(dx, dy));
  painter.rotate(tilt);
  FRenderer->render(&painter, QStringLiteral("sheet"), sheet.translated(-sheet.center()));
  painter.restore();
}

}  // namespace orvx
