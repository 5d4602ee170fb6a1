// Writes PNG pictures of the desktop program's windows, for review of texts
// and layouts without a display:
//
//   QT_QPA_PLATFORM=offscreen tarvex_screenshots --out DIR [--only NAME] [--check]
//
// Each picture gets a plain title bar with the window's caption, since the
// offscreen platform draws no window frames. --check fails when a picture
// comes out empty.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <set>

#include "shots.h"
#include "tarvex/common/program_resources.h"
#include "tarvex/main/program_start.h"
#include "tests/support/scripted_dialogs.h"

namespace {

QImage Framed(QWidget& window) {
  const QImage client = window.grab().toImage();
  QFont font = QApplication::font();
  font.setBold(true);
  const int titleHeight = QFontMetrics(font).height() + 10;
  QImage image(client.width() + 2, client.height() + titleHeight + 1, QImage::Format_ARGB32);
  image.fill(QColor(0x4a, 0x5a, 0x70));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QIcon icon = window.windowIcon();
  int textLeft = 8;
  if (!icon.isNull()) {
    const int side = titleHeight - 8;
    painter.drawPixmap(6, 4, icon.pixmap(side, side));
    textLeft = side + 12;
  }
  painter.setPen(Qt::white);
  painter.setFont(font);
  painter.drawText(QRect(textLeft, 0, image.width() - textLeft - 8, titleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   window.windowTitle());
  painter.drawImage(1, titleHeight, client);
  return image;
}

// A picture that is one colour throughout shows nothing.
bool LooksEmpty(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 8) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tarvex"));
  QApplication::setWindowIcon(orvx::ProgramIcon());
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  {
    // The program's own start-up: its Qt texts and the passwords the status
    // bar shows. An error box it would show goes to stderr.
    orvx::TScriptedDialogs dialogs;
    orvx::TDialogsOverride use(dialogs);
    if (!orvx::StartProgram({})) {
      std::fprintf(stderr, "%s\n", qPrintable(dialogs.Describe().join(QStringLiteral("\n"))));
      return 2;
    }
  }

  QString out = QStringLiteral("screenshots");
  QString only;
  bool check = false;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == u"--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == u"--only" && i + 1 < args.size()) {
      only = args[++i];
    } else if (args[i] == u"--check") {
      check = true;
    } else {
      std::fprintf(stderr, "usage: tarvex_screenshots [--out DIR] [--only NAME] [--check]\n");
      return 2;
    }
  }
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
    return 1;
  }

  orvx::TShotList shots;
  orvx::AddCommonShots(shots);
  orvx::AddMainShots(shots);
  orvx::AddTableEditorShots(shots);
  orvx::AddEditorShots(shots);
  int failures = 0;
  int written = 0;
  for (const auto& shot : shots) {
    if (!only.isEmpty() && shot.Name != only) continue;
    std::unique_ptr<QWidget> window = shot.Make();
    window->show();
    QApplication::processEvents();
    if (shot.Prepare) shot.Prepare(*window);
    QApplication::processEvents();
    const QImage image = Framed(*window);
    const QString file = QDir(out).filePath(shot.Name + QStringLiteral(".png"));
    if (!image.save(file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      ++failures;
    } else if (check && LooksEmpty(image)) {
      std::fprintf(stderr, "%s shows nothing\n", qPrintable(file));
      ++failures;
    } else {
      std::printf("%s\n", qPrintable(file));
      ++written;
    }
    window->hide();
  }
  if (written == 0 && failures == 0) {
    std::fprintf(stderr, "no shot named %s\n", qPrintable(only));
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
