// TDepartmentForm ("Oddelenia"): the register's 8 departments in a grid -
// edited by the departments' cell rules, saved and loaded as a tab-separated
// file, and sent to or read from the register whole, in one exchange.
#pragma once

#include <QPointer>

#include "tarvex/editors/table_form.h"

namespace orvx {

class TDepartmentForm : public TTableForm {
  Q_OBJECT

 public:
  explicit TDepartmentForm(QWidget* parent = nullptr);

  // "Odoslanie do ORVX": the 8 rows in one block; no message on success.
  void btnSendKasaClick() override;
  // "Načítanie z ORVX": the 8 departments into the grid; a failure leaves
  // it as it was.
  void btnReadKasaClick() override;

 private:
  // Counts one unit of the progress window's work.
  static void CountStep();
};

// Made at start-up and never shown; the "Oddelenia" action opens a window of
// its own.
extern QPointer<TDepartmentForm> DepartmentForm;

}  // namespace orvx
