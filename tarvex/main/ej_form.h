// TEjForm: the options of a journal download - the mode, the document types
// and a range by date or by Z report number. The button that closes it says
// which range counts: "Dátumový rozsah" returns yes, "Číselný rozsah" no.
#pragma once

#include <QDialog>

#include "platform/civil_date.h"
#include "tarvex/data/journal_request.h"

class QDateEdit;
class QGroupBox;
class QPushButton;

namespace orvx {

class TEditNum;
class TRadioGroup;

class TEjForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEjForm(QWidget* parent = nullptr);

  TRadioGroup* rgrpMode = nullptr;
  TRadioGroup* rgrpReportType = nullptr;
  QGroupBox* gboxByDate = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QGroupBox* gboxByZCount = nullptr;
  TEditNum* enumZfrom = nullptr;
  TEditNum* enumZto = nullptr;
  QPushButton* btnUploadByDate = nullptr;
  QPushButton* btnUploadByZCount = nullptr;

  // The choices as the download takes them.
  TJournalMode Mode() const;
  TJournalDocuments Documents() const;
  TCivilTime DateFrom() const;
  TCivilTime DateTo() const;
  // The Z report numbers, rounded to whole numbers.
  int ZFrom() const;
  int ZTo() const;

 protected:
  // Both dates start at today, centred on the main window.
  void showEvent(QShowEvent* event) override;
};

}  // namespace orvx
