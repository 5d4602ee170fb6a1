// Tarvex: the desktop program. Reads its command line, routes the command
// layer's error boxes to the dialogs, and runs the main window.
#include <QApplication>
#include <QLocale>
#include <string>
#include <vector>

#include "tarvex/commands/device_errors.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/program_state.h"
#include "tarvex/main/main_form.h"

int main(int argc, char** argv) {
  using namespace orvx;
  ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvex"));
  SetDeviceErrorReporter([](int32_t, const std::u16string& text) {
    Dialogs().ShowError(QString::fromStdU16String(text));
  });
  TMainForm form;
  SetMainForm(&form);
  form.show();
  return QApplication::exec();
}
