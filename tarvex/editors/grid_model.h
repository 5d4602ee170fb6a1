// TGridModel: a Qt table model over a TGridTable, so a view shows and edits
// thousands of rows without a widget per cell. Model column 0 is the row's
// number (fixed, not editable); model row i is table row i + 1. The table
// stays the one place the cells live: files and transfers use it directly
// and then tell the model what changed.
#pragma once

#include <QAbstractTableModel>

#include "tarvex/data/grid_table.h"

namespace orvx {

// The Qt alignment of a column's cells.
Qt::Alignment AlignmentOf(TCellAlign align);

class TGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using TColumnOf = const TGridColumn& (*)(int column);

  TGridModel(TGridTable& table, TColumnOf columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  TGridTable& Table() { return FTable; }
  const TGridColumn& Column(int column) const { return FColumns(column); }

  // A cell in the grid's terms: row 1.., column 1..
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);

  // The table was changed behind the model: every cell, or a rectangle.
  void TableChanged();
  void CellsChanged(int top, int left, int bottom, int right);

 private:
  TGridTable& FTable;
  TColumnOf FColumns;
};

}  // namespace orvx
