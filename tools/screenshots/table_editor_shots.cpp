// Pictures of the PLU editor with rows filled, the range dialog of a send,
// and the departments editor.
#include <QSpinBox>
#include <memory>

#include "shots.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/department_form.h"
#include "tarvex/editors/download_dlg.h"
#include "tarvex/editors/plu_form.h"

namespace orvx {
namespace {

// One PLU row as the text typed into the grid; the member order is the order of columns 1 to 5
// that PluEditor fills.
struct TPluRow {
  const char* ean;
  const char* name;
  const char* price;
  const char* dept;
  const char* stock;
};

// Twelve rows with comma decimals as typed; row 11 is written as all-empty cells and row 12 has an
// empty stock, so the picture shows blank cells as well as a negative stock.
constexpr TPluRow kPlus[] = {
    {"8588000123456", "Chlieb konzumný", "1,49", "1", "24,000"},
    {"8588000123463", "Rožok biely", "0,10", "1", "180,000"},
    {"8588000123470", "Mlieko 1,5% 1l", "0,89", "2", "36,000"},
    {"8588000123487", "Maslo 250g", "2,39", "2", "12,000"},
    {"8588000123494", "Syr eidam 100g", "1,19", "2", "-2,000"},
    {"8588000123500", "Šunka výberová", "1,79", "3", "8,500"},
    {"8588000123517", "Jablká červené", "1,29", "4", "42,350"},
    {"8588000123524", "Džús pomaranč", "2,15", "5", "18,000"},
    {"8588000123531", "Čokoláda horká", "1,89", "6", "30,000"},
    {"8588000123548", "Káva zrnková", "6,99", "6", "9,000"},
    {"", "", "", "", ""},
    {"8588000123562", "Noviny denné", "0,90", "8", ""},
};

struct TDepartmentRow {
  const char* name;
  const char* tax;
  const char* single;
  const char* unit;
  const char* limit;
};

constexpr TDepartmentRow kDepartments[] = {
    {"Pečivo", "2", "0", "0,00", "50,00"},          {"Mliečne výrobky", "2", "0", "0,00", "100,00"},
    {"Mäso a údeniny", "1", "0", "0,00", "200,00"}, {"Ovocie a zelenina", "2", "0", "0,00", "100,00"},
    {"Nápoje", "1", "0", "0,00", "150,00"},         {"Sladkosti", "1", "0", "0,00", "100,00"},
    {"Drogéria", "1", "0", "0,00", "150,00"},       {"Tlač", "3", "1", "0,90", "20,00"},
};

// Program is reset first so the form starts from a default program state.
std::unique_ptr<QWidget> PluEditor() {
  Program = TProgramState{};
  auto form = std::make_unique<TPluForm>();
  int row = 1;
  for (const auto& p : kPlus) {
    const char* cells[] = {p.ean, p.name, p.price, p.dept, p.stock};
    // SetCell takes the row first; c runs from 1, so cells[c - 1] maps column 1 to the EAN.
    for (int c = 1; c <= kPluColumns; ++c) form->Model().SetCell(row, c, QString::fromUtf8(cells[c - 1]));
    ++row;
  }
  // SetCurrentCell takes the column first, so the cursor goes to the name column at 3.
  form->Grid->SetCurrentCell(kPluNameCol, 3);
  return form;
}

std::unique_ptr<QWidget> RangeDialog() {
  Program = TProgramState{};
  auto dialog = std::make_unique<TDownloadDlg>();
  // With Program just reset, DeviceModel is the default one, so the range end is that model's full
  // PLU count.
  dialog->RangeEndEdit->setValue(MaxPluCount(Program.DeviceModel));
  return dialog;
}

// Unlike the two shots above, this one does not reset Program.
std::unique_ptr<QWidget> DepartmentsEditor() {
  auto form = std::make_unique<TDepartmentForm>();
  int row = 1;
  for (const auto& d : kDepartments) {
    // Department 8 has single set to 1 and a unit price of 0,90, the same as the newspaper PLU in
    // department 8.
    const char* cells[] = {d.name, d.tax, d.single, d.unit, d.limit};
    for (int c = 1; c <= kDepartmentColumns; ++c)
      form->Model().SetCell(row, c, QString::fromUtf8(cells[c - 1]));
    ++row;
  }
  form->Grid->SetCurrentCell(kDeptNameCol, 1);
  return form;
}

}  // namespace

void AddTableEditorShots(TShotList& shots) {
  // None of these shots has a Prepare step; each window is ready once built.
  shots.push_back({QStringLiteral("plu_editor"), PluEditor, {}});
  shots.push_back({QStringLiteral("plu_range_dialog"), RangeDialog, {}});
  shots.push_back({QStringLiteral("departments_editor"), DepartmentsEditor, {}});
}

}  // namespace orvx
