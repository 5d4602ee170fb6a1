/*
 * Puts an editable table on a QTableView where one persistent line editor at a time edits a cell.
 * The view's own edit triggers are off, so the grid opens and closes that editor itself through
 * SetGridEditing. Keys in the editor go first to the grid's EditorKey, then, if printable, through
 * the caller's key filter. Enter, arrow moves, mouse clicks and focus leaving for another control
 * of the same window all pass through CommitCell. CommitCell writes the editor's text to the model
 * and runs the caller's check, and a refused cell keeps its editor open. The delegate records each
 * editor it creates in FEditor, and FEditorIndex marks the cell that editor belongs to. Rows are
 * 1-based in the grid's interface and 0-based in the model.
 */
#include "tarvex/editors/string_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "tarvex/editors/grid_model.h"
#include "tarvex/editors/message_beep.h"

namespace orvx {
namespace {

// Every row gets this height; the hidden vertical header is set to Fixed, so rows cannot be
// resized.
constexpr int kRowHeight = 20;
constexpr int kDefaultColumnWidth = 50;
// Where a cell's text sits: below the top, off the left and right edges.
constexpr int kTextTop = 2;
constexpr int kTextLeft = 2;
constexpr int kTextRight = 3;

// A key counts as typing when its text starts with a non-control character and Control, Alt and
// Meta are all up. Shift alone still counts, so capitals are typed.
bool IsPrintable(const QKeyEvent* event) {
  const QString text = event->text();
  return !text.isEmpty() && text.front().unicode() >= 32 &&
         (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// The column's width, wide enough for a full cell of digits in the font at
// hand: the widths were laid out for a face whose digits are narrower.
int ColumnWidth(const TGridColumn& column, const QFontMetrics& metrics) {
  // Only digit and number columns are widened. Example: max_length 6 in a font whose '0' advances
  // 7 pixels needs 42 + 2 + 3 + 1 = 48, so a 50-pixel column stays 50 and a 40-pixel one grows to
  // 48.
  if (column.keys != TCellKeys::kDigits && column.keys != TCellKeys::kNumber) return column.width;
  const int digits = metrics.horizontalAdvance(QString(column.max_length, u'0'));
  return std::max(column.width, digits + kTextLeft + kTextRight + 1);
}

}  // namespace

// The in-place editor: printable keys pass the grid's key filter (a refused
// one is dropped without a sound); Enter, Up and Down belong to the grid.
class TCellEditor : public QLineEdit {
 public:
  // Without a frame the editor fills the cell's rectangle flush. Drops are refused, since dropped
  // text would not pass the key filter.
  TCellEditor(TStringGrid& grid, QWidget* parent) : QLineEdit(parent), FGrid(grid) {
    setFrame(false);
    setAcceptDrops(false);
  }

 protected:
  // Grid keys come first. A printable key's text is then checked one character at a time, and the
  // whole event is dropped at the first refused character, so a multi-character text goes in all
  // or nothing.
  void keyPressEvent(QKeyEvent* event) override {
    if (FGrid.EditorKey(event)) return;
    if (IsPrintable(event)) {
      for (const QChar c : event->text()) {
        if (!FGrid.AcceptKey(c)) return;
      }
    }
    QLineEdit::keyPressEvent(event);
  }
  // Input-method text is checked the same way. On a refusal the event is replayed with its preedit
  // and attributes but no commit string, so the composition stays and nothing is inserted.
  // Characters below 32 are not filtered.
  void inputMethodEvent(QInputMethodEvent* event) override {
    for (const QChar c : event->commitString()) {
      if (c.unicode() >= 32 && !FGrid.AcceptKey(c)) {
        QInputMethodEvent dropped(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&dropped);
        return;
      }
    }
    QLineEdit::inputMethodEvent(event);
  }

 private:
  TStringGrid& FGrid;
};

// Draws cells as the program always has and makes the in-place editors;
// everything the editor does is the grid's business, not the delegate's.
class TGridDelegate : public QStyledItemDelegate {
 public:
  TGridDelegate(TStringGrid& grid, TGridModel& model)
      : QStyledItemDelegate(&grid), FGrid(grid), FModel(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // The editor is stored in the grid's QPointer as it is created, which is how SetGridEditing
    // finds it right after openPersistentEditor. The pointer turns null if the editor is deleted.
    auto* editor = new TCellEditor(FGrid, parent);
    editor->setAlignment(Alignment(index.column()) | Qt::AlignVCenter);
    FGrid.FEditor = editor;
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Replaces the text only when it differs, so a model refresh that changes nothing keeps the
    // editor's cursor and selection.
    if (line->text() != text) line->setText(text);
  }
  // Left empty: text reaches the model only through CommitCell, so no commit by the view can skip
  // the check.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect cell = option.rect;
    const bool fixed = index.column() == 0;
    const bool selected = !fixed && (option.state & QStyle::State_Selected);
    // The fixed column is never current, which must not grey it out.
    const QPalette& palette = option.palette;
    // The Active colour group is used even without focus, so a selection keeps its highlight
    // colours after the focus moves to a button.
    const auto colour = [&](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    painter->save();
    painter->fillRect(cell, colour(fixed      ? QPalette::Button
                                   : selected ? QPalette::Highlight
                                              : QPalette::Base));
    painter->setPen(colour(fixed      ? QPalette::ButtonText
                           : selected ? QPalette::HighlightedText
                                      : QPalette::Text));
    // Clipping keeps long text inside its cell, since single-line text is neither wrapped nor
    // elided here.
    painter->setClipRect(cell);
    const Qt::Alignment align = Alignment(index.column());
    QRect text = cell.adjusted(0, kTextTop, 0, 0);
    // Only pure left or right alignment gets a side inset, and centred text uses the full width.
    // The text box starts kTextTop below the cell's top and is top-aligned rather than centred.
    if (align == Qt::AlignLeft) text.setLeft(cell.left() + kTextLeft);
    if (align == Qt::AlignRight) text.setRight(cell.right() - kTextRight);
    painter->drawText(text, int(align | Qt::AlignTop) | Qt::TextSingleLine, index.data().toString());
    painter->restore();
  }

 protected:
  // The grid handles the editor's keys and focus itself.
  bool eventFilter(QObject*, QEvent*) override { return false; }

 private:
  Qt::Alignment Alignment(int column) const { return AlignmentOf(FModel.Column(column).align); }

  TStringGrid& FGrid;
  TGridModel& FModel;
};

TStringGrid::TStringGrid(TGridModel& model, TValidateCell validate, TAcceptKey accept_key, QWidget* parent)
    : QTableView(parent), FModel(model), FValidate(std::move(validate)), FAcceptKey(std::move(accept_key)) {
  setModel(&model);
  setItemDelegate(new TGridDelegate(*this, model));
  // With the view's triggers off, every editor opens through SetGridEditing. With Tab navigation
  // off, Tab moves the focus to the window's other controls.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  // Widths are set once from the font at construction.
  for (int c = 0; c < model.columnCount(); ++c)
    setColumnWidth(c, ColumnWidth(model.Column(c), fontMetrics()));
  // Focus is watched application-wide so that leaving the grid can be checked in FocusChanged.
  connect(qApp, &QApplication::focusChanged, this, &TStringGrid::FocusChanged);
  // Starts at the first data cell, column 1 of row 1, when there are rows.
  if (model.rowCount() > 0) SetCurrentCell(1, 1);
}

QLineEdit* TStringGrid::Editor() const {
  return FEditor.data();
}

int TStringGrid::Col() const {
  // Col is the model column as is, while Row adds one, so row 1 is model row 0. Both give 0 with
  // no current cell.
  return currentIndex().isValid() ? currentIndex().column() : 0;
}
int TStringGrid::Row() const {
  return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

void TStringGrid::SetCurrentCell(int column, int row) {
  // Converts the 1-based row to a model row. A cell out of range leaves the current one unchanged.
  const QModelIndex target = FModel.index(row - 1, column);
  if (!target.isValid()) return;
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  // Before the grid has its size, scrolling would only move the top row away.
  if (isVisible()) scrollTo(target);
}

bool TStringGrid::CommitCell() {
  // Re-entry is ignored: the check may show a message box, and that focus change would otherwise
  // reach CommitCell again through FocusChanged. The fixed column, or no current cell, is accepted
  // unchecked.
  if (FCommitting || Col() < 1) return true;
  FCommitting = true;
  // The editor's text is copied only when the open editor belongs to the current cell. Otherwise
  // the check runs on the model's stored text.
  if (FEditor && FEditorIndex == currentIndex()) FModel.SetCell(Row(), Col(), FEditor->text());
  const bool accepted = FValidate(Col(), Row());
  if (accepted) {
    SetGridEditing(false);
  } else {
    SimpleBeep();
    // A refused cell keeps or reopens its editor with the focus, leaving the user there.
    SetGridEditing(true);
  }
  FCommitting = false;
  return accepted;
}

void TStringGrid::SetGridEditing(bool on) {
  const QModelIndex current = currentIndex();
  if (on && current.isValid() && current.column() >= 1) {
    // Moving to another cell first closes the old editor through the off branch, so at most one
    // persistent editor is open.
    if (FEditorIndex != current) {
      SetGridEditing(false);
      FEditorIndex = current;
      openPersistentEditor(current);
    }
    if (FEditor) {
      FEditor->setFocus();
      // Cursor to the end without a selection, so the cell's text stays and typing appends.
      FEditor->end(false);
    }
    return;
  }
  if (!on && FEditorIndex.isValid()) {
    // The grid takes the focus first, so it never passes through a button.
    if (FEditor && FEditor->hasFocus()) setFocus();
    const QModelIndex index = FEditorIndex;
    // Both fields are cleared before the editor is closed, so nothing reached during the close
    // sees an editor that is going away.
    FEditorIndex = QPersistentModelIndex();
    FEditor = nullptr;
    closePersistentEditor(index);
  }
}

void TStringGrid::ClearSelectedCells() {
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) return;
  // The bounds start inverted so the first range sets all four sides; the loop takes the bounding
  // rectangle of every range.
  int top = FModel.rowCount(), left = FModel.columnCount(), bottom = -1, right = -1;
  for (const QItemSelectionRange& range : selection) {
    top = std::min(top, range.top());
    left = std::min(left, range.left());
    bottom = std::max(bottom, range.bottom());
    right = std::max(right, range.right());
  }
  // Rows become 1-based and the fixed column is skipped. Example: a selection of model columns
  // 0..3 and rows 4..5 clears columns 1..3 of rows 5..6.
  FModel.Table().ClearCells(top + 1, std::max(left, 1), bottom + 1, right);
  FModel.CellsChanged(top + 1, std::max(left, 1), bottom + 1, right);
}

bool TStringGrid::AcceptKey(QChar key) const {
  // With no editor, every key is refused. The filter sees the text before the key goes in, and
  // whether a selection will be replaced.
  return FEditor && FAcceptKey(Col(), FEditor->text(), FEditor->hasSelectedText(), key);
}

bool TStringGrid::EditorKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter moves on only when the cell was accepted; the key is consumed either way.
      if (CommitCell()) EnterMove();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!CommitCell()) return true;
      // Arrows commit, then move one row in the same column, staying put at the first and last
      // rows. The accepted commit has already closed the editor.
      const int row = Row() + (event->key() == Qt::Key_Up ? -1 : 1);
      if (row >= 1 && row <= FModel.rowCount()) SetCurrentCell(Col(), row);
      return true;
    }
    case Qt::Key_Escape:
      // Back to the cell's text; the editor stays open.
      FEditor->setText(FModel.Cell(Row(), Col()));
      return true;
    default:
      return false;
  }
}

void TStringGrid::EnterMove() {
  // Moves right along the row, and from the last column wraps to column 1 of the next row,
  // stopping at the last row. With model columns 0..3, Enter in column 3 of row 2 goes to column 1
  // of row 3.
  if (Col() < FModel.columnCount() - 1) {
    SetCurrentCell(Col() + 1, Row());
  } else if (Row() < FModel.rowCount()) {
    SetCurrentCell(1, Row() + 1);
  }
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F2:
      SetGridEditing(true);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (CommitCell()) EnterMove();
      return;
    case Qt::Key_Delete:
      ClearSelectedCells();
      return;
    default:
      break;
  }
  if (IsPrintable(event) && Col() >= 1) {
    // Typing overwrites: the cell empties, and the key goes to the new
    // editor, through its filter.
    FModel.SetCell(Row(), Col(), QString());
    SetGridEditing(true);
    if (FEditor) {
      // Posted, not sent, so the key reaches the new editor through its keyPressEvent and filter.
      // The cell was emptied before the editor opened, so the editor starts empty.
      QApplication::postEvent(
          FEditor, new QKeyEvent(QEvent::KeyPress, event->key(), event->modifiers(), event->text()));
    }
    return;
  }
  // Other keys, arrows included, go to the view, whose moves pass through moveCursor.
  QTableView::keyPressEvent(event);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex target = QTableView::moveCursor(action, modifiers);
  // A move to another cell commits first. A refused cell returns the current index, so the view
  // stays.
  if (target.isValid() && target != currentIndex() && !CommitCell()) return currentIndex();
  return target;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex target = indexAt(event->position().toPoint());
  // A click on a different enabled cell is swallowed when the current cell is refused, so neither
  // the current cell nor the selection changes.
  if (target.isValid() && (target.flags() & Qt::ItemIsEnabled) && target != currentIndex() && !CommitCell()) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // A double click edits only when the click made its cell current, which a refused commit
  // prevents.
  if (indexAt(event->position().toPoint()) == currentIndex()) SetGridEditing(true);
}

bool TStringGrid::Owns(const QWidget* widget) const {
  return widget == this || isAncestorOf(widget);
}

// Leaving the grid for another control of its window checks the cell; a
// refused cell takes the focus back.
void TStringGrid::FocusChanged(QWidget* old, QWidget* now) {
  // Only a move from inside the grid to outside it counts. Null ends, moves within the grid and
  // re-entry during a commit are ignored.
  if (FCommitting || old == nullptr || now == nullptr || !Owns(old) || Owns(now)) return;
  // Focus moving to another window, such as a message box, does not count as leaving.
  if (now->window() != window()) return;
  CommitCell();
}

}  // namespace orvx
