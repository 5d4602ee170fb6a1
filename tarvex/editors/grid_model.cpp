/*
 * Adapts a TGridTable to a Qt table model, with a row-number column in front. Model rows and
 * columns start at 0, with column 0 reserved for the numbers. The table is 1-based in both
 * directions. data() maps model (r, c) to table (r + 1, c), and CellsChanged maps back. SetCell
 * compares first and emits dataChanged only for a real change. Changes made to the table directly
 * must be reported through TableChanged or CellsChanged.
 */
#include "tarvex/editors/grid_model.h"

namespace orvx {

Qt::Alignment AlignmentOf(TCellAlign align) {
  switch (align) {
    case TCellAlign::kLeft:
      return Qt::AlignLeft;
    case TCellAlign::kCenter:
      return Qt::AlignHCenter;
    case TCellAlign::kRight:
      return Qt::AlignRight;
  }
  // Reached only for a value outside the three enumerators.
  return Qt::AlignLeft;
}

TGridModel::TGridModel(TGridTable& table, TColumnOf columns, QObject* parent)
    : QAbstractTableModel(parent), FTable(table), FColumns(columns) {}

int TGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FTable.RowCount();
}

int TGridModel::columnCount(const QModelIndex& parent) const {
  // The +1 is for the row-number column.
  return parent.isValid() ? 0 : FTable.ColumnCount() + 1;
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (index.column() == 0) return QString::number(index.row() + 1);
      // For example, model (0, 3) reads table row 1, column 3; column numbers need no shift.
      return Cell(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOf(FColumns(index.column()).align) | Qt::AlignTop);
    default:
      return {};
  }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return QString::number(section + 1);
  // The columns function is also asked for column 0, to head the number column.
  return QString::fromStdU16String(std::u16string(FColumns(section).header));
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  // The number column is fixed: neither current, selected nor edited.
  if (!index.isValid() || index.column() == 0) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString TGridModel::Cell(int row, int column) const {
  return QString::fromStdU16String(FTable.Cell(row, column));
}

void TGridModel::SetCell(int row, int column, const QString& text) {
  const std::u16string value = text.toStdU16String();
  // An unchanged value emits nothing.
  if (FTable.Cell(row, column) == value) return;
  FTable.SetCell(row, column, value);
  CellsChanged(row, column, row, column);
}

void TGridModel::TableChanged() {
  CellsChanged(1, 1, FTable.RowCount(), FTable.ColumnCount());
}

void TGridModel::CellsChanged(int top, int left, int bottom, int right) {
  // A table with no rows has no indexes to report.
  if (FTable.RowCount() == 0) return;
  // For a table of 8 rows and 3 columns, TableChanged covers model rows 0 to 7 and columns 1 to 3,
  // leaving out the number column.
  emit dataChanged(index(top - 1, left), index(bottom - 1, right));
}

}  // namespace orvx
