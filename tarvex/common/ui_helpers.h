// Helpers of the window code: character metrics for layouts measured in
// dialog units, the program file's date, special folders, file filters.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace orvx {

// "Courier New" where the system has it, else the system's fixed-pitch font,
// at `pointSize` (the application font's size when 0 or less).
QFont FixedPitchFont(qreal pointSize = 0);

// a * b / c rounded to the nearest integer, as dialog layouts compute.
int MulDiv(int a, int b, int c);

// Width: the pixel width of "A".."Z" and "a".."z" divided by 52; height:
// their pixel height.
QSize AverageCharSize(const QFontMetrics& metrics);

// Modification time of the program file, "dd.mm.yyyy, hh:mm"; "neznámy" when
// it cannot be read.
QString ProgramBuildDate();
QString ProgramBuildDate(const QString& programFile);
// Year of that modification time; 2011 when it cannot be read.
int ProgramYear();
int ProgramYear(const QString& programFile);

// The folder with a trailing separator; empty when it cannot be resolved.
QString SpecialFolderPath(QStandardPaths::StandardLocation folder);

// A filter written "description|pattern|description|pattern", patterns
// separated by ";", as a list of Qt name filters "description (patterns)".
QStringList FileFilterToNameFilters(const QString& filter);

// Installs Qt's own Slovak texts (file dialogs, edit menus) when the system
// has them; false when it does not (Qt then speaks English).
bool InstallSlovakQtTranslations();

// "\r\n" and lone "\r" become "\n" for display.
QString DisplayLineBreaks(QString text);

}  // namespace orvx
