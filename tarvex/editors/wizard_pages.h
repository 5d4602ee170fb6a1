// The three pages of the fiscalization wizard: the register's date and time,
// its identity numbers, and the DKP typed again before the switch into fiscal
// mode, with the summary of fiscal data for the owner to check and sign.
// Each button opens the link for its own exchanges; a failure shows the
// error box and clears the register's error, and the page stays.
#pragma once

#include "tarvex/editors/wizard0_form.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

namespace orvx {

class TWizard1Form : public TWizard0Form {
  Q_OBJECT

 public:
  explicit TWizard1Form(QWidget* parent = nullptr);

  QRadioButton* rbtn1 = nullptr;  // "Použiť aktuálne údaje z PC"
  QRadioButton* rbtn2 = nullptr;  // "Zadať údaje ručne"
  QDateEdit* dtPicDate = nullptr;
  QTimeEdit* dtPicTime = nullptr;

  // Both radio buttons: the pickers are enabled while the date is typed by hand.
  void rbtn1Click();

 protected:
  void SetPageActions() override;
  // Sets the date and time, then opens page 2.
  void acNextExecute() override;
  void showEvent(QShowEvent* event) override;
};

class TWizard2Form : public TWizard0Form {
  Q_OBJECT

 public:
  explicit TWizard2Form(QWidget* parent = nullptr);

  QLineEdit* edtIco = nullptr;
  QCheckBox* cboxPlatca = nullptr;  // "Platca DPH"
  QLabel* lblDic = nullptr;         // "IČ DPH", or "DIČ" for a company that is not a VAT payer
  QLineEdit* edtDic = nullptr;
  QLineEdit* edtDkp = nullptr;

  void cboxPlatcaClick();

 protected:
  void SetPageActions() override;
  // Stores the identity and keeps it for the summary, then opens page 3.
  void acNextExecute() override;
};

class TWizard3Form : public TWizard0Form {
  Q_OBJECT

 public:
  explicit TWizard3Form(QWidget* parent = nullptr);

  QLineEdit* edtDkp = nullptr;
  QPushButton* btnPrintfiskaldat = nullptr;

  // Prints the summary of fiscal data; the page stays open.
  void btnPrintfiskaldatClick();

 protected:
  void SetPageActions() override;
  // "Dokončiť": the fiscalization; the wizard ends whatever came of it.
  void btnCancelClick() override;
};

}  // namespace orvx
