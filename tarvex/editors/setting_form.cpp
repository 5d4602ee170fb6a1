/*
 * Builds the parameters dialog in code: a gray side bar of checkable actions, a stacked widget of
 * nine panels and a row with the load and send buttons. FPanel, set only through ShowPanel,
 * chooses both the page shown and the case that Receive or Send runs. The two step tables give
 * each panel's progress length and whether receiving is offered at all. Both buttons lead to
 * RunExchange, which opens the link, runs the sequence under a progress window and reports a
 * nonzero result. Field values are turned into the register's units here: percentages into
 * hundredths, rates rounded to integers, text into UTF-16.
 */
#include "tarvex/editors/setting_form.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/info_form.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/rounding.h"
#include "tarvex/editors/edit_num.h"
#include "tarvex/link/link.h"

namespace orvx {
namespace {

constexpr int kClientWidth = 512;
constexpr int kClientHeight = 291;
constexpr int kSideBarWidth = 139;
constexpr int kButtonPanelHeight = 41;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Both button lefts are measured from the window's left edge; BuildButtonPanel subtracts the side
// bar width, e.g. 341 - 139 = 202 inside the button panel.
constexpr int kLoadButtonLeft = 341;
constexpr int kSaveButtonLeft = 428;
constexpr int kBarcodeTypes = 37;  // 0..36
// Upper bound of the print density spin box, which starts at 1.
constexpr int kMaxDensity = 9;
// Upper bound of each department's tax index spin box, so an index is 1..5.
constexpr int kMaxTaxIndex = 5;
constexpr int kPercentLength = 5;  // up to 99,99
constexpr int kRateLength = 6;

// Progress steps of "Prijať" and "Odoslať" by panel; 0 where the button is
// not offered.
constexpr int kReceiveSteps[kSettingPanels] = {4, 7, 0, 7, 7, 0, 10, 7, 8};
// Every panel has a nonzero send count, so "Odoslať" is never disabled by ShowPanel.
constexpr int kSendSteps[kSettingPanels] = {2, 2, 11, 9, 5, 2, 2, 2, 9};

// Side bar items in their order on the bar: item name, panel, caption.
struct TBarItem {
  const char* name;
  int panel;
  const char* caption;
};
// The bar order differs from the panel numbers, and items are stored by panel number:
// "HeadFooterSetting", third on the bar, goes to Actions[8] and shows panel 9.
constexpr TBarItem kBarItems[] = {
    {"DiscountIncrease", 1, "Zľava a prirážka"},
    {"SystemFlags", 2, "Systémové parametre"},
    {"HeadFooterSetting", 9, "Hlavička a päta"},
    {"BarcodeType", 3, "Typ čiarového kódu"},
    {"CurrencySettings", 4, "Cudzie meny"},
    {"ClerkPassword", 5, "Heslá pokladníkov"},
    {"VatSetting", 8, "Daňové sadzby"},
    {"Department", 7, "Oddelenia"},
    {"OtherSettings", 6, "Ostatné"},
};

// Index 1 is replaced by a positive caption for the ORV model in FormShow; only the text changes,
// and the checkbox state is still sent and received as it is.
const char* const kFlagCaptions[kSystemFlags] = {
    "Netlačiť MEDZISÚČET", "Nesignalizovať stratu napájania", "Vynechať nulovú položku na uzávierke",
    "Povinné stlačenie Medzisúčtu pri ukončení predaja", "Použitie cudzej meny"};

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}
// Callers pass i + 1, so names count from 1, e.g. Numbered("edtMena", 3) gives "edtMena3".
QString Numbered(const char* name, size_t n) {
  return Text(name) + QString::number(n);
}

QLineEdit* NewEdit(QWidget* parent, const QString& name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

// Keys outside `allowed` are dropped silently; editing keys pass.
void AcceptOnly(QLineEdit* edit, const QString& allowed) {
  // `allowed` is put inside a regular expression character class, e.g. "0-4" gives "[0-4]*"; the
  // star lets the field be emptied.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]*").arg(allowed)), edit));
}

TEditNum* NewEditNum(QWidget* parent, const QString& name, int decimals, int maxLength,
                     Qt::Alignment alignment) {
  auto* edit = new TEditNum(parent);
  edit->setObjectName(name);
  edit->SetMaxDecim(decimals);
  edit->SetMaxLength(maxLength);
  edit->SetAlignment(alignment);
  return edit;
}

QSpinBox* NewSpin(QWidget* parent, const QString& name, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // The range starts at 1, so the spin box never shows 0.
  spin->setRange(1, maximum);
  spin->setValue(1);
  return spin;
}

// A panel: one group box with `caption` filling it, laid out by `layout`.
QWidget* NewPanel(int n, const QString& caption, QLayout* layout) {
  // Made without a parent; the stacked widget takes it when it is added.
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("Panel%1").arg(n));
  auto* group = new QGroupBox(caption, panel);
  group->setLayout(layout);
  auto* outer = new QVBoxLayout(panel);
  outer->addWidget(group);
  return panel;
}

// A field's value in hundredths, as the register takes percentages.
int32_t Hundredths(const TEditNum* field) {
  return static_cast<int32_t>(RoundToUnits(2, field->Value()));
}

std::u16string U(const QLineEdit* edit) {
  return edit->text().toStdU16String();
}
QString Q(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

}  // namespace

// ShowPanel is not called during construction because it uses the buttons and actions; the first
// panel is chosen in FormShow on each show.
TSettingForm::TSettingForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SettingForm"));
  setWindowTitle(QStringLiteral("Parametre"));
  setFixedSize(kClientWidth, kClientHeight);

  FPanels = new QStackedWidget;
  QWidget* panels[kSettingPanels] = {BuildLimitsPanel(),     BuildFlagsPanel(), BuildBarcodePanel(),
                                     BuildCurrencyPanel(),   BuildClerkPanel(), BuildOtherPanel(),
                                     BuildDepartmentPanel(), BuildVatPanel(),   BuildHeaderFooterPanel()};
  // Panels[i], page i of the stack and Actions[i] all stand for panel i + 1.
  for (int i = 0; i < kSettingPanels; ++i) {
    Panels[i] = panels[i];
    FPanels->addWidget(panels[i]);
  }

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addWidget(FPanels, 1);
  right->addWidget(BuildButtonPanel());
  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(BuildSideBar());
  main->addLayout(right, 1);
}

QWidget* TSettingForm::BuildSideBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("SideBar"));
  bar->setFixedWidth(kSideBarWidth);
  bar->setAutoFillBackground(true);
  // The gray background needs both the palette colour and autoFillBackground.
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, Qt::gray);
  bar->setPalette(palette);
  // Flat items a little smaller than the window's text, so that the longest
  // caption fits; the panel shown stays marked.
  QFont itemFont = bar->font();
  // A factor of 0.9 on the inherited size, e.g. 9 points become 8.1.
  itemFont.setPointSizeF(itemFont.pointSizeF() * 0.9);
  // A QActionGroup is exclusive by default, so checking one panel's action unchecks the others.
  auto* group = new QActionGroup(this);
  auto* layout = new QVBoxLayout(bar);
  layout->setContentsMargins(4, 6, 4, 6);
  layout->setSpacing(2);
  auto* title = new QLabel(QStringLiteral("Parametre"), bar);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  for (const TBarItem& item : kBarItems) {
    auto* action = new QAction(Text(item.caption), this);
    action->setObjectName(QStringLiteral("Action%1").arg(item.panel));
    action->setCheckable(true);
    group->addAction(action);
    const int panel = item.panel;
    // The panel number is captured by value, since `item` is a loop variable.
    connect(action, &QAction::triggered, this, [this, panel] { ShowPanel(panel); });
    Actions[panel - 1] = action;
    auto* button = new QToolButton(bar);
    button->setObjectName(Text(item.name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFont(itemFont);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(button);
  }
  layout->addStretch();
  return bar;
}

QWidget* TSettingForm::BuildButtonPanel() {
  auto* panel = new QWidget;
  panel->setFixedHeight(kButtonPanelHeight);
  btnLoad = new QPushButton(QStringLiteral("Prijať"), panel);
  btnLoad->setObjectName(QStringLiteral("btnLoad"));
  btnSave = new QPushButton(QStringLiteral("Odoslať"), panel);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  // Centres the buttons vertically: (41 - 25) / 2 = 8.
  const int top = (kButtonPanelHeight - kButtonHeight) / 2;
  btnLoad->setGeometry(kLoadButtonLeft - kSideBarWidth, top, kButtonWidth, kButtonHeight);
  btnSave->setGeometry(kSaveButtonLeft - kSideBarWidth, top, kButtonWidth, kButtonHeight);
  // Without this, Enter in a field of the dialog could press a button and start a transfer.
  btnLoad->setAutoDefault(false);
  btnSave->setAutoDefault(false);
  connect(btnLoad, &QPushButton::clicked, this, [this] { RunUserAction([this] { btnLoadClick(); }); });
  connect(btnSave, &QPushButton::clicked, this, [this] { RunUserAction([this] { btnSaveClick(); }); });
  return panel;
}

QWidget* TSettingForm::BuildLimitsPanel() {
  auto* grid = new QGridLayout;
  // Two decimals in at most five characters, e.g. 99,99.
  edDiscount = NewEditNum(this, QStringLiteral("edDiscount"), 2, kPercentLength, Qt::AlignRight);
  enIncrease = NewEditNum(this, QStringLiteral("enIncrease"), 2, kPercentLength, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("- % (zľava)")), 0, 0);
  grid->addWidget(edDiscount, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("+ % (prirážka)")), 1, 0);
  grid->addWidget(enIncrease, 1, 1);
  grid->setRowStretch(2, 1);
  return NewPanel(1, QStringLiteral("Zľava a prirážka"), grid);
}

QWidget* TSettingForm::BuildFlagsPanel() {
  auto* column = new QVBoxLayout;
  for (size_t i = 0; i < chbPar.size(); ++i) {
    chbPar[i] = new QCheckBox(Text(kFlagCaptions[i]));
    chbPar[i]->setObjectName(Numbered("chbPar", i + 1));
    column->addWidget(chbPar[i]);
  }
  column->addStretch();
  return NewPanel(2, QStringLiteral("Systémové parametre"), column);
}

QWidget* TSettingForm::BuildBarcodePanel() {
  auto* grid = new QGridLayout;
  // Boxes fill the first column pair top to bottom and then the second; with 10 boxes rows is 5,
  // and box index 7 lands in row 2, label column 2 and box column 3.
  const size_t rows = cb.size() / 2;
  for (size_t i = 0; i < cb.size(); ++i) {
    // Object names and labels carry the prefix number, not the index.
    const int prefix = kFirstBarcodePrefix + static_cast<int>(i);
    cb[i] = new QComboBox;
    cb[i]->setObjectName(QStringLiteral("cb%1").arg(prefix));
    // Items are the numbers 0..36 in order, so an item's index is also its barcode type sent by
    // Send.
    for (int type = 0; type < kBarcodeTypes; ++type) cb[i]->addItem(QString::number(type));
    cb[i]->setCurrentIndex(0);
    const int row = static_cast<int>(i % rows), column = static_cast<int>(i / rows) * 2;
    grid->addWidget(new QLabel(QString::number(prefix)), row, column);
    grid->addWidget(cb[i], row, column + 1);
  }
  return NewPanel(3, QStringLiteral("Typ čiarového kódu"), grid);
}

QWidget* TSettingForm::BuildCurrencyPanel() {
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Názov")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Kurz")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Des.miesta")), 0, 3);
  for (size_t i = 0; i < kCurrencies; ++i) {
    const int row = static_cast<int>(i) + 1;
    edtMena[i] = NewEdit(this, Numbered("edtMena", i + 1), 3);
    // No decimals: the rate is entered as a whole number, and Send rounds it with lround.
    edtnKurz[i] = NewEditNum(this, Numbered("edtnKurz", i + 1), 0, kRateLength, Qt::AlignLeft);
    edtDesm[i] = NewEdit(this, Numbered("edtDesm", i + 1), 1);
    edtDesm[i]->setText(QStringLiteral("0"));
    // With the one-character limit this allows a single digit from 0 to 4, or an empty field.
    AcceptOnly(edtDesm[i], QStringLiteral("0-4"));  // edtDesm1KeyPress
    cbPrintDesm[i] = new QCheckBox(QStringLiteral("Tlačiť desatiny"));
    cbPrintDesm[i]->setObjectName(Numbered("cbPrintDesm", i + 1));
    grid->addWidget(new QLabel(QString::number(row)), row, 0);
    grid->addWidget(edtMena[i], row, 1);
    grid->addWidget(edtnKurz[i], row, 2);
    grid->addWidget(edtDesm[i], row, 3);
    grid->addWidget(cbPrintDesm[i], row, 4);
  }
  return NewPanel(4, QStringLiteral("Cudzie meny"), grid);
}

QWidget* TSettingForm::BuildClerkPanel() {
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Meno")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Heslo")), 0, 2);
  for (size_t i = 0; i < kClerks; ++i) {
    const int row = static_cast<int>(i) + 1;
    edtMeno[i] = NewEdit(this, Numbered("edtMeno", i + 1), static_cast<int>(kClerkNameWidth));
    // The owner sets the passwords, so they are shown as typed.
    edtHeslo[i] = NewEdit(this, Numbered("edtHeslo", i + 1), static_cast<int>(kClerkPasswordWidth));
    // Passwords take digits only, up to kClerkPasswordWidth of them.
    AcceptOnly(edtHeslo[i], QStringLiteral("0-9"));  // edtHeslo1KeyPress
    grid->addWidget(new QLabel(QString::number(row)), row, 0);
    grid->addWidget(edtMeno[i], row, 1);
    grid->addWidget(edtHeslo[i], row, 2);
  }
  // The stretch row after the last clerk keeps the rows at the top of the group.
  grid->setRowStretch(static_cast<int>(kClerks) + 1, 1);
  return NewPanel(5, QStringLiteral("Heslá pokladníkov"), grid);
}

QWidget* TSettingForm::BuildOtherPanel() {
  auto* grid = new QGridLayout;
  spinedtDensity = NewSpin(this, QStringLiteral("spinedtDensity"), kMaxDensity);
  grid->addWidget(new QLabel(QStringLiteral("Sýtosť tlače")), 0, 0);
  grid->addWidget(spinedtDensity, 0, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(2, 1);
  return NewPanel(6, QStringLiteral("Ostatné"), grid);
}

QWidget* TSettingForm::BuildDepartmentPanel() {
  auto* grid = new QGridLayout;
  const size_t rows = spinedtOdd.size() / 2;
  for (size_t i = 0; i < spinedtOdd.size(); ++i) {
    spinedtOdd[i] = NewSpin(this, Numbered("spinedtOdd", i + 1), kMaxTaxIndex);
    // Rows start at 1 because row 0 holds the two "Index dane" headings above the spin columns 1
    // and 3.
    const int row = static_cast<int>(i % rows) + 1, column = static_cast<int>(i / rows) * 2;
    grid->addWidget(new QLabel(QStringLiteral("%1.").arg(i + 1)), row, column);
    grid->addWidget(spinedtOdd[i], row, column + 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("Index dane")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Index dane")), 0, 3);
  grid->setRowStretch(static_cast<int>(rows) + 1, 1);
  return NewPanel(7, QStringLiteral("Oddelenia"), grid);
}

QWidget* TSettingForm::BuildVatPanel() {
  auto* grid = new QGridLayout;
  for (size_t i = 0; i < enumVat.size(); ++i) {
    const int row = static_cast<int>(i);
    enumVat[i] = NewEditNum(this, Numbered("enumVat", i + 1), 2, kPercentLength, Qt::AlignLeft);
    grid->addWidget(new QLabel(QString::number(i + 1)), row, 0);
    grid->addWidget(enumVat[i], row, 1);
    grid->addWidget(new QLabel(QStringLiteral("%")), row, 2);
  }
  // The stretch row after the last rate keeps the rates at the top, and column 3 takes the spare
  // width.
  grid->setRowStretch(static_cast<int>(enumVat.size()), 1);
  grid->setColumnStretch(3, 1);
  return NewPanel(8, QStringLiteral("Daňové sadzby"), grid);
}

QWidget* TSettingForm::BuildHeaderFooterPanel() {
  auto* panel = new QWidget;
  // Built without NewPanel because it needs two group boxes, one for the header and one for the
  // footer.
  panel->setObjectName(QStringLiteral("Panel9"));
  // Seven lines in the height of one panel.
  auto* header = new QVBoxLayout;
  header->setSpacing(1);
  header->setContentsMargins(6, 2, 6, 4);
  for (size_t i = 0; i < edtH.size(); ++i) {
    edtH[i] = NewEdit(this, Numbered("edtH", i + 1), static_cast<int>(kLineWidth));
    header->addWidget(edtH[i]);
  }
  auto* footer = new QVBoxLayout;
  footer->setSpacing(1);
  footer->setContentsMargins(6, 2, 6, 4);
  for (size_t i = 0; i < edtF.size(); ++i) {
    edtF[i] = NewEdit(this, Numbered("edtF", i + 1), static_cast<int>(kLineWidth));
    footer->addWidget(edtF[i]);
  }
  auto* headerGroup = new QGroupBox(QStringLiteral("Hlavička"), panel);
  headerGroup->setLayout(header);
  auto* footerGroup = new QGroupBox(QStringLiteral("Päta"), panel);
  footerGroup->setLayout(footer);
  auto* outer = new QVBoxLayout(panel);
  outer->setContentsMargins(6, 4, 6, 0);
  outer->addWidget(headerGroup);
  outer->addWidget(footerGroup);
  return panel;
}

void TSettingForm::showEvent(QShowEvent* event) {
  // Runs on every show, so the dialog is centred again and FormShow resets the panel each time.
  CenterForm(this, MainForm());
  FormShow();
  QDialog::showEvent(event);
}

void TSettingForm::FormShow() {
  // Every show starts on panel 1, whatever panel was shown last.
  ShowPanel(1);
  // A fiscalised register keeps the header it was fiscalised with.
  for (QLineEdit* line : edtH) line->setEnabled(!Program.IsFiscalised);
  chbPar[1]->setText(Program.DeviceModel == kModelOrv ? QStringLiteral("Signalizovať stratu napájania")
                                                      : Text(kFlagCaptions[1]));
}

void TSettingForm::ShowPanel(int n) {
  // Numbers outside 1..9 are ignored, which keeps FPanel valid for the FPanel - 1 indexing in the
  // click handlers.
  if (n < 1 || n > kSettingPanels) return;
  FPanel = n;
  FPanels->setCurrentIndex(n - 1);
  Actions[n - 1]->setChecked(true);
  btnSave->setEnabled(true);
  // Panels 3 and 6 have no receive steps, so their "Prijať" is disabled.
  btnLoad->setEnabled(kReceiveSteps[n - 1] > 0);
}

void TSettingForm::btnLoadClick() {
  // The same check as the disabled button, so a direct call on panel 3 or 6 does nothing.
  if (kReceiveSteps[FPanel - 1] == 0) return;
  RunExchange(kReceiveSteps[FPanel - 1], false, [this](const TStep& step) { return Receive(step); });
}

void TSettingForm::btnSaveClick() {
  RunExchange(kSendSteps[FPanel - 1], true, [this](const TStep& step) { return Send(step); });
}

void TSettingForm::RunExchange(int steps, bool sending,
                               const std::function<int32_t(const TStep&)>& sequence) {
  // The session is held for the whole exchange, including the error report.
  TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  int32_t result = 0;
  {
    // The progress window closes at the end of this block, before any error is shown.
    TCommunicationProgress progress(steps);
    result = sequence([&progress] { progress.Step(); });
  }
  if (result == 0) return;
  ShowDeviceError(result);
  // The register's error is cleared only after a failed send, not after a failed receive.
  if (sending) ClearDeviceError();
}

// Each answer fills its fields as it arrives, a step after each; a value a
// field cannot hold throws, leaving the fields filled before.
int32_t TSettingForm::Receive(const TStep& step) {
  switch (FPanel) {
    case 1:
      return ReceiveLimits(step, [&](const TLimits& limits) {
        // The register gives hundredths, so 1250 is shown as 12.5.
        edDiscount->SetValue(limits.discount / 100.0);
        step();
        enIncrease->SetValue(limits.increase / 100.0);
        step();
      });
    case 2:
      return ReceiveSystemFlags(step, [&](const TSystemFlags& flags) {
        for (size_t i = 0; i < flags.size(); ++i) {
          chbPar[i]->setChecked(flags[i]);
          step();
        }
      });
    case 4:
      return ReceiveCurrencies(step, [&](int n, const TCurrency& currency) {
        // n counts currencies from 1, and the arrays from 0.
        const auto i = static_cast<size_t>(n - 1);
        edtMena[i]->setText(Q(currency.name));
        edtnKurz[i]->SetValue(currency.rate);
        edtDesm[i]->setText(Q(currency.decimals));
        cbPrintDesm[i]->setChecked(currency.print_decimals);
        step();
      });
    case 5:
      return ReceiveClerks(step, [&](const TClerks& clerks) {
        for (size_t i = 0; i < clerks.size(); ++i) {
          edtHeslo[i]->setText(Q(clerks[i].password));
          edtMeno[i]->setText(Q(clerks[i].name));
          step();
        }
      });
    case 7:
      return ReceiveDepartmentTaxes(step, [&](const TDepartmentTaxes& taxes) {
        for (size_t i = 0; i < taxes.size(); ++i) {
          spinedtOdd[i]->setValue(taxes[i]);
          step();
        }
      });
    case 8:
      return ReceiveTaxRates(step, [&](const TTaxRates& rates) {
        for (size_t i = 0; i < rates.size(); ++i) {
          enumVat[i]->SetValue(rates[i] / 100.0);
          step();
        }
      });
    case 9: {
      // Makes one callback per edit array; `step` is taken by reference, which holds because
      // ReceiveHeaderFooter runs within this call.
      const auto fill = [&step](QLineEdit* const* edits, size_t count) {
        return [edits, count, &step](const std::vector<std::u16string>& lines) {
          // Surplus lines are ignored, and with fewer lines the remaining edits keep their text.
          for (size_t i = 0; i < count && i < lines.size(); ++i) {
            edits[i]->setText(Q(lines[i]));
            step();
          }
        };
      };
      return ReceiveHeaderFooter(step, fill(edtH.data(), edtH.size()), fill(edtF.data(), edtF.size()));
    }
    default:
      // Panels 3 and 6 receive nothing; 0 counts as success, so RunExchange reports nothing.
      return 0;
  }
}

int32_t TSettingForm::Send(const TStep& step) {
  switch (FPanel) {
    case 1:
      // Both percentages go out in hundredths, e.g. 12.5 becomes 1250.
      return SendLimits(step, {Hundredths(edDiscount), Hundredths(enIncrease)});
    case 2: {
      // Value-initialised so the array starts with every flag cleared before the checkboxes fill
      // it.
      TSystemFlags flags{};
      for (size_t i = 0; i < flags.size(); ++i) flags[i] = chbPar[i]->isChecked();
      return SendSystemFlags(step, flags);
    }
    case 3: {
      TBarcodeTypes types;
      for (size_t i = 0; i < types.size(); ++i) {
        if (cb[i]->currentIndex() >= 0) types[i] = cb[i]->currentIndex();
      }
      return SendBarcodeTypes(step, types);
    }
    case 4: {
      std::array<TCurrency, kCurrencies> currencies;
      for (size_t i = 0; i < currencies.size(); ++i) {
        // The rate is rounded to the nearest integer, e.g. 26.6 becomes 27.
        currencies[i] = {U(edtMena[i]), static_cast<int32_t>(std::lround(edtnKurz[i]->Value())),
                         U(edtDesm[i]), cbPrintDesm[i]->isChecked()};
      }
      const TCurrencySendOutcome outcome = SendCurrencies(step, currencies);
      // The notice is shown in addition to the result, which is still returned and reported as
      // usual.
      if (outcome.not_in_use) Dialogs().ShowInformation(Q(std::u16string(kCurrencyNotInUseText)));
      return outcome.result;
    }
    case 5: {
      TClerks clerks;
      for (size_t i = 0; i < clerks.size(); ++i) clerks[i] = {U(edtHeslo[i]), U(edtMeno[i])};
      return SendClerks(step, clerks);
    }
    case 6:
      // The density goes out as the spin box's text, e.g. "7", not as a number.
      return SendPrinterDensity(step, spinedtDensity->text().toStdU16String());
    case 7: {
      TDepartmentTaxes taxes{};
      for (size_t i = 0; i < taxes.size(); ++i) taxes[i] = spinedtOdd[i]->value();
      return SendDepartmentTaxes(step, taxes);
    }
    case 8: {
      TTaxRates rates{};
      for (size_t i = 0; i < rates.size(); ++i) rates[i] = Hundredths(enumVat[i]);
      return SendTaxRates(step, rates);
    }
    case 9: {
      std::vector<std::u16string> header, footer;
      for (const QLineEdit* line : edtH) header.push_back(U(line));
      for (const QLineEdit* line : edtF) footer.push_back(U(line));
      // The header can be changed only while the register is not fiscalised, as FormShow also
      // disables its fields.
      return SendHeaderFooter(step, header, footer, !Program.IsFiscalised);
    }
    default:
      // ShowPanel keeps FPanel in 1..9, and each of those numbers has a case here.
      return 0;
  }
}

}  // namespace orvx
