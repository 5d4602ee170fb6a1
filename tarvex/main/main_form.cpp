/*
 * Builds the main window: a logo as the central widget, a menu whose handlers all run inside
 * RunAction, and a status bar of four fixed-width panels. On the first show, a queued call runs
 * the connection procedure, then shows the masked P-mode password and reveals menu items that suit
 * the model and firmware found. PripojenieExecute writes the port, register date, fiscal state,
 * model and firmware flag into the shared Program state, which FormShow and TStatusPanel read
 * afterwards. TConnectionCleanup undoes whatever that procedure had set up, on each way out of it.
 */
#include "tarvex/main/main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/common/connection_form.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/info_form.h"
#include "tarvex/common/program_resources.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"

namespace orvx {
namespace {

const QString kCaption = QStringLiteral("User program for ORVX cash register");
const QString kPanelPrefix = QStringLiteral(" ORVX - ");
const QString kConnected = QStringLiteral("pokladnica pripojená");
const QString kNotConnected = QStringLiteral("pokladnica nepripojená");
const QString kNoRegisterOnPort =
    QStringLiteral("Pokladnica nie je pripojená na vybratý port, alebo je vypnutá");

// Size of the client area. The constructor adds the menu bar and status bar heights to the height.
constexpr int kClientWidth = 660;
constexpr int kClientHeight = 342;
// One width per status bar panel, in the order BuildStatusBar adds them. Its loop runs over
// exactly four entries, so this array must keep four.
constexpr int kPanelWidths[] = {250, 125, 155, 50};
// The logo panel's light blue.
const QColor kLogoColour(0x96, 0xB5, 0xDA);

// Undoes the steps of the connection procedure on every path out of it.
class TConnectionCleanup {
 public:
  // Keeps a reference to the caller's QPointer, so ReleaseForm sees the dialog as it is when the
  // destructor runs.
  explicit TConnectionCleanup(QPointer<TConnectionForm>& dialog) : FDialog(dialog) {}
  // Steps run in reverse order of setup: the progress window goes first, then the link, but only
  // if LinkOpened was called, then the dialog. This happens on normal return, on early returns and
  // on exceptions.
  ~TConnectionCleanup() {
    FProgress.reset();
    if (FLinkOpen) CloseLink();
    ReleaseForm(FDialog);
  }
  void LinkOpened() { FLinkOpen = true; }
  // The progress window is built in place and lives until the destructor resets it, before the
  // link is closed.
  void ShowProgress(int total) { FProgress.emplace(total); }

 private:
  QPointer<TConnectionForm>& FDialog;
  bool FLinkOpen = false;
  std::optional<TCommunicationProgress> FProgress;
};

// Steps of the connection procedure's progress window.
constexpr int kConnectionSteps = 10;

}  // namespace

TStatusPanel::TStatusPanel(QWidget* parent) : QWidget(parent) {}

void TStatusPanel::setText(const QString& text) {
  FText = text;
  update();
}

void TStatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // DeviceModel is set by the connection procedure. Each repaint reads it again, so the colours
  // follow the last model detected.
  const bool orv = Program.DeviceModel == kModelOrv;
  painter.fillRect(rect(), orv ? Qt::black : Qt::white);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(orv ? Qt::white : Qt::black);
  // The panel has a fixed width, and the clip keeps long text inside it.
  painter.setClipRect(rect());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FText);
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  InitCommonResources();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Main"));
  setWindowIcon(ProgramIcon());

  auto* pnlLogo = new QLabel(this);
  pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
  pnlLogo->setAutoFillBackground(true);
  QPalette palette = pnlLogo->palette();
  palette.setColor(QPalette::Window, kLogoColour);
  pnlLogo->setPalette(palette);
  pnlLogo->setAlignment(Qt::AlignCenter);
  // The picture is scaled to the client area less 20 pixels of height.
  pnlLogo->setPixmap(ProductPicture(QSize(kClientWidth, kClientHeight - 20)));
  setCentralWidget(pnlLogo);

  BuildMenu();
  BuildStatusBar();
  // Total height = 342 + menu bar hint + status bar hint, so the central widget gets about 660 by
  // 342.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the window on the primary screen's available area. When there is no primary screen,
    // the window stays where Qt put it.
    move(screen->availableGeometry().center() - rect().center());
  }
}

QAction* TMainForm::MakeAction(const QString& caption, void (TMainForm::*handler)()) {
  auto* action = new QAction(caption, this);
  // The member-function pointer is captured by value. Each trigger goes through RunAction, so an
  // exception from a handler ends as an error box and does not reach the event loop.
  connect(action, &QAction::triggered, this, [this, handler] { RunAction([this, handler] { (this->*handler)(); }); });
  // Shortcuts work whenever the main window is active, with or without a menu item.
  addAction(action);
  return action;
}

void TMainForm::BuildMenu() {
  Pripojenie = MakeAction(QStringLiteral("Nastavenie pripojenia"), &TMainForm::PripojenieExecute);
  Parametre = MakeAction(QStringLiteral("Parametre"), &TMainForm::ParametreExecute);
  Plu = MakeAction(QStringLiteral("Plu"), &TMainForm::PluExecute);
  Department = MakeAction(QStringLiteral("Oddelenia"), &TMainForm::DepartmentExecute);
  Fiskalizacia = MakeAction(QStringLiteral("Fiskalizácia"), &TMainForm::FiskalizaciaExecute);
  Uploadejdata = MakeAction(QStringLiteral("Sťahovanie EJ"), &TMainForm::UploadejdataExecute);
  actUploadEjSave =
      MakeAction(QStringLiteral("Sťahovanie EJ s ukladaním"), &TMainForm::actUploadEjSaveExecute);
  actSetDate = MakeAction(QStringLiteral("Nastavenie dátumu"), &TMainForm::actSetDateExecute);
  actSetTime = MakeAction(QStringLiteral("Nastavenie času"), &TMainForm::actSetTimeExecute);
  XClerkReport = MakeAction(QStringLiteral("X Správa pokladníkov"), &TMainForm::XClerkReportExecute);
  XDrawerReport = MakeAction(QStringLiteral("X Denná správa zásuvky"), &TMainForm::XDrawerReportExecute);
  actXDailyReport = MakeAction(QStringLiteral("X Denná uzávierka"), &TMainForm::actXDailyReportExecute);
  actZDailyReport = MakeAction(QStringLiteral("Z Denná uzávierka"), &TMainForm::actZDailyReportExecute);
  EJopen = MakeAction(QStringLiteral("Open EJ Module"), &TMainForm::EJopenExecute);
  EJclose = MakeAction(QStringLiteral("Close EJ module"), &TMainForm::EJcloseExecute);
  EJmoduleinfo = MakeAction(QStringLiteral("EJ Module Info"), &TMainForm::EJmoduleinfoExecute);
  EJz_info = MakeAction(QStringLiteral("EJ Z-Info"), &TMainForm::EJz_infoExecute);
  actClerkLogin = MakeAction(QStringLiteral("Prihlásenie pokladníka"), &TMainForm::actClerkLoginExecute);
  actStatus = MakeAction(QStringLiteral("Stav FM"), &TMainForm::actStatusExecute);
  // Koniec is not made through MakeAction. It closes the window directly, without RunAction.
  Koniec = new QAction(QStringLiteral("Koniec"), this);
  connect(Koniec, &QAction::triggered, this, &QWidget::close);
  Oprograme = MakeAction(QStringLiteral("O programe"), &TMainForm::OprogrameExecute);
  Firmware = MakeAction(QStringLiteral("Update firmware"), &TMainForm::FirmwareExecute);
  // Firmware, Distribution and Pmodepass are never put in a menu. MakeAction added them to the
  // window, so only their shortcuts reach them.
  Firmware->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8));
  Distribution = MakeAction(QStringLiteral("Distribution"), &TMainForm::DistributionExecute);
  Distribution->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));
  Pmodepass = MakeAction(QStringLiteral("Pmodepass"), &TMainForm::PmodepassExecute);
  Pmodepass->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

  QMenu* menu = menuBar()->addMenu(QStringLiteral("Menu"));
  menu->setObjectName(QStringLiteral("MenuMI"));
  menu->addAction(Pripojenie);
  // These entries only copy the action's text. The loop below makes each one trigger its action,
  // so hiding an entry leaves the action itself untouched.
  SettingMI = menu->addAction(Parametre->text());
  PlneniePLU1 = menu->addAction(Plu->text());
  OddeleniaMI = menu->addAction(Department->text());
  FiscalizationMI = menu->addAction(Fiskalizacia->text());
  // Items that the program shows, hides or disables on their own get their
  // own entries, triggering their actions.
  for (auto [item, action] : {std::pair{SettingMI, Parametre}, std::pair{PlneniePLU1, Plu},
                              std::pair{OddeleniaMI, Department}, std::pair{FiscalizationMI, Fiskalizacia}}) {
    connect(item, &QAction::triggered, action, &QAction::trigger);
  }
  // Later, FormShow may show OddeleniaMI. SettingMI and FiscalizationMI are never shown in this
  // file.
  SettingMI->setVisible(false);
  OddeleniaMI->setVisible(false);
  FiscalizationMI->setVisible(false);

  QMenu* functions = menu->addMenu(QStringLiteral("Funkcie"));
  UploadejdataMI = functions->addAction(Uploadejdata->text());
  UploadEjSaveMI = functions->addAction(actUploadEjSave->text());
  connect(UploadejdataMI, &QAction::triggered, Uploadejdata, &QAction::trigger);
  connect(UploadEjSaveMI, &QAction::triggered, actUploadEjSave, &QAction::trigger);
  UploadejdataMI->setVisible(false);
  UploadEjSaveMI->setVisible(false);
  functions->addAction(actSetDate);
  functions->addAction(actSetTime);

  QMenu* reports = menu->addMenu(QStringLiteral("Reporty"));
  reports->addActions({XClerkReport, XDrawerReport, actXDailyReport, actZDailyReport});

  QMenu* ej = menu->addMenu(QStringLiteral("EJ module"));
  ej->addActions({EJopen, EJclose, EJmoduleinfo, EJz_info});
  // Hiding the submenu's own action hides the whole EJ module submenu.
  EJmoduleMI = ej->menuAction();
  EJmoduleMI->setVisible(false);

  menu->addActions({actClerkLogin, actStatus, Koniec});
  menuBar()->addAction(Oprograme);
}

void TMainForm::BuildStatusBar() {
  StatusPanel0 = new TStatusPanel(this);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel1 = new QLabel(this);
  StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  // The last two panels are unnamed empty labels that only take up their widths.
  QWidget* panels[] = {StatusPanel0, StatusPanel1, new QLabel(this), new QLabel(this)};
  for (int i = 0; i < 4; ++i) {
    panels[i]->setFixedWidth(kPanelWidths[i]);
    statusBar()->addWidget(panels[i]);
  }
  statusBar()->setSizeGripEnabled(false);
}

// Forwards to RunUserAction, which shows an exception leaving the body as an error box.
void TMainForm::RunAction(const std::function<void()>& body) { RunUserAction(body); }

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FShown makes the connection procedure run on the first show only. Later shows, after the
  // window is hidden and shown again, skip it.
  if (FShown) return;
  FShown = true;
  // After the window is on screen, so the connection dialog has its parent.
  QTimer::singleShot(0, this, [this] { RunAction([this] { FormShow(); }); });
}

void TMainForm::FormShow() {
  // This must come first: it sets ExtendedFirmware and DeviceModel, which the lines below read. If
  // the dialog is cancelled, both keep their earlier values.
  PripojenieExecute();
  ShowPModePassword();
  setWindowTitle(kCaption);
  PlneniePLU1->setVisible(true);
  const bool extended = Program.ExtendedFirmware || Program.DeviceModel == kModelOrv;
  OddeleniaMI->setVisible(extended);
  UploadejdataMI->setVisible(extended);
  UploadEjSaveMI->setVisible(extended);
}

// The password is a secret: the panel shows one '*' per character.
void TMainForm::ShowPModePassword() {
  // For example, a four-character password shows as "****"; only the length is taken from it.
  const QString masked(static_cast<int>(DefaultPModePassword.size()), u'*');
  StatusPanel1->setText(QStringLiteral("Heslo %1 režimu: %2").arg(QStringLiteral("P"), masked));
}

void TMainForm::PripojenieExecute() {
  QPointer<TConnectionForm> dialog;
  CreateFormOnce(dialog, this);
  // Built right after the dialog exists, so the dialog is released on every return from here.
  TConnectionCleanup cleanup(dialog);
  // On cancel, port 0 records that no port is chosen. The link was never opened, so the cleanup
  // only releases the dialog.
  if (Dialogs().ExecModal(*dialog) != QDialog::Accepted) {
    Program.ComPortNumber = 0;
    return;
  }
  Program.ComPortNumber = dialog->PortNumber();
  // A line-recording failure is shown, but the connection still goes ahead.
  if (const QString error = ApplyLineRecording(dialog->chkRecord->isChecked()); !error.isEmpty()) {
    Dialogs().ShowError(error);
  }
  // A non-zero result is a failure. LinkOpened is not called, so the cleanup does not close a link
  // that never opened.
  if (OpenLink(Program.ComPortNumber) != 0) {
    Dialogs().ShowError(kNoRegisterOnPort);
    StatusPanel0->setText(kPanelPrefix + kNotConnected);
    return;
  }
  // Marked only after a successful open. From here on, any exception from IdentifyRegister still
  // closes the link and the progress window.
  cleanup.LinkOpened();
  cleanup.ShowProgress(kConnectionSteps);

  const TRegisterIdentity id = IdentifyRegister(ReportDeviceFailure);
  // Without an answer, the status panel, date and fiscal state keep their earlier values. The
  // model is only ever switched to ORV here, never back.
  if (id.Answered()) {
    StatusPanel0->setText(kPanelPrefix + kConnected);
    Program.RegisterDateTime = id.sw.FM_DateTime;
    SetFiscalizationEnabled(id.BeforeFiscalization());
    Program.IsFiscalised = id.Fiscalised();
    if (id.Model() == kModelOrv) Program.DeviceModel = kModelOrv;
  }
  // Set whether or not the register answered.
  Program.ExtendedFirmware = id.ExtendedFirmware();
  // A register that does not answer at all leaves no port to use.
  if (id.last_update_result == -5) Program.ComPortNumber = 0;
}

void TMainForm::SetFiscalizationEnabled(bool enabled) {
  // Kept apart from the action, which reports itself as disabled while hidden.
  FFiscalizationEnabled = enabled;
  FiscalizationMI->setEnabled(enabled);
}

}  // namespace orvx
