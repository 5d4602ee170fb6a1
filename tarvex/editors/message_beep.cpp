#include "tarvex/editors/message_beep.h"

#include <QApplication>

namespace orvx {

namespace {
std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void MessageBeep() {
  if (BeepHandler()) {
    BeepHandler()();
  } else {
    QApplication::beep();
  }
}

std::function<void()> SetMessageBeepHandler(std::function<void()> handler) {
  auto previous = std::move(BeepHandler());
  BeepHandler() = std::move(handler);
  return previous;
}

}  // namespace orvx
