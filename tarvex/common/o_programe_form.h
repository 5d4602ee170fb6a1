// TOProgrameForm: the about box - product, version and build date, the
// maker's notice and web address.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvx {

// The maker's notice (a printf format taking the program's year) and web
// address shown in the about box.
extern const char16_t* const kMakerNotice;
extern const char16_t* const kMakerUrl;

class TOProgrameForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOProgrameForm(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* Version = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* VersionBuild = nullptr;
  QLabel* Copyright = nullptr;
  QLabel* Url = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace orvx
