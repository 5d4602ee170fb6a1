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

#include "sim/register_model.h"

namespace orvx {

namespace sim {
class TSimulatedRegister;
}

// One simulated register per model for the life of the program; the one
// asked for last is COM1.
sim::TSimulatedRegister& Register(sim::TModelKind kind);

struct TShot {
  QString Name;
  std::function<std::unique_ptr<QWidget>()> Make;
  // Runs after the window is shown and before it is grabbed.
  std::function<void(QWidget&)> Prepare;
};

using TShotList = std::vector<TShot>;

// Dialogs, busy windows, results viewer, connection dialog, about box.
void AddCommonShots(TShotList& shots);
// The main window on each model, the status reports, the journal options.
void AddMainShots(TShotList& shots);
// The PLU editor, its range dialog, the departments editor.
void AddTableEditorShots(TShotList& shots);
// The parameters editor's panels and the fiscalization wizard's pages.
void AddEditorShots(TShotList& shots);

}  // namespace orvx
