// Pictures of the parameters editor, one per panel, filled from the
// simulated register where the panel can be read, and of the fiscalization
// wizard's three pages with an owner's typical entries.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "shots.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/setting_form.h"
#include "tarvex/editors/wizard_pages.h"
#include "tests/support/scripted_dialogs.h"

namespace orvx {
namespace {

// Panels by their place on the side bar.
struct TPanelShot {
  const char* name;
  int panel;
};
constexpr TPanelShot kPanelShots[] = {
    {"parameters_discount", 1}, {"parameters_flags", 2},       {"parameters_header_footer", 9},
    {"parameters_barcode", 3},  {"parameters_currencies", 4},  {"parameters_clerks", 5},
    {"parameters_vat", 8},      {"parameters_departments", 7}, {"parameters_other", 6},
};

std::unique_ptr<QWidget> SettingForm() {
  Register(sim::TModelKind::kDefault);
  Program = TProgramState{};
  Program.ComPortNumber = 1;
  return std::make_unique<TSettingForm>();
}

// Shows the panel and reads it from the register when it can be read.
void ShowPanel(QWidget& window, int panel) {
  auto& form = dynamic_cast<TSettingForm&>(window);
  form.Actions[panel - 1]->trigger();
  if (!form.btnLoad->isEnabled()) return;
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  form.btnLoad->click();
}

std::unique_ptr<QWidget> WizardPage2() {
  auto page = std::make_unique<TWizard2Form>();
  page->edtIco->setText(QStringLiteral("12345678"));
  page->edtDic->setText(QStringLiteral("2020123456"));
  page->edtDkp->setText(QStringLiteral("1234567890123456"));
  return page;
}

std::unique_ptr<QWidget> WizardPage3() {
  auto page = std::make_unique<TWizard3Form>();
  page->edtDkp->setText(QStringLiteral("1234567890123456"));
  return page;
}

}  // namespace

void AddEditorShots(TShotList& shots) {
  for (const TPanelShot& shot : kPanelShots) {
    const int panel = shot.panel;
    shots.push_back(
        {QString::fromUtf8(shot.name), SettingForm, [panel](QWidget& w) { ShowPanel(w, panel); }});
  }
  shots.push_back({QStringLiteral("wizard_date_time"), [] { return std::make_unique<TWizard1Form>(); }, {}});
  shots.push_back({QStringLiteral("wizard_identity"), WizardPage2, {}});
  shots.push_back({QStringLiteral("wizard_fiscalization"), WizardPage3, {}});
}

}  // namespace orvx
