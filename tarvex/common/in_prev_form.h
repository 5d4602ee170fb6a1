// TInPrevForm: the results viewer. Shows a long text (a downloaded journal,
// a transfer log) that the user reads, prints on the default printer or saves
// as a text file.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QStatusBar;

namespace orvx {

class TInPrevForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInPrevForm(QWidget* parent = nullptr);

  QLabel* lblPopis = nullptr;
  QPushButton* ZavrietBtn = nullptr;
  QPushButton* VytlacitBtn = nullptr;
  QPushButton* UlozitBtn = nullptr;
  QPlainTextEdit* reLog = nullptr;
  QStatusBar* stbInPrev = nullptr;
  // Offered by the save dialog.
  QString DefRepPrevFileName = QStringLiteral("RepPrev.txt");

  // The printer of "Vytlačiť": the system's default printer, or null when
  // there is none. Tests print elsewhere.
  std::function<std::unique_ptr<QPrinter>()> PrinterFactory;

 public slots:
  // After a confirmation, prints the text as "Výsledky importu".
  void VytlacitBtnClick();
  // Asks for a file name and saves the lines as 8-bit text with CR LF.
  void UlozitBtnClick();
};

// Shows the viewer modally with `text`; a blank default file name keeps
// "RepPrev.txt".
void ShowResults(const QString& title, const QString& description, const QString& text,
                 const QString& defaultFileName);
// The lines, each followed by CR LF, as the text.
void ShowResults(const QString& title, const QString& description, const QStringList& lines,
                 const QString& defaultFileName);

}  // namespace orvx
