/*
 * Builds the results viewer and runs it modally for ShowResults. The form shows a description
 * label, a read-only, unwrapped, fixed-pitch text area, a column of three buttons and a status
 * bar. Zavrieť rejects the dialog; the other two buttons call the print and save slots.
 * ShowResults fills a new form, centres it, runs it through Dialogs().ExecModal and releases it on
 * every way out through TReleaseFormGuard. Printing goes through PrinterFactory, which by default
 * asks for the system's default printer.
 */
#include "tarvex/common/in_prev_form.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/text_file.h"
#include "tarvex/data/text_helpers.h"
#include "tarvex/common/ui_helpers.h"

namespace orvx {

namespace {
// Null when the system has no default printer; VytlacitBtnClick turns that into an error box
// instead of printing.
std::unique_ptr<QPrinter> DefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}
}  // namespace

TInPrevForm::TInPrevForm(QWidget* parent) : QDialog(parent), PrinterFactory(DefaultPrinter) {
  setObjectName(QStringLiteral("InPrevForm"));
  setWindowTitle(QStringLiteral("Prevod dát - výsledky"));
  setMinimumSize(400, 300);

  lblPopis = new QLabel(QStringLiteral("Prečítajte si výsledky prevodu. "), this);
  lblPopis->setObjectName(QStringLiteral("lblPopis"));
  lblPopis->setTextFormat(Qt::PlainText);
  lblPopis->setWordWrap(true);
  lblPopis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblPopis->setMinimumSize(417, 81);

  ZavrietBtn = new QPushButton(QStringLiteral("Zavrieť"), this);
  ZavrietBtn->setObjectName(QStringLiteral("ZavrietBtn"));
  VytlacitBtn = new QPushButton(QStringLiteral("Vytlačiť"), this);
  VytlacitBtn->setObjectName(QStringLiteral("VytlacitBtn"));
  UlozitBtn = new QPushButton(QStringLiteral("Uložiť ..."), this);
  UlozitBtn->setObjectName(QStringLiteral("UlozitBtn"));
  // With autoDefault off, none of the buttons becomes the default by taking focus, so Enter does
  // not close, print or save.
  for (QPushButton* b : {ZavrietBtn, VytlacitBtn, UlozitBtn}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(100);
  }
  connect(ZavrietBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(VytlacitBtn, &QPushButton::clicked, this, &TInPrevForm::VytlacitBtnClick);
  connect(UlozitBtn, &QPushButton::clicked, this, &TInPrevForm::UlozitBtnClick);

  reLog = new QPlainTextEdit(this);
  reLog->setObjectName(QStringLiteral("reLog"));
  reLog->setReadOnly(true);
  // Without wrapping, each log line stays on one row; the horizontal bar appears when a line is
  // wider than the view.
  reLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  reLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  reLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  reLog->setFont(FixedPitchFont(8));
  reLog->setMinimumHeight(150);

  stbInPrev = new QStatusBar(this);
  stbInPrev->setObjectName(QStringLiteral("stbInPrev"));
  stbInPrev->setSizeGripEnabled(true);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ZavrietBtn);
  buttons->addWidget(VytlacitBtn);
  buttons->addWidget(UlozitBtn);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->setContentsMargins(8, 8, 8, 8);
  top->addWidget(lblPopis, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  // The outer layout has no margins or spacing, so the text area and status bar reach the window
  // edges; only the top row has an 8-pixel margin.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(reLog, 1);
  layout->addWidget(stbInPrev);
  resize(632, 433);
}

void TInPrevForm::VytlacitBtnClick() {
  if (!Dialogs().Confirm(QStringLiteral("Vytlačiť obsah okna ?"))) return;
  // A null factory is treated like a missing printer.
  std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
  if (!printer) {
    Dialogs().ShowError(QStringLiteral("Nie je nastavená predvolená tlačiareň."));
    return;
  }
  printer->setDocName(QStringLiteral("Výsledky importu"));
  reLog->print(printer.get());
  // print returns nothing, so failure is read from the printer state afterwards.
  if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted) {
    Dialogs().ShowError(QStringLiteral("Tlač sa nepodarila."));
  }
}

void TInPrevForm::UlozitBtnClick() {
  // A blank name from the save dialog means cancelled, and nothing is written.
  const QString name = AskSaveTextFileName(DefRepPrevFileName);
  if (IsBlankText(name.toStdU16String())) return;
  // A std::exception from saving is shown as the standard report here, so it does not leave the
  // slot.
  try {
    SaveAnsiTextFile(name.toStdU16String(), SplitLines(reLog->toPlainText().toStdU16String()));
  } catch (const std::exception& error) {
    Dialogs().ShowException(error);
  }
}

void ShowResults(const QString& title, const QString& description, const QString& text,
                 const QString& defaultFileName) {
  // A local variable, so each call builds a new form. The guard hides it and schedules its
  // deletion when the function returns or throws.
  QPointer<TInPrevForm> form;
  CreateFormOnce(form);
  TReleaseFormGuard release(form);
  form->setWindowTitle(title);
  form->lblPopis->setText(DisplayLineBreaks(description));
  form->reLog->setPlainText(DisplayLineBreaks(text));
  // A blank default name keeps the form's own RepPrev.txt.
  if (!IsBlankText(defaultFileName.toStdU16String())) form->DefRepPrevFileName = defaultFileName;
  CenterForm(form);
  Dialogs().ExecModal(*form);
}

void ShowResults(const QString& title, const QString& description, const QStringList& lines,
                 const QString& defaultFileName) {
  QString text;
  // Each line gets CR LF, the last one included: {"a", "b"} becomes "a\r\nb\r\n".
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  ShowResults(title, description, text, defaultFileName);
}

}  // namespace orvx
