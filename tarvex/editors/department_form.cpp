#include "tarvex/editors/department_form.h"

#include "tarvex/commands/device_errors.h"
#include "tarvex/common/info_form.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"

namespace orvx {

QPointer<TDepartmentForm> DepartmentForm;

namespace {

const QString kDepartment = QStringLiteral("Oddelenie");
// Work units of the progress window: the send's exchange; the read's
// exchange and its rows, shown a quarter at a time.
constexpr int kSendSteps = 1;
constexpr int kReadSteps = 4;

void StartSteps(int total) {
  if (!InfoForm) return;
  InfoForm->Celk_Pocet = total;
  InfoForm->Spracovanych = 0;
  InfoForm->Mod_Koef = std::max(total / 100, 1);
  InfoForm->AktualizujZobrazenie();
}

}  // namespace

TDepartmentForm::TDepartmentForm(QWidget* parent)
    : TTableForm({"DepartmentForm", "DepartmentGrid", QStringLiteral("Oddelenia"), kDepartmentRows,
                  kDepartmentColumns, DepartmentColumn, kDeptNameCol, ValidateDepartmentCell,
                  AcceptDepartmentKey, QSize(519, 245), 1},
                 parent) {}

void TDepartmentForm::CountStep() {
  if (!InfoForm) return;
  ++InfoForm->Spracovanych;
  InfoForm->AktualizujZobrazenie();
}

// Unlike the PLU transfers, a failure here leaves the register's error
// state for the user to see on the register.
void TDepartmentForm::btnSendKasaClick() {
  if (!Grid->CommitCell()) return;
  const TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  TTableTransfer sent;
  {
    const TTransferWindow busy;
    StartSteps(kSendSteps);
    sent = SendDepartments(Table(), Separator());
    CountStep();
  }
  if (sent.result == 0) return;
  ShowDeviceError(sent.result);
  ShowRefusal(sent, kDepartment, 1, kDepartmentRows);
}

void TDepartmentForm::btnReadKasaClick() {
  if (!Grid->CommitCell()) return;
  const TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  TTableTransfer read;
  {
    const TTransferWindow busy;
    StartSteps(kReadSteps);
    read = ReadDepartments(Table(), Separator());
    CountStep();
    if (read.result == 0) {
      for (int row = 1; row <= kDepartmentRows; ++row) CountStep();
    }
  }
  if (read.result != 0) {
    ShowDeviceError(read.result);
    return;
  }
  TableChanged();
  ShowUnshown(read, kDepartment);
}

}  // namespace orvx
