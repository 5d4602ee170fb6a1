// TTableForm: what the PLU and departments editors share - the grid over
// their table with its cell rules, the button panel along the bottom (New,
// Save, Load, Send, Read), the file dialogs, and the progress window of a
// transfer. Each editor adds its own transfers.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <string_view>

#include "tarvex/commands/procedures.h"
#include "tarvex/data/grid_table.h"
#include "tarvex/editors/grid_model.h"
#include "tarvex/editors/string_grid.h"

class QPushButton;

namespace orvx {

class TTableForm : public QDialog {
  Q_OBJECT

 public:
  using TCellRule = TCellCheck (*)(int column, std::u16string_view text, char16_t separator);
  using TKeyRule = bool (*)(int column, std::u16string_view cell, bool has_selection, char16_t key,
                            char16_t separator);

  TStringGrid* Grid = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnLoad = nullptr;
  QPushButton* btnSendKasa = nullptr;
  QPushButton* btnReadKasa = nullptr;

  TGridTable& Table() { return FTable; }
  // The file the table was last loaded from or saved to; empty for a table
  // never saved, and again after "Nový".
  const std::filesystem::path& FileName() const { return FFileName; }
  TGridModel& Model() { return FModel; }

  // "Nový": empties every data cell without asking.
  void btnNewClick();
  // "Ulož ": the table to a file chosen in the save dialog.
  void btnSaveClick();
  // "Načítaj": a file chosen in the open dialog into the table.
  void btnLoadClick();
  virtual void btnSendKasaClick() = 0;
  virtual void btnReadKasaClick() = 0;

 protected:
  struct TShape {
    const char* name;       // object name
    const char* grid_name;  // the grid's object name
    QString caption;
    int rows;
    int columns;  // data columns
    TGridModel::TColumnOf column_of;
    int key_column;  // decides the last row a save writes
    TCellRule check;
    TKeyRule accept_key;
    QSize client;
    int grid_margin;
  };
  TTableForm(const TShape& shape, QWidget* parent);

  // The user's decimal separator.
  static char16_t Separator();
  // Scrolls and repaints the grid after the table changed as a whole.
  void TableChanged();

  // The progress window of a transfer - "Prebieha komunikácia ...", the
  // hourglass - for the scope of one.
  class TTransferWindow {
   public:
    TTransferWindow();
    ~TTransferWindow();
    TTransferWindow(const TTransferWindow&) = delete;
    TTransferWindow& operator=(const TTransferWindow&) = delete;
  };
  // Moves the progress bar to `done` of `total` and lets the windows repaint.
  static void ShowProgress(int done, int total);
  // Names the PLU or department a transfer refused (result -2).
  static void ShowRefusal(const TTableTransfer& transfer, const QString& what, int first, int last);
  // Names the PLUs or departments a read could not show in full.
  static void ShowUnshown(const TTableTransfer& transfer, const QString& what);

  void showEvent(QShowEvent* event) override;

 private:
  bool ValidateCell(int column, int row);

  TGridTable FTable;
  std::filesystem::path FFileName;
  TGridModel FModel;
  TCellRule FCheck;
  int FKeyColumn;
};

}  // namespace orvx
