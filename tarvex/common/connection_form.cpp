/*
 * Builds the connection settings dialog: a list of the serial ports that exist on this machine, a
 * speed list shown but disabled, and a check box for recording the line traffic, with OK and
 * Cancel ending the dialog. Each port item carries the port's number as item data; PortNumber
 * returns it and SelectPort looks it up. ApplyLineRecording acts on the check box afterwards,
 * either removing the recording variable or starting a session when none is recorded. It returns
 * an error text for the caller to show, empty when there is nothing to report.
 */
#include "tarvex/common/connection_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/environment.h"
#include "platform/host_paths.h"
#include "platform/line_recorder.h"
#include "tarvex/common/form_lifetime.h"

namespace orvx {

namespace {
// Recording counts as on whenever the variable holds any non-empty value.
bool Recording() {
  const QByteArray file = qgetenv(kRecordVariable);
  return !file.isEmpty();
}

bool DeviceExists(const std::string& device) {
  // The error_code form keeps exists from throwing; a path that cannot be checked counts as
  // missing.
  std::error_code ec;
  return !device.empty() && std::filesystem::exists(device, ec);
}
}  // namespace

TConnectionForm::TConnectionForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConnectionForm"));
  setWindowTitle(QStringLiteral("Nastavenie pripojenia"));

  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* portLabel = new QLabel(QStringLiteral("Port"), group);
  AfPortComboBox = new QComboBox(group);
  AfPortComboBox->setObjectName(QStringLiteral("AfPortComboBox"));
  AfPortComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  portLabel->setBuddy(AfPortComboBox);
  auto* speedLabel = new QLabel(QStringLiteral("Komunikačná rýchlosť"), group);
  cboxSpeed = new QComboBox(group);
  cboxSpeed->setObjectName(QStringLiteral("cboxSpeed"));
  cboxSpeed->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")});
  // Only 9600 is ever selected, and the list is disabled, so the speed cannot be changed here.
  cboxSpeed->setCurrentIndex(0);
  cboxSpeed->setEnabled(false);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(portLabel);
  groupLayout->addWidget(AfPortComboBox);
  groupLayout->addWidget(speedLabel);
  groupLayout->addWidget(cboxSpeed);
  chkRecord = new QCheckBox(QStringLiteral("Nahrávať komunikáciu pre servis"), group);
  chkRecord->setObjectName(QStringLiteral("chkRecord"));
  // The box starts from the environment, so it shows a recording that is already on.
  chkRecord->setChecked(Recording());
  chkRecord->setToolTip(QStringLiteral("Záznamy sa ukladajú do %1").arg(QString::fromStdString(RecordingDirectory().string())));
  groupLayout->addWidget(chkRecord);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Zruš"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Cancel does not become the default button when it has focus, so Enter keeps going to OK.
  CancelButton->setAutoDefault(false);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);

  // Ports are listed before the size is fixed, so the size hint takes the widest port entry into
  // account.
  FillPorts();
  // The dialog is never smaller than 279 by 125 and is fixed, so the user cannot resize it.
  setFixedSize(sizeHint().expandedTo(QSize(279, 125)));
  CenterForm(this);
}

void TConnectionForm::FillPorts() {
  AfPortComboBox->clear();
  // Only numbers whose device exists are listed, so the list can have gaps or be empty.
  for (int n = 1; n <= kConnectionDialogPorts; ++n) {
    const std::string device = ComPortDevice(n);
    if (!DeviceExists(device)) continue;
    AfPortComboBox->addItem(QStringLiteral("COM %1   %2").arg(n).arg(QString::fromStdString(device)), n);
  }
  // Port 1 is preferred, then the first port listed; with no ports the index stays -1.
  if (!SelectPort(1) && AfPortComboBox->count() > 0) AfPortComboBox->setCurrentIndex(0);
}

int TConnectionForm::PortNumber() const {
  // An index of -1 means nothing is selected, for example when no port exists; 0 is then returned
  // as no port.
  return AfPortComboBox->currentIndex() < 0 ? 0 : AfPortComboBox->currentData().toInt();
}

bool TConnectionForm::SelectPort(int n) {
  const int index = AfPortComboBox->findData(n);
  if (index < 0) return false;
  AfPortComboBox->setCurrentIndex(index);
  return true;
}

// Off removes the variable and reports nothing. On starts a session only when none is recorded, so
// applying twice does not start a second one.
QString ApplyLineRecording(bool on) {
  if (!on) {
    RemoveEnvironmentValue(kRecordVariable);
    return {};
  }
  if (Recording()) return {};
  const std::string error = StartRecordingSession("tarvex");
  // An empty error means the session started; any other text becomes the returned message.
  if (error.empty()) return {};
  return QStringLiteral("Nahrávanie komunikácie sa nedá spustiť: %1").arg(QString::fromStdString(error));
}

}  // namespace orvx
