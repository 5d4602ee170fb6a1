// The main window's actions that open the PLU and departments editors: a new
// window each time, so each opening starts with an empty table sized for the
// model, shown modally and released when it closes.
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/department_form.h"
#include "tarvex/editors/plu_form.h"
#include "tarvex/main/main_form.h"

namespace orvx {

void TMainForm::PluExecute() {
  QPointer<TPluForm> form;
  CreateFormOnce(form, this);
  TReleaseFormGuard guard(form);
  form->Pripojenie = [this] { PripojenieExecute(); };
  Dialogs().ExecModal(*form);
}

void TMainForm::DepartmentExecute() {
  if (Program.ComPortNumber == 0) {
    Dialogs().ShowError(QStringLiteral("Nebol nastavený komunikačný port"));
    return;
  }
  QPointer<TDepartmentForm> form;
  CreateFormOnce(form, this);
  TReleaseFormGuard guard(form);
  Dialogs().ExecModal(*form);
}

}  // namespace orvx
