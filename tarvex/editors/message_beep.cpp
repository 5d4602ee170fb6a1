/*
 * Sounds the message beep and the simple beep, each through its own handler kept in a
 * function-local static. A beep calls its handler when one is installed and falls back to the Qt
 * system beep when it is empty. Each setter swaps in the new handler and returns the one it
 * replaced, so a caller can restore it later.
 */
#include "tarvex/editors/message_beep.h"

#include <QApplication>
#include <utility>

namespace orvx {

namespace {

std::function<void()>& MessageBeepHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void()>& SimpleBeepHandler() {
  static std::function<void()> handler;
  return handler;
}

// Qt offers one system beep for both.
void Sound(const std::function<void()>& handler) {
  if (handler) {
    handler();
  } else {
    QApplication::beep();
  }
}

}  // namespace

void MessageBeep() {
  Sound(MessageBeepHandler());
}
void SimpleBeep() {
  Sound(SimpleBeepHandler());
}

std::function<void()> SetMessageBeepHandler(std::function<void()> handler) {
  return std::exchange(MessageBeepHandler(), std::move(handler));
}

std::function<void()> SetSimpleBeepHandler(std::function<void()> handler) {
  return std::exchange(SimpleBeepHandler(), std::move(handler));
}

}  // namespace orvx
