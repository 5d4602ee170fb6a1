// The main window's actions that open the editors, after the check each
// needs: a new window each time, shown modally and released when it closes.
// The PLU editor connects when no port is set; the departments editor needs
// one; the parameters editor nothing; the wizard a register that may be
// programmed (no Z report due).
#include "tarvex/commands/status_commands.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/department_form.h"
#include "tarvex/editors/plu_form.h"
#include "tarvex/editors/setting_form.h"
#include "tarvex/editors/wizard_pages.h"
#include "tarvex/link/link.h"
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

void TMainForm::ParametreExecute() {
  QPointer<TSettingForm> form;
  CreateFormOnce(form, this);
  TReleaseFormGuard guard(form);
  Dialogs().ExecModal(*form);
}

void TMainForm::FiskalizaciaExecute() {
  {
    TLinkSession link(Program.ComPortNumber);
    if (link.Result() != 0) return;
    TSWStatus sw;
    GetSWStatus(sw);
    if (sw.FM_NeedZReport == 1) {
      Dialogs().ShowError(QStringLiteral("Programovanie nie je prístupné, až po vytlačení dennej Z uzávierky"));
      return;
    }
  }
  QPointer<TWizard1Form> wizard;
  CreateFormOnce(wizard, this);
  TReleaseFormGuard guard(wizard);
  wizard->Context().OnFiscalised = [this] { SetFiscalizationEnabled(false); };
  Dialogs().ExecModal(*wizard);
}

}  // namespace orvx
