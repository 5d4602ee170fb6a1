// Helpers of the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QTest>
#include <QWidget>
#include <ostream>

#include "tarvex/editors/message_beep.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace orvx {

// Counts the message beeps while it lives.
class TBeepCounter {
 public:
  TBeepCounter() : FPrevious(SetMessageBeepHandler([this] { ++Count; })) {}
  ~TBeepCounter() { SetMessageBeepHandler(FPrevious); }
  int Count = 0;

 private:
  std::function<void()> FPrevious;
};

// Counts the simple beeps (a grid cell refusing to be left) while it lives.
class TSimpleBeepCounter {
 public:
  TSimpleBeepCounter() : FPrevious(SetSimpleBeepHandler([this] { ++Count; })) {}
  ~TSimpleBeepCounter() { SetSimpleBeepHandler(FPrevious); }
  int Count = 0;

 private:
  std::function<void()> FPrevious;
};

// Shows `window` and makes it the active window.
inline void ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Runs deferred deletes and posted calls.
inline void ProcessPending() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace orvx
