// How windows live: a window is held in a form variable that is empty when no
// window exists. CreateFormOnce fills an empty variable with a new window
// owned by the application; ReleaseForm has the window deleted once the
// current event has been handled, and empties the variable. Windows still
// alive when the application ends are deleted with it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <utility>

namespace orvx {

// Lets the application delete `form` at its end unless it is deleted before.
void AdoptApplicationForm(QWidget* form);

template <class T, class... Args>
void CreateFormOnce(QPointer<T>& form, Args&&... args) {
  if (form) return;
  form = new T(std::forward<Args>(args)...);
  AdoptApplicationForm(form);
}

template <class T>
void ReleaseForm(QPointer<T>& form) {
  if (!form) return;
  form->hide();
  form->deleteLater();
  form = nullptr;
}

// Releases the form of a variable when the scope ends, also through an
// exception: the clean-up step of every modal window.
template <class T>
class TReleaseFormGuard {
 public:
  explicit TReleaseFormGuard(QPointer<T>& form) : FForm(form) {}
  ~TReleaseFormGuard() { ReleaseForm(FForm); }
  TReleaseFormGuard(const TReleaseFormGuard&) = delete;
  TReleaseFormGuard& operator=(const TReleaseFormGuard&) = delete;

 private:
  QPointer<T>& FForm;
};

// The program's main window: busy windows and the about box centre on it,
// and the progress window repaints it. Null until the main window sets it.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// Centres `form` on `over`, or on the screen when `over` is null.
void CenterForm(QWidget* form, QWidget* over = nullptr);

}  // namespace orvx
