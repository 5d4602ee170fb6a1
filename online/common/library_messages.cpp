/*
 * Keeps both message routes in one function-local static. ShowMessage hands text to the installed
 * sink alone, or else to the platform message box and then to the attached log.
 */
#include "online/common/library_messages.h"

#include "platform/message_box.h"

namespace online {
namespace {

struct TMessageRoutes {
  TMessageSink sink;
  TMessageSink log;
};

TMessageRoutes& Routes() {
  static TMessageRoutes routes;
  return routes;
}

}  // namespace

void ShowMessage(const std::string& text) {
  auto& r = Routes();
  if (r.sink) {
    r.sink(text);
    return;
  }
  orvx::ShowMessageBox(text);
  if (r.log) r.log(text);
}

TMessageSink SetMessageSink(TMessageSink sink) {
  TMessageSink previous = std::move(Routes().sink);
  Routes().sink = std::move(sink);
  return previous;
}

void SetMessageLog(TMessageSink log) { Routes().log = std::move(log); }

}  // namespace online
