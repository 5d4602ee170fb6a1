// TSettingForm: the parameters editor. A side bar picks one of nine panels
// of the register's parameters; "Prijať" reads the panel shown from the
// register, "Odoslať" sends it. The exchanges are the parameter procedures';
// the window turns its fields into their values and their values back into
// fields, and shows progress and failures.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "tarvex/commands/parameter_procedures.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace orvx {

class TEditNum;

inline constexpr int kSettingPanels = 9;

class TSettingForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSettingForm(QWidget* parent = nullptr);

  // The panel shown, 1..9, as both buttons act on it.
  int PanelShown() const { return FPanel; }
  // Action1Execute .. Action9Execute: shows panel n.
  void ShowPanel(int n);

  void btnLoadClick();
  void btnSaveClick();

  // Side bar actions; Actions[n - 1] shows panel n.
  std::array<QAction*, kSettingPanels> Actions{};
  std::array<QWidget*, kSettingPanels> Panels{};
  QPushButton* btnLoad = nullptr;
  QPushButton* btnSave = nullptr;

  // Panel 1.
  TEditNum* edDiscount = nullptr;
  TEditNum* enIncrease = nullptr;
  // Panel 2: chbPar1 .. chbPar5.
  std::array<QCheckBox*, kSystemFlags> chbPar{};
  // Panel 3: cb20 .. cb29.
  std::array<QComboBox*, kBarcodePrefixes> cb{};
  // Panel 4, currencies 1..6.
  std::array<QLineEdit*, kCurrencies> edtMena{};
  std::array<TEditNum*, kCurrencies> edtnKurz{};
  std::array<QLineEdit*, kCurrencies> edtDesm{};
  std::array<QCheckBox*, kCurrencies> cbPrintDesm{};
  // Panel 5, clerks 1..4.
  std::array<QLineEdit*, kClerks> edtMeno{};
  std::array<QLineEdit*, kClerks> edtHeslo{};
  // Panel 6.
  QSpinBox* spinedtDensity = nullptr;
  // Panel 7, departments 1..8.
  std::array<QSpinBox*, kDepartmentTaxes> spinedtOdd{};
  // Panel 8, rates 1..4.
  std::array<TEditNum*, kTaxRatesSet> enumVat{};
  // Panel 9.
  std::array<QLineEdit*, kHeaderLines> edtH{};
  std::array<QLineEdit*, kFooterLines> edtF{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildSideBar();
  QWidget* BuildButtonPanel();
  QWidget* BuildLimitsPanel();
  QWidget* BuildFlagsPanel();
  QWidget* BuildBarcodePanel();
  QWidget* BuildCurrencyPanel();
  QWidget* BuildClerkPanel();
  QWidget* BuildOtherPanel();
  QWidget* BuildDepartmentPanel();
  QWidget* BuildVatPanel();
  QWidget* BuildHeaderFooterPanel();
  void FormShow();

  // The frame of both buttons: the link opened (nothing at all when it
  // cannot be), the progress window over `steps`, the sequence, and its
  // failure reported - after sending with the register's error cleared.
  void RunExchange(int steps, bool sending, const std::function<int32_t(const TStep&)>& sequence);
  int32_t Receive(const TStep& step);
  int32_t Send(const TStep& step);

  QStackedWidget* FPanels = nullptr;
  int FPanel = 1;
};

}  // namespace orvx
