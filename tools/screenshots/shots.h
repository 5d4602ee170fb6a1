// The windows the screenshot program pictures. Each shot builds its window
// ready to be drawn; the program shows it, grabs it and saves "<Name>.png".
// Further groups of shots (the main window, its reports) add themselves
// beside AddCommonShots.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace orvx {

struct TShot {
  QString Name;
  std::function<std::unique_ptr<QWidget>()> Make;
  // Runs after the window is shown and before it is grabbed.
  std::function<void(QWidget&)> Prepare;
};

using TShotList = std::vector<TShot>;

// Dialogs, busy windows, results viewer, connection dialog, about box.
void AddCommonShots(TShotList& shots);
// The main window on each model, and the status reports.
void AddMainShots(TShotList& shots);
// The PLU editor, its range dialog, the departments editor.
void AddEditorShots(TShotList& shots);

}  // namespace orvx
