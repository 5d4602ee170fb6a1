/*
 * Serves the library's icon and product picture from its compiled-in Qt resources. Each accessor
 * first calls InitCommonResources, whose function-local static makes the registration run once per
 * process.
 */
#include "tarvex/common/program_resources.h"

#include <QPainter>
#include <QSvgRenderer>

// A static library's resources are registered by a call from code that is
// linked for certain.
static void InitTarvexCommonResources() { Q_INIT_RESOURCE(tarvex_common); }

namespace orvx {

void InitCommonResources() {
  // The comma operator runs the registration inside the static's initializer, which the language
  // runs once, even across threads.
  static const bool done = (InitTarvexCommonResources(), true);
  (void)done;
}

QIcon ProgramIcon() {
  InitCommonResources();
  return QIcon(QStringLiteral(":/icons/tarvex.svg"));
}

QPixmap ProductPicture(const QSize& size) {
  InitCommonResources();
  QSvgRenderer renderer(QStringLiteral(":/pictures/product.svg"));
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  // With an unreadable picture or an empty size, the transparent pixmap is returned unpainted.
  if (!renderer.isValid() || size.isEmpty()) return pixmap;
  // Scaled to fit and centred: a 200x100 picture in a 64x64 pixmap becomes 64x32 drawn at y = 16.
  const QSizeF picture = renderer.defaultSize().scaled(size, Qt::KeepAspectRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2),
                                   picture));
  return pixmap;
}

}  // namespace orvx
