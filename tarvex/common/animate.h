// TAnimate: plays a short clip from the program's resources in a loop, as
// the communication window shows a sheet flying from folder to folder. A clip
// is an SVG picture ":/clips/<name>.svg" with the elements "background" and
// "sheet"; the frames move the sheet along an arc across the background.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

class QSvgRenderer;

namespace orvx {

class TAnimate : public QWidget {
  Q_OBJECT

 public:
  explicit TAnimate(QWidget* parent = nullptr);
  ~TAnimate() override;

  // Resource name of the clip, e.g. "IDAVI_COPYFILE".
  QString ResName;
  int StartFrame = 0;
  int StopFrame = 20;
  int FrameInterval = 60;  // milliseconds

  // Loads the clip. Throws std::runtime_error "Cannot open AVI" when the clip
  // is missing or is not a picture with the two elements.
  void Open();
  void Play();
  void Stop();
  // Shows `frame` (kept within StartFrame..StopFrame).
  void Seek(int frame);
  bool Active() const { return FTimer.isActive(); }
  bool IsOpen() const { return FRenderer != nullptr; }
  int CurrentFrame() const { return FFrame; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<QSvgRenderer> FRenderer;
  QTimer FTimer;
  int FFrame = 0;
};

}  // namespace orvx
