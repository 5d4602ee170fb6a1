/*
 * Builds the journal download dialog: a radio group for the mode, one for the document types, and
 * two range boxes, each with from and to fields over a button. The date button ends the dialog
 * with mrYes and the number button with mrNo, so the caller reads which range counts from the
 * ExecModal result. The accessors turn widget state into what the download takes: radio indexes
 * cast to enums, dates to year, month and day, and Z fields rounded to whole numbers.
 */
#include "tarvex/main/ej_form.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/msg_dlg.h"
#include "tarvex/common/radio_group.h"
#include "tarvex/editors/edit_num.h"

namespace orvx {
namespace {

// Minimum client size only: setFixedSize below keeps the larger of this and the layout's size hint
// in each direction.
constexpr int kClientWidth = 382;
constexpr int kClientHeight = 199;
// The Z fields take at most this many characters and no decimals (SetMaxDecim(0)).
constexpr int kZNumberDigits = 4;

QDateEdit* MakeDateField(const QString& name, QWidget* parent) {
  auto* field = new QDateEdit(QDate::currentDate(), parent);
  field->setObjectName(name);
  // The display format follows the user's locale short date format, not a fixed pattern.
  field->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  field->setCalendarPopup(true);
  return field;
}

TEditNum* MakeZField(const QString& name, QWidget* parent) {
  auto* field = new TEditNum(parent);
  field->setObjectName(name);
  field->SetMaxDecim(0);
  field->SetMaxLength(kZNumberDigits);
  field->SetAlignment(Qt::AlignRight);
  field->SetDisplayFormatChar(fchNumber);
  // Both Z fields start at 1 each time the form is built.
  field->SetValue(1);
  return field;
}

// "from [field] to [field]" over the button that downloads that range.
QGroupBox* RangeGroup(const QString& caption, const QString& fromLabel, QWidget* from, QWidget* to,
                      QPushButton* button, QWidget* parent) {
  auto* group = new QGroupBox(caption, parent);
  auto* grid = new QGridLayout(group);
  auto* fromText = new QLabel(fromLabel, group);
  // With a buddy set, the label's shortcut moves focus to its field.
  fromText->setBuddy(from);
  auto* toText = new QLabel(QStringLiteral("do"), group);
  toText->setBuddy(to);
  grid->addWidget(fromText, 0, 0);
  grid->addWidget(from, 0, 1);
  grid->addWidget(toText, 1, 0);
  grid->addWidget(to, 1, 1);
  // The button fills row 2 and spans both columns under the two fields.
  grid->addWidget(button, 2, 0, 1, 2);
  return group;
}

// Only year, month and day are set; the other TCivilTime fields keep their defaults.
TCivilTime CivilDate(const QDate& date) {
  TCivilTime t;
  t.year = date.year();
  t.month = date.month();
  t.day = date.day();
  return t;
}

}  // namespace

TEjForm::TEjForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EjForm"));
  setWindowTitle(QStringLiteral("Sťahovanie elektronického žurnálu"));

  rgrpMode = new TRadioGroup(
      QStringLiteral("Režimy"),
      {QStringLiteral("Tréningový"), QStringLiteral("Normálny"), QStringLiteral("Obidva")}, this);
  rgrpMode->setObjectName(QStringLiteral("rgrpMode"));
  // Mode() casts the item index straight to TJournalMode, so the item order must match the enum's
  // values.
  rgrpMode->SetItemIndex(static_cast<int>(TJournalMode::kNormal));
  rgrpReportType = new TRadioGroup(
      QStringLiteral("Typy dokladov"),
      {QStringLiteral("Všetky"), QStringLiteral("Fiskálne"), QStringLiteral("Nefiskálne")}, this);
  rgrpReportType->setObjectName(QStringLiteral("rgrpReportType"));
  rgrpReportType->SetItemIndex(static_cast<int>(TJournalDocuments::kAll));

  DateTimePicker1 = MakeDateField(QStringLiteral("DateTimePicker1"), this);
  DateTimePicker2 = MakeDateField(QStringLiteral("DateTimePicker2"), this);
  btnUploadByDate = new QPushButton(QStringLiteral("Dátumový rozsah"), this);
  btnUploadByDate->setObjectName(QStringLiteral("btnUploadByDate"));
  gboxByDate = RangeGroup(QStringLiteral("Podľa dátumu"), QStringLiteral("Dátum od"), DateTimePicker1,
                          DateTimePicker2, btnUploadByDate, this);
  gboxByDate->setObjectName(QStringLiteral("gboxByDate"));

  enumZfrom = MakeZField(QStringLiteral("enumZfrom"), this);
  enumZto = MakeZField(QStringLiteral("enumZto"), this);
  btnUploadByZCount = new QPushButton(QStringLiteral("Číselný rozsah"), this);
  btnUploadByZCount->setObjectName(QStringLiteral("btnUploadByZCount"));
  gboxByZCount = RangeGroup(QStringLiteral("Podľa Z uzávierok"), QStringLiteral("Číslo od"), enumZfrom,
                            enumZto, btnUploadByZCount, this);
  gboxByZCount->setObjectName(QStringLiteral("gboxByZCount"));

  // These codes are how AskJournalOptions tells the range: yes means by date, no means by number,
  // and any other way of closing gives neither.
  connect(btnUploadByDate, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnUploadByZCount, &QPushButton::clicked, this, [this] { done(mrNo); });

  auto* ranges = new QHBoxLayout;
  ranges->addWidget(gboxByDate);
  ranges->addWidget(gboxByZCount);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rgrpMode);
  layout->addWidget(rgrpReportType);
  layout->addLayout(ranges);
  // For example, a size hint of 300x250 gives a fixed size of 382x250.
  setFixedSize(sizeHint().expandedTo(QSize(kClientWidth, kClientHeight)));
}

void TEjForm::showEvent(QShowEvent* event) {
  // Both dates are reset at every show, whatever was picked before.
  const QDate today = QDate::currentDate();
  DateTimePicker1->setDate(today);
  DateTimePicker2->setDate(today);
  CenterForm(this, MainForm());
  QDialog::showEvent(event);
}

TJournalMode TEjForm::Mode() const {
  return static_cast<TJournalMode>(rgrpMode->ItemIndex());
}

TJournalDocuments TEjForm::Documents() const {
  return static_cast<TJournalDocuments>(rgrpReportType->ItemIndex());
}

TCivilTime TEjForm::DateFrom() const {
  return CivilDate(DateTimePicker1->date());
}
TCivilTime TEjForm::DateTo() const {
  return CivilDate(DateTimePicker2->date());
}

int TEjForm::ZFrom() const {
  // Rounds half away from zero, so 12.5 gives 13.
  return static_cast<int>(std::lround(enumZfrom->Value()));
}
int TEjForm::ZTo() const {
  return static_cast<int>(std::lround(enumZto->Value()));
}

}  // namespace orvx
