// TConnectionForm: chooses the serial port of the register. Lists the ports
// COM1 to COM16 whose device exists (free or in use), each with its device
// path; the speed list only informs, the link always runs at 9600 bit/s.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace orvx {

inline constexpr int kConnectionDialogPorts = 16;

class TConnectionForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConnectionForm(QWidget* parent = nullptr);

  QComboBox* AfPortComboBox = nullptr;
  QComboBox* cboxSpeed = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // The chosen port number, 0 when no port is listed.
  int PortNumber() const;
  // Selects COMn when it is listed; false otherwise.
  bool SelectPort(int n);
  // Probes the ports again; selects COM1, else the first port listed.
  void FillPorts();
};

}  // namespace orvx
