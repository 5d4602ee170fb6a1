// The program's pictures: its icon, the product picture of the main window
// and the clips of the busy windows, all drawn as SVG in the resources.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace orvx {

// Makes the resources of this library available (safe to call repeatedly).
void InitCommonResources();

QIcon ProgramIcon();
// The product picture scaled to fit `size`, keeping its proportions, on a
// transparent background.
QPixmap ProductPicture(const QSize& size);

}  // namespace orvx
