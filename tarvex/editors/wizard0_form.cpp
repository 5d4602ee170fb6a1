/*
 * Builds one page of a chain of modal wizard dialogs: a white title panel, a content layout for
 * the page's own controls, and a bottom row with Back, Next and Cancel. Back and Next are driven
 * by actions: Back ends the page with kResultBack, while Next and Cancel run the page's handlers
 * through RunUserAction. A page opens the next one with RunNextPage, hiding itself without ending
 * its own modal loop, and clicks its own Cancel when the next page ended with kResultCancel, so a
 * cancel travels back through every page. The screen centre is carried along the chain, and
 * FormShow places each page at it.
 */
#include "tarvex/editors/wizard0_form.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "tarvex/common/dialogs.h"
#include "tarvex/common/program_resources.h"

namespace orvx {
namespace {

// The client size is fixed, so the dialog cannot be resized.
constexpr int kClientWidth = 491;
constexpr int kClientHeight = 326;
constexpr int kTopPanelHeight = 65;
constexpr int kBottomPanelHeight = 38;
constexpr int kPictureSide = 48;

QFrame* NewLine() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QWidget* NewTopPanel(const QString& pageTitle) {
  auto* panel = new QWidget;
  panel->setFixedHeight(kTopPanelHeight);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::white);
  panel->setPalette(palette);
  auto* title = new QLabel(QStringLiteral("Fiskalizácia pokladnice"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* page = new QLabel(pageTitle);
  page->setObjectName(QStringLiteral("lblPageTitle"));
  page->setIndent(16);
  auto* picture = new QLabel;
  picture->setPixmap(ProgramIcon().pixmap(kPictureSide, kPictureSide));
  auto* titles = new QVBoxLayout;
  titles->addWidget(title);
  titles->addWidget(page);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(8, 4, 8, 0);
  row->addLayout(titles, 1);
  row->addWidget(picture);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(row, 1);
  column->addWidget(NewLine());
  return panel;
}

}  // namespace

TWizard0Form::TWizard0Form(const QString& pageTitle, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Sprievodca uvedenia pokladnice do prevádky"));
  setFixedSize(kClientWidth, kClientHeight);

  acBack = new QAction(QStringLiteral("< S&päť"), this);
  acBack->setObjectName(QStringLiteral("acBack"));
  // Back starts disabled; each page's SetPageActions decides when it is enabled.
  acBack->setEnabled(false);
  acNext = new QAction(QStringLiteral("Ď&alší >"), this);
  acNext->setObjectName(QStringLiteral("acNext"));
  btnBack = new QPushButton(acBack->text());
  btnBack->setObjectName(QStringLiteral("btnBack"));
  btnNext = new QPushButton(acNext->text());
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Storno"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // The buttons follow their actions, as the toolkit's action links do.
  for (auto [button, action] : {std::pair{btnBack, acBack}, std::pair{btnNext, acNext}}) {
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // A button's enabled state is copied from its action now and again on every change of the
    // action.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
  }
  // Back needs no handler: it only ends the page with kResultBack.
  connect(acBack, &QAction::triggered, this, [this] { done(kResultBack); });
  connect(acNext, &QAction::triggered, this, [this] { RunUserAction([this] { acNextExecute(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { RunUserAction([this] { btnCancelClick(); }); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnBack);
  buttons->addWidget(btnNext);
  buttons->addSpacing(8);
  buttons->addWidget(btnCancel);
  auto* bottom = new QWidget;
  bottom->setFixedHeight(kBottomPanelHeight);
  auto* bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(0, 0, 8, 4);
  bottomColumn->addWidget(NewLine());
  bottomColumn->addLayout(buttons);

  FContent = new QVBoxLayout;
  FContent->setContentsMargins(16, 8, 16, 8);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(NewTopPanel(pageTitle));
  main->addLayout(FContent, 1);
  main->addWidget(bottom);
}

void TWizard0Form::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TWizard0Form::hideEvent(QHideEvent* event) {
  // Also runs when the page steps aside for the next one, and that next page, with no centre of
  // its own yet, opens here through Middle.
  const QPoint middle = frameGeometry().center();
  FDialogsMiddleLeft = middle.x();
  FDialogsMiddleTop = middle.y();
  FDialogsMiddleKnown = true;
  QDialog::hideEvent(event);
}

void TWizard0Form::done(int result) {
  // The page before takes this page's place when it shows again.
  if (FWizard != nullptr && isVisible()) {
    const QPoint middle = frameGeometry().center();
    FWizard->FDialogsMiddleLeft = middle.x();
    FWizard->FDialogsMiddleTop = middle.y();
    FWizard->FDialogsMiddleKnown = true;
  }
  QDialog::done(result);
}

QPoint TWizard0Form::Middle() const {
  // Order: this page's stored centre, then that of the page that opened it, then the centre of the
  // main window's screen, else the primary screen's; with no screen at all, the point (0,0).
  if (FDialogsMiddleKnown) return {FDialogsMiddleLeft, FDialogsMiddleTop};
  if (FWizard != nullptr && FWizard->FDialogsMiddleKnown)
    return {FWizard->FDialogsMiddleLeft, FWizard->FDialogsMiddleTop};
  // The first page: the monitor that shows the main window.
  const QWidget* main = MainForm();
  const QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().center() : QPoint();
}

void TWizard0Form::FormShow() {
  QRect frame = frameGeometry();
  // The frame keeps its size and is centred, then the window is moved by its top-left corner.
  frame.moveCenter(Middle());
  move(frame.topLeft());
  // The actions are reset on each show, including when the page comes back from the next one.
  SetPageActions();
}

void TWizard0Form::RunNextPage(TWizard0Form& next) {
  // QDialog's own hide would end this page's modal loop; the page only
  // steps aside while the next one is shown.
  const bool shown = isVisible();
  QWidget::setVisible(false);
  const int result = Dialogs().ExecModal(next);
  // Only a page that was showing is shown again.
  if (shown) QWidget::setVisible(true);
  // Clicking Cancel runs this page's own cancel handler, which passes the cancel on to the page
  // before.
  if (result == kResultCancel) btnCancel->click();
}

}  // namespace orvx
