// TConnectionForm: chooses the serial port of the register. Lists the ports
// COM1 to COM16 whose device exists (free or in use), each with its device
// path; the speed list only informs, the link always runs at 9600 bit/s.
// A check box records the line for the service (see ApplyLineRecording).
#pragma once

#include <QDialog>

class QCheckBox;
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
  QCheckBox* chkRecord = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // The chosen port number, 0 when no port is listed.
  int PortNumber() const;
  // Selects COMn when it is listed; false otherwise.
  bool SelectPort(int n);
  // Probes the ports again; selects COM1, else the first port listed.
  void FillPorts();
};

// Starts recording the line into a new file of the recording directory
// when `on` and nothing records yet, or stops recording when not `on`.
// Empty, or the message of why the recording could not start.
QString ApplyLineRecording(bool on);

}  // namespace orvx
