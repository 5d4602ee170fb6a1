/*
 * Holds standalone helpers used by the window code. They cover fonts and metrics that dialog
 * layouts are measured with, dates taken from the program file's modification time, path and
 * file-filter conversions, a one-time install of Qt's Slovak translations, and line-break
 * normalisation. Only InstallSlovakQtTranslations keeps state, in a function-local pointer that
 * marks a successful install.
 */
#include "tarvex/common/ui_helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cmath>

namespace orvx {

QFont FixedPitchFont(qreal pointSize) {
  QFont font;
  // A named font is preferred; otherwise the system fixed font, and if that is not fixed-pitch
  // either, a list of monospace families for Qt to try in order.
  if (QFontDatabase::hasFamily(QStringLiteral("Courier New"))) {
    font = QFont(QStringLiteral("Courier New"));
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
      font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    }
  }
  // The style hint and fixed pitch steer Qt's fallback when none of the families exists.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(pointSize > 0 ? pointSize : QApplication::font().pointSizeF());
  return font;
}

int MulDiv(int a, int b, int c) {
  // A zero divisor returns -1 instead of dividing; otherwise the product is taken in double so it
  // cannot overflow int, and lround rounds halves away from zero: MulDiv(10, 7, 4) = 17.5 gives
  // 18.
  if (c == 0) return -1;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

QSize AverageCharSize(const QFontMetrics& metrics) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Integer division truncates: 52 letters totalling 370 pixels give 7.
  return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

namespace {
QDateTime ModificationTime(const QString& file) {
  const QFileInfo info(file);
  return info.exists() ? info.lastModified() : QDateTime();
}
}  // namespace

QString ProgramBuildDate(const QString& programFile) {
  const QDateTime time = ModificationTime(programFile);
  // Day first with 24-hour time; an absent or unreadable file gives the unknown marker.
  return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy, hh:mm")) : QStringLiteral("neznámy");
}

QString ProgramBuildDate() { return ProgramBuildDate(QCoreApplication::applicationFilePath()); }

int ProgramYear(const QString& programFile) {
  const QDateTime time = ModificationTime(programFile);
  return time.isValid() ? time.date().year() : 2011;
}

int ProgramYear() { return ProgramYear(QCoreApplication::applicationFilePath()); }

QString SpecialFolderPath(QStandardPaths::StandardLocation folder) {
  // Trimmed, converted to native separators and given a trailing separator so a file name can be
  // appended directly; an unresolved folder stays empty.
  QString path = QStandardPaths::writableLocation(folder).trimmed();
  if (path.isEmpty()) return path;
  path = QDir::toNativeSeparators(path);
  if (!path.endsWith(QDir::separator())) path += QDir::separator();
  return path;
}

QStringList FileFilterToNameFilters(const QString& filter) {
  // Read two parts at a time, so a trailing description without patterns is dropped:
  // "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)", and a description already holding "(*.txt
  // *.csv)" is kept as it is.
  const QStringList parts = filter.split(u'|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(u';', u' ');
    if (description.isEmpty()) description = patterns;
    if (!description.contains(u'(' + patterns + u')')) description += QStringLiteral(" (%1)").arg(patterns);
    result << description;
  }
  return result;
}

bool InstallSlovakQtTranslations() {
  // Set only after a successful load and install; a failed candidate is deleted and the next call
  // tries again.
  static QTranslator* translator = nullptr;
  if (translator != nullptr) return true;
  // Parented to the application object, which owns it from then on.
  auto* candidate = new QTranslator(QCoreApplication::instance());
  if (!candidate->load(QStringLiteral("qtbase_sk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(candidate)) {
    delete candidate;
    return false;
  }
  translator = candidate;
  return true;
}

QString DisplayLineBreaks(QString text) {
  // "\r\n" is replaced first so that such a line end becomes one "\n" rather than two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace orvx
