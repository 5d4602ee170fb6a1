// TMainForm: the program's one main window - the menu of device functions,
// the status bar that tells the connection state, and the connection
// procedure that finds out which register is on the chosen port.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "online/online.h"
#include "tarvex/commands/firmware_procedures.h"

class QAction;
class QLabel;
class QMenu;

namespace orvx {

// Status panel 0, drawn by the program: bold, black on white for the
// default model, white on black for the ORV model.
class TStatusPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TStatusPanel(QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return FText; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FText;
};

// Progress of a firmware download, from the library: the progress window in
// InfoForm shows page Current of Total and is repainted.
void ONLINE_CALL FirmwareProgress(int32_t Total, int32_t Current, int32_t Status);

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);

  // The connection procedure: choose the port, read both status answers and
  // the last-update date, judge model, firmware and fiscal state.
  void PripojenieExecute();

  // Runs `body` as a user action: an exception that leaves it, after its
  // clean-up ran, is shown as an error box and goes no further.
  static void RunAction(const std::function<void()>& body);

  // Fiscalization is offered only for a register before fiscalization. The
  // item itself stays hidden, and Qt reports hidden actions as disabled, so
  // the state is kept here too.
  void SetFiscalizationEnabled(bool enabled);
  bool FiscalizationEnabled() const { return FFiscalizationEnabled; }

  // Device functions.
  void actStatusExecute();
  void XClerkReportExecute();
  void XDrawerReportExecute();
  void actXDailyReportExecute();
  void actZDailyReportExecute();
  void EJopenExecute();
  void EJcloseExecute();
  void EJmoduleinfoExecute();
  void EJz_infoExecute();
  void actSetDateExecute();
  void actSetTimeExecute();
  void actClerkLoginExecute();
  void PmodepassExecute();
  void OprogrameExecute();

  // Journal download: into the results viewer, or one file per range.
  void UploadejdataExecute();
  void actUploadEjSaveExecute();

  // The editors: PLUs, departments, parameters, fiscal identity.
  void PluExecute();
  void DepartmentExecute();
  void ParametreExecute();
  void FiskalizaciaExecute();

  // New firmware through the library: for one register after a state check
  // and the day's access code, or register after register from the image
  // beside the program.
  void FirmwareExecute();
  void DistributionExecute();

  // Status bar panels: 0 drawn by the program, 1 the P-mode password.
  TStatusPanel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;

  // Actions, named as the menu knows them.
  QAction* Pripojenie = nullptr;
  QAction* Parametre = nullptr;
  QAction* Plu = nullptr;
  QAction* Department = nullptr;
  QAction* Fiskalizacia = nullptr;
  QAction* Uploadejdata = nullptr;
  QAction* actUploadEjSave = nullptr;
  QAction* actSetDate = nullptr;
  QAction* actSetTime = nullptr;
  QAction* XClerkReport = nullptr;
  QAction* XDrawerReport = nullptr;
  QAction* actXDailyReport = nullptr;
  QAction* actZDailyReport = nullptr;
  QAction* EJopen = nullptr;
  QAction* EJclose = nullptr;
  QAction* EJmoduleinfo = nullptr;
  QAction* EJz_info = nullptr;
  QAction* actClerkLogin = nullptr;
  QAction* actStatus = nullptr;
  QAction* Koniec = nullptr;
  QAction* Oprograme = nullptr;
  QAction* Firmware = nullptr;
  QAction* Distribution = nullptr;
  QAction* Pmodepass = nullptr;

  // Menu items whose visibility or state the program changes.
  QAction* SettingMI = nullptr;
  QAction* PlneniePLU1 = nullptr;
  QAction* OddeleniaMI = nullptr;
  QAction* FiscalizationMI = nullptr;
  QAction* UploadejdataMI = nullptr;
  QAction* UploadEjSaveMI = nullptr;
  QAction* EJmoduleMI = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QAction* MakeAction(const QString& caption, void (TMainForm::*handler)());
  void BuildMenu();
  void BuildStatusBar();
  void FormShow();
  void ShowPModePassword();
  void RunOneCommand(const std::function<int32_t()>& command);
  void AskRegisterClock(bool date);

  // One catalogue command through the library; "Fail" or "Timeout" told.
  int32_t LibraryCommand(const TLibraryCommand& command);
  void RunSetupCommands(const std::vector<TLibraryCommand>& commands);

  bool FShown = false;
  bool FFiscalizationEnabled = true;
  // Answers of the commands run through the library.
  std::array<uint8_t, 1024> ReceBuf{};
};

}  // namespace orvx
