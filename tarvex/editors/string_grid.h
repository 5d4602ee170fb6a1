// TStringGrid: the editors' grid - a table view over a TGridModel whose cells
// the user edits in place by the program's rules. Typing overwrites a cell,
// F2 or a double click edits it, Enter commits and moves on, Delete empties
// the selection, and a cell its check refuses keeps the user in it (moves,
// arrows and leaving the grid are refused with a beep) until it is
// corrected or emptied. Column 0 is the fixed number column.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <functional>

class QLineEdit;

namespace orvx {

class TGridModel;

class TStringGrid : public QTableView {
  Q_OBJECT

 public:
  // Checks the cell (column 1.., row 1..) and writes its normalised text
  // back; may show a message. True when the cell is accepted.
  using TValidateCell = std::function<bool(int column, int row)>;
  // The key filter of the open editor holding `cell`.
  using TAcceptKey = std::function<bool(int column, const QString& cell, bool has_selection, QChar key)>;

  TStringGrid(TGridModel& model, TValidateCell validate, TAcceptKey accept_key, QWidget* parent = nullptr);

  // CommitPluCell / CommitDepartmentCell: checks the current cell, with the
  // editor's text while it is open. Accepted: editing off, true. Refused:
  // the simple beep, editing on, false.
  bool CommitCell();
  // SetGridEditing: on opens the editor on the current cell (its text
  // stays), off closes it.
  void SetGridEditing(bool on);
  bool Editing() const { return !FEditor.isNull(); }
  QLineEdit* Editor() const;
  // ClearSelectedCells: every cell of the selected rectangle emptied.
  void ClearSelectedCells();

  // The current cell: column 1.., row 1.. (0 when there is none).
  int Col() const;
  int Row() const;
  // Makes a cell current and selected, without checking the one left.
  void SetCurrentCell(int column, int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  friend class TCellEditor;
  friend class TGridDelegate;

  // Keys of the open editor that belong to the grid; true when handled.
  bool EditorKey(QKeyEvent* event);
  bool AcceptKey(QChar key) const;
  void EnterMove();
  void FocusChanged(QWidget* old, QWidget* now);
  bool Owns(const QWidget* widget) const;

  TGridModel& FModel;
  TValidateCell FValidate;
  TAcceptKey FAcceptKey;
  QPointer<QLineEdit> FEditor;
  QPersistentModelIndex FEditorIndex;
  bool FCommitting = false;
};

}  // namespace orvx
