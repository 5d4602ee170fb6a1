/*
 * Builds the dialog the table editors share: a grid over a TGridTable through a TGridModel, with
 * the check and key rule that TShape supplies, and a panel of five buttons. The grid's validate
 * callback comes back to ValidateCell, which runs the check with the locale's decimal separator,
 * shows any fault message and writes the normalised text to the model. Save and load first commit
 * the grid's current cell and stop when it is refused, and file exceptions are shown in a dialog.
 * Transfers run inside a TTransferWindow, with ShowProgress, ShowRefusal and ShowUnshown reporting
 * on them.
 */
#include "tarvex/editors/table_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/info_form.h"
#include "tarvex/data/grid_file.h"

namespace orvx {
namespace {

constexpr int kPanelHeight = 33;
// The pixel sizes of the editors were laid out for an 8-point face; a larger
// default would cut the codes and the captions short.
constexpr int kFontPoints = 8;
const QString kOpenFilter = QStringLiteral("*.txt|*.txt|*.*|*.*");
const QString kSaveFilter = QStringLiteral("File|*.txt");
const QString kDefaultExtension = QStringLiteral("txt");

QPushButton* Button(const char* name, const QString& caption, int left, int width, QWidget* panel) {
  auto* button = new QPushButton(caption, panel);
  button->setObjectName(QString::fromLatin1(name));
  // Buttons are placed by fixed pixel geometry in the panel: top 4, height 25.
  button->setGeometry(left, 4, width, 25);
  // A click leaves the focus in the grid; the handler checks the cell itself.
  button->setFocusPolicy(Qt::TabFocus);
  // Not an auto-default, so an Enter pressed in the dialog does not click it.
  button->setAutoDefault(false);
  return button;
}

QString Numbers(const std::vector<int>& numbers) {
  QStringList list;
  // Joins as "1, 5, 9"; an empty list gives an empty string.
  for (const int n : numbers) list << QString::number(n);
  return list.join(QStringLiteral(", "));
}

}  // namespace

// FTable is declared before FModel, so the table exists before the model is built over it.
TTableForm::TTableForm(const TShape& shape, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      FTable(shape.rows, shape.columns),
      FModel(FTable, shape.column_of, this),
      FCheck(shape.check),
      FKeyColumn(shape.key_column) {
  setObjectName(QString::fromLatin1(shape.name));
  setWindowTitle(shape.caption);
  QFont small = font();
  small.setPointSize(kFontPoints);
  setFont(small);
  // Only the plain function pointer is captured. The separator is read anew for each key.
  const TKeyRule accept = shape.accept_key;
  Grid = new TStringGrid(
      FModel, [this](int column, int row) { return ValidateCell(column, row); },
      [accept](int column, const QString& cell, bool selection, QChar key) {
        return accept(column, cell.toStdU16String(), selection, key.unicode(), Separator());
      },
      this);
  Grid->setObjectName(QString::fromLatin1(shape.grid_name));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setFixedHeight(kPanelHeight);
  btnNew = Button("btnNew", QStringLiteral("Nový"), 5, 75, panel);
  btnSave = Button("btnSave", QStringLiteral("Ulož "), 83, 75, panel);
  btnLoad = Button("btnLoad", QStringLiteral("Načítaj"), 161, 75, panel);
  btnSendKasa = Button("btnSendKasa", QStringLiteral("Odoslanie do ORVX"), 239, 105, panel);
  btnReadKasa = Button("btnReadKasa", QStringLiteral("Načítanie z ORVX"), 347, 105, panel);
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
  connect(btnSendKasa, &QPushButton::clicked, this, [this] { btnSendKasaClick(); });
  connect(btnReadKasa, &QPushButton::clicked, this, [this] { btnReadKasaClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* gridPanel = new QVBoxLayout;
  gridPanel->setContentsMargins(shape.grid_margin, shape.grid_margin, shape.grid_margin, shape.grid_margin);
  gridPanel->addWidget(Grid);
  layout->addLayout(gridPanel, 1);
  layout->addWidget(panel);
  // Wider than laid out only when the font's digits need it, so that no
  // column has to be scrolled to.
  int columns =
      2 * Grid->frameWidth() + Grid->verticalScrollBar()->sizeHint().width() + 2 * shape.grid_margin;
  for (int c = 0; c < FModel.columnCount(); ++c) columns += Grid->columnWidth(c);
  setFixedSize(std::max(shape.client.width(), columns), shape.client.height());
}

char16_t TTableForm::Separator() {
  // Falls back to '.' when the locale gives no decimal point; only its first character is used.
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? u'.' : point.front().unicode();
}

void TTableForm::showEvent(QShowEvent* event) {
  CenterForm(this, MainForm());
  QDialog::showEvent(event);
}

bool TTableForm::ValidateCell(int column, int row) {
  // The check reads the table's text, which CommitCell has just written from the editor.
  const TCellCheck check = FCheck(column, FTable.Cell(row, column), Separator());
  const std::u16string_view message = CellFaultMessage(check.fault);
  // A fault with a message is shown whether or not the cell is accepted; a refused cell keeps its
  // text.
  if (!message.empty())
    Dialogs().MessageDlg(QString::fromStdU16String(std::u16string(message)), mtCustom, {mbOK});
  if (check.accepted) FModel.SetCell(row, column, QString::fromStdU16String(check.text));
  return check.accepted;
}

void TTableForm::TableChanged() {
  FModel.TableChanged();
}

void TTableForm::btnNewClick() {
  // The editor is closed without a check, since every data cell is about to be emptied.
  Grid->SetGridEditing(false);
  FTable.ClearRows();
  FFileName.clear();
  TableChanged();
}

void TTableForm::btnSaveClick() {
  if (!Grid->CommitCell()) return;
  QString name = Dialogs().AskSaveFileName(QString(), kSaveFilter);
  if (name.isEmpty()) return;
  // An extension is added only when the name has none: "list" becomes "list.txt", while "list.csv"
  // stays.
  if (QFileInfo(name).suffix().isEmpty()) name += u'.' + kDefaultExtension;
  try {
    SaveGridToFile(FTable, FKeyColumn, name.toStdU16String());
    // The name is kept only after the save returned without an exception.
    FFileName = name.toStdU16String();
  } catch (const std::exception& error) {
    Dialogs().ShowException(error);
  }
}

void TTableForm::btnLoadClick() {
  if (!Grid->CommitCell()) return;
  const QString name = Dialogs().AskOpenFileName(kOpenFilter);
  if (name.isEmpty()) return;
  try {
    // The name is kept only when the load reports success. The grid is refreshed afterwards in
    // every case, after an exception too.
    if (LoadGridFromFile(FTable, name.toStdU16String())) FFileName = name.toStdU16String();
  } catch (const std::exception& error) {
    Dialogs().ShowException(error);
  }
  TableChanged();
}

TTableForm::TTransferWindow::TTransferWindow() {
  // Creates the progress form if needed and resets its bar. The wait cursor set here is undone by
  // the destructor, so each window covers exactly its scope.
  CreateFormOnce(InfoForm);
  InfoForm->setWindowTitle(QStringLiteral("Prebieha komunikácia ..."));
  InfoForm->ProgressBar1->setRange(0, 100);
  InfoForm->ProgressBar1->setValue(0);
  InfoForm->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

TTableForm::TTransferWindow::~TTransferWindow() {
  ReleaseForm(InfoForm);
  QApplication::restoreOverrideCursor();
}

void TTableForm::ShowProgress(int done, int total) {
  // The bar is left alone when there is no progress form, but events are still processed.
  if (InfoForm) {
    InfoForm->ProgressBar1->setRange(0, total);
    InfoForm->ProgressBar1->setValue(done);
  }
  // Repaints, and nothing the user does meanwhile starts a second transfer.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TTableForm::ShowRefusal(const TTableTransfer& transfer, const QString& what, int first, int last) {
  // Zero means nothing was refused. A number within first..last gets the message about a value in
  // that row; any other number gets the message about a value held by the register.
  if (transfer.refused == 0) return;
  const QString number = QString::number(transfer.refused);
  Dialogs().ShowError(
      transfer.refused >= first && transfer.refused <= last
          ? QStringLiteral("%1 %2: hodnotu v riadku %2 nemožno odoslať do pokladnice bez zmeny. "
                           "Opravte ju a odošlite znova.")
                .arg(what, number)
          : QStringLiteral("%1 %2 v pokladnici obsahuje hodnotu, ktorú nemožno zapísať späť bez "
                           "zmeny. Nič nebolo odoslané.")
                .arg(what, number));
}

void TTableForm::ShowUnshown(const TTableTransfer& transfer, const QString& what) {
  // Every unshown number goes into one warning, comma-separated.
  if (transfer.unshown.empty()) return;
  Dialogs().ShowWarning(
      QStringLiteral("%1 %2: pokladnica vrátila hodnoty, ktoré program nevie zobraziť. Tieto "
                     "polia zostali prázdne; po odoslaní by sa v pokladnici zmenili.")
          .arg(what, Numbers(transfer.unshown)));
}

}  // namespace orvx
