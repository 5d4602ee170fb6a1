// The main window's actions that open the parameters editor and the
// fiscalization wizard, after the check each needs: the editor none, the
// wizard a register that may be programmed (no Z report due).
#include "tarvex/commands/status_commands.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/setting_form.h"
#include "tarvex/editors/wizard_pages.h"
#include "tarvex/link/link.h"
#include "tarvex/main/main_form.h"

namespace orvx {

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
      Dialogs().ShowError(
          QStringLiteral("Programovanie nie je prístupné, až po vytlačení dennej Z uzávierky"));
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
