// Tarvex: the desktop program. Sets itself up and runs the main window.
#include <QApplication>
#include <string>
#include <vector>

#include "tarvex/common/form_lifetime.h"
#include "tarvex/editors/department_form.h"
#include "tarvex/editors/download_dlg.h"
#include "tarvex/editors/plu_form.h"
#include "tarvex/main/main_form.h"
#include "tarvex/main/program_start.h"

namespace {

// Exit status when a setting the program starts with is malformed, as the
// command-line tool's.
constexpr int kExitBadSetting = 2;

}  // namespace

int main(int argc, char** argv) {
  using namespace orvx;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvex"));
  if (!StartProgram(std::vector<std::string>(argv + 1, argv + argc))) return kExitBadSetting;
  TMainForm form;
  SetMainForm(&form);
  // Hidden; the range dialog serves every PLU window.
  CreateFormOnce(PluForm);
  CreateFormOnce(DepartmentForm);
  CreateFormOnce(DownloadDlg);
  form.show();
  return QApplication::exec();
}
