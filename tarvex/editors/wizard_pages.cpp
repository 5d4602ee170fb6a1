/*
 * Builds and drives the three wizard pages that take the register into fiscal mode: setting its
 * clock, storing its identity numbers, then confirming the DKP and fiscalizing. Each page derives
 * from TWizard0Form, fills its Content() layout, and overrides SetPageActions along with the
 * handler of Next or Cancel. Every handler opens a TLinkSession on Program.ComPortNumber for its
 * own exchange and returns at once if the port cannot be opened. Page 2 keeps its summary texts in
 * Context() before page 3 opens, and page 3's print reads them back.
 */
#include "tarvex/editors/wizard_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/fiscal_procedures.h"
#include "tarvex/commands/fiscal_summary.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"

namespace orvx {
namespace {

// These serve only as QLineEdit maximum lengths: they cap what can be typed but check neither
// digits nor a minimum length.
constexpr int kIcoLength = 8;
constexpr int kDicLength = 10;
constexpr int kDkpLength = 16;

// Narrows the text through its UTF-16 form to a std::string, for the command functions that take C
// strings.
std::string ToAnsi(const QString& text) {
  return UnicodeToAnsi(text.toStdU16String());
}

QLineEdit* NewEdit(const QString& name, int maxLength) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

// A field's row: its label, the field, and the hint under it.
void AddField(QGridLayout* grid, int row, QLabel* label, QLineEdit* edit, const QString& hint) {
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(new QLabel(hint), row + 1, 1);
}

QString DkpHint() {
  return QStringLiteral("(16 miestne číslo)");
}

}  // namespace

// ---- page 1 ------------------------------------------------------------------

TWizard1Form::TWizard1Form(QWidget* parent)
    : TWizard0Form(QStringLiteral("Nastavenie dátumu a času"), parent) {
  setObjectName(QStringLiteral("Wizard1Form"));
  rbtn1 = new QRadioButton(QStringLiteral("Použiť aktuálne údaje z PC"));
  rbtn1->setObjectName(QStringLiteral("rbtn1"));
  rbtn1->setChecked(true);
  rbtn2 = new QRadioButton(QStringLiteral("Zadať údaje ručne"));
  rbtn2->setObjectName(QStringLiteral("rbtn2"));
  dtPicDate = new QDateEdit;
  dtPicDate->setObjectName(QStringLiteral("dtPicDate"));
  dtPicDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dtPicTime = new QTimeEdit;
  dtPicTime->setObjectName(QStringLiteral("dtPicTime"));
  dtPicTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  // Both buttons are routed to rbtn1Click, because toggling either one changes which is checked.
  // The direct call then sets the start state: rbtn1 is checked, so both pickers are disabled.
  for (QRadioButton* button : {rbtn1, rbtn2})
    connect(button, &QRadioButton::toggled, this, [this] { rbtn1Click(); });
  rbtn1Click();

  auto* pickers = new QHBoxLayout;
  pickers->addSpacing(24);
  pickers->addWidget(dtPicDate);
  pickers->addWidget(dtPicTime);
  pickers->addStretch();
  Content()->addWidget(rbtn1);
  Content()->addWidget(rbtn2);
  Content()->addLayout(pickers);
  Content()->addStretch();
}

// Refills the pickers with the current date and time each time the page is shown, so a manual
// entry starts from now rather than from when the page was built.
void TWizard1Form::showEvent(QShowEvent* event) {
  const QDateTime now = QDateTime::currentDateTime();
  dtPicDate->setDate(now.date());
  dtPicTime->setTime(now.time());
  TWizard0Form::showEvent(event);
}

void TWizard1Form::rbtn1Click() {
  dtPicDate->setEnabled(rbtn2->isChecked());
  dtPicTime->setEnabled(rbtn2->isChecked());
}

void TWizard1Form::SetPageActions() {
  acBack->setEnabled(false);
  acNext->setEnabled(true);
}

void TWizard1Form::acNextExecute() {
  // The port stays open until this method returns, which is after the next page has been opened.
  // If the port cannot be opened, nothing is sent and the page stays.
  TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  const QDateTime now = QDateTime::currentDateTime();
  // With rbtn1 the clock is read at the click, not when the page was shown, so the register gets
  // the PC time of that moment.
  const QDate date = rbtn1->isChecked() ? now.date() : dtPicDate->date();
  const QTime time = rbtn1->isChecked() ? now.time() : dtPicTime->time();
  // Both are fixed-width digits without separators: day 5 of month 3 gives 0503 followed by the
  // four-digit year, and 9:07:04 gives 090704.
  const std::string dateText = ToAnsi(date.toString(QStringLiteral("ddMMyyyy")));
  const std::string timeText = ToAnsi(time.toString(QStringLiteral("HHmmss")));
  const int32_t result = SetRegisterDateTime(Program.DeviceModel, dateText.c_str(), timeText.c_str());
  // Only a 0 result moves on. The result goes to ReportDeviceFailure either way, so a failure
  // leaves the user on this page.
  if (result == 0) OpenNextPage<TWizard2Form>();
  ReportDeviceFailure(result);
}

// ---- page 2 ------------------------------------------------------------------

TWizard2Form::TWizard2Form(QWidget* parent)
    : TWizard0Form(QStringLiteral("Nastavenie IČO, DIČ, IČ DPH, DKP"), parent) {
  setObjectName(QStringLiteral("Wizard2Form"));
  edtIco = NewEdit(QStringLiteral("edtIco"), kIcoLength);
  cboxPlatca = new QCheckBox(QStringLiteral("Platca DPH"));
  cboxPlatca->setObjectName(QStringLiteral("cboxPlatca"));
  cboxPlatca->setChecked(true);
  lblDic = new QLabel;
  lblDic->setObjectName(QStringLiteral("lblDic"));
  edtDic = NewEdit(QStringLiteral("edtDic"), kDicLength);
  edtDkp = NewEdit(QStringLiteral("edtDkp"), kDkpLength);
  connect(cboxPlatca, &QCheckBox::toggled, this, [this] { cboxPlatcaClick(); });
  // Sets the label for the initial checked state, which gives "IČ DPH".
  cboxPlatcaClick();

  auto* grid = new QGridLayout;
  // Each field takes two grid rows, its own and the hint's, so the rows run 0, then 2 for the
  // checkbox, then 3 and 5.
  AddField(grid, 0, new QLabel(QStringLiteral("IČO")), edtIco, QStringLiteral("(8 miestne číslo)"));
  grid->addWidget(cboxPlatca, 2, 1);
  AddField(grid, 3, lblDic, edtDic,
           QStringLiteral("(10 miestne číslo v prípade IČ DPH bez úvodných znakov 'SK')"));
  AddField(grid, 5, new QLabel(QStringLiteral("DKP")), edtDkp, DkpHint());
  grid->setColumnStretch(1, 1);
  Content()->addLayout(grid);
  Content()->addStretch();
}

void TWizard2Form::cboxPlatcaClick() {
  lblDic->setText(cboxPlatca->isChecked() ? QStringLiteral("IČ DPH") : QStringLiteral("DIČ"));
}

void TWizard2Form::SetPageActions() {
  acBack->setEnabled(true);
  acNext->setEnabled(true);
}

void TWizard2Form::acNextExecute() {
  TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  TFiscalIdentity identity;
  // The fields are copied as typed, with no check on this side.
  identity.ico = edtIco->text().toStdU16String();
  identity.vat_payer = cboxPlatca->isChecked();
  identity.dic = edtDic->text().toStdU16String();
  identity.dkp = edtDkp->text().toStdU16String();
  const int32_t result = StoreFiscalIdentity(identity);
  if (result == 0) {
    // The summary texts go into the shared Context() only after a successful store, for page 3 to
    // print alongside the fiscal data.
    Context().Summary = SummaryTexts(identity);
    OpenNextPage<TWizard3Form>();
  }
  ReportDeviceFailure(result);
}

// ---- page 3 ------------------------------------------------------------------

TWizard3Form::TWizard3Form(QWidget* parent)
    : TWizard0Form(QStringLiteral("Potvrdenie DKP a fiskalizácia"), parent) {
  setObjectName(QStringLiteral("Wizard3Form"));
  edtDkp = NewEdit(QStringLiteral("edtDkp"), kDkpLength);
  btnPrintfiskaldat = new QPushButton(QStringLiteral("Tlač sumarizácie fiskálnych dát"));
  btnPrintfiskaldat->setObjectName(QStringLiteral("btnPrintfiskaldat"));
  // Enter presses the print button on this page instead of Next.
  btnNext->setDefault(false);
  btnPrintfiskaldat->setDefault(true);
  // Cancel is relabeled, and its handler btnCancelClick carries out the fiscalization.
  btnCancel->setText(QStringLiteral("Dokončiť"));
  connect(btnPrintfiskaldat, &QPushButton::clicked, this,
          [this] { RunUserAction([this] { btnPrintfiskaldatClick(); }); });

  auto* grid = new QGridLayout;
  AddField(grid, 0, new QLabel(QStringLiteral("DKP")), edtDkp, DkpHint());
  grid->addWidget(btnPrintfiskaldat, 2, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  Content()->addLayout(grid);
  Content()->addStretch();
}

void TWizard3Form::SetPageActions() {
  acBack->setEnabled(true);
  // Next stays disabled because this is the last page; the wizard ends through "Dokončiť".
  acNext->setEnabled(false);
}

void TWizard3Form::btnCancelClick() {
  {
    TLinkSession link(Program.ComPortNumber);
    if (link.Result() != 0) return;
    // Only this page's edtDkp is sent; the value typed on page 2 is not read here.
    const std::string dkp = ToAnsi(edtDkp->text());
    const int32_t result = Fiscalize(Program.DeviceModel, dkp.c_str());
    if (result == 0) {
      // The flag and the optional OnFiscalised callback change only on success.
      Program.IsFiscalised = true;
      if (Context().OnFiscalised) Context().OnFiscalised();
    }
    ReportDeviceFailure(result);
  }
  done(kResultCancel);
}

void TWizard3Form::btnPrintfiskaldatClick() {
  TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  TFiscalData data;
  int32_t result = ReadFiscalData(data, ReportDeviceFailure);
  if (result == 0) {
    // The first character of the current locale's decimal point is handed to the summary lines for
    // formatting their numbers.
    const char16_t separator = QLocale().decimalPoint().at(0).unicode();
    // The print's result replaces the read's, so the single ReportDeviceFailure call below covers
    // whichever step failed.
    result = PrintLines(FiscalSummaryLines(data, Context().Summary, separator));
  }
  ReportDeviceFailure(result);
}

}  // namespace orvx
