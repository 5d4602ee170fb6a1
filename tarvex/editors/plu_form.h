// TPluForm ("Plu"): the PLU table in a grid - edited by the table's cell
// rules, saved and loaded as a tab-separated file, a range of it sent to the
// register and the register's whole table read back into it. The table has
// as many rows as the model's register has PLUs when the window is made.
#pragma once

#include <QPointer>
#include <functional>

#include "tarvex/commands/resumable_send.h"
#include "tarvex/editors/table_form.h"

namespace orvx {

class TPluForm : public TTableForm {
  Q_OBJECT

 public:
  explicit TPluForm(QWidget* parent = nullptr);

  // MaxPluCount of the model when the window was made.
  const int MaxPluCount;
  // The main window's connection procedure, run before a transfer while no
  // port has been chosen.
  std::function<void()> Pripojenie;

  // "Odoslanie do ORVX": asks the range, checks the departments, offers to
  // go on with an interrupted send of the same table to the same register,
  // sends, and reads back when the range dialog asks for it.
  void btnSendKasaClick() override;
  // "Načítanie z ORVX": reads every block, writes the read-back file and
  // fills the grid; a failure leaves the grid as it was.
  void btnReadKasaClick() override;

 private:
  bool PortChosen();
  bool AskResume(const TResumePoint& point);
  void ShowDifferences(const TVerification& check);
  void WriteReadBackFile(const std::vector<std::u16string>& lines);
};

// Made at start-up and never shown; the "Plu" action opens a window of its own.
extern QPointer<TPluForm> PluForm;

}  // namespace orvx
