// TWizard0Form: a page of the fiscalization wizard. Each page opens the
// next one modally, so the pages form a chain: "< S&päť" closes a page and
// shows the one before it as it was, cancelling any page closes them all.
// A page hidden for the next one keeps its place for it, and takes back the
// place the next one was left at.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "tarvex/commands/fiscal_summary.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/msg_dlg.h"

class QAction;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvx {

// What the pages share while the wizard runs.
struct TWizardContext {
  // The identity as page 2 stored it, for page 3's summary.
  TSummaryTexts Summary;
  // Runs when the register has entered fiscal mode.
  std::function<void()> OnFiscalised;
};

class TWizard0Form : public QDialog {
  Q_OBJECT

 public:
  // Closing results: the whole chain closes, or back to the page before.
  static constexpr int kResultCancel = mrAbort;
  static constexpr int kResultBack = mrRetry;

  explicit TWizard0Form(const QString& pageTitle, QWidget* parent = nullptr);

  // The page that opened this one; null for the first page.
  TWizard0Form* Wizard() const { return FWizard; }
  void SetWizard(TWizard0Form* wizard) { FWizard = wizard; }
  // The first page's context, shared by the chain.
  TWizardContext& Context() { return FWizard ? FWizard->Context() : FContext; }

  QAction* acBack = nullptr;
  QAction* acNext = nullptr;
  QPushButton* btnBack = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  // The close box and Escape give the result of btnCancel, without its work.
  void reject() override { done(kResultCancel); }
  void done(int result) override;

 protected:
  // The page's own controls go here.
  QVBoxLayout* Content() const { return FContent; }

  // Enables Back and Next as the page allows; runs each time it is shown.
  virtual void SetPageActions() = 0;
  virtual void acNextExecute() {}
  virtual void btnCancelClick() { done(kResultCancel); }

  // Hides this page and shows `next` (created here, with this page as its
  // Wizard) modally; this page is shown again afterwards. When `next` ended
  // the chain, this page's btnCancel is clicked so that the chain closes.
  template <class TPage>
  void OpenNextPage() {
    QPointer<TPage> next;
    CreateFormOnce(next);
    TReleaseFormGuard guard(next);
    next->SetWizard(this);
    RunNextPage(*next);
  }

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void RunNextPage(TWizard0Form& next);
  void FormShow();
  QPoint Middle() const;

  TWizard0Form* FWizard = nullptr;
  TWizardContext FContext;
  QVBoxLayout* FContent = nullptr;
  // The centre this page keeps for the next one and takes back from it.
  int FDialogsMiddleLeft = 0;
  int FDialogsMiddleTop = 0;
  bool FDialogsMiddleKnown = false;
};

}  // namespace orvx
