/*
 * Keeps the list of application-owned forms and the main-window pointer, and centres windows. The
 * list holds QPointers that turn null when a form is deleted early. A post routine deletes the
 * forms still alive when the application ends.
 */
#include "tarvex/common/form_lifetime.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

namespace orvx {

namespace {

std::vector<QPointer<QWidget>>& AdoptedForms() {
  static std::vector<QPointer<QWidget>> forms;
  return forms;
}

void DeleteAdoptedForms() {
  // The list is moved out first, so it is already empty while the forms are deleted. A null
  // QPointer yields nullptr, and deleting that does nothing.
  auto forms = std::move(AdoptedForms());
  AdoptedForms().clear();
  for (auto& form : forms) delete form.data();
}

QPointer<QWidget>& MainFormVariable() {
  static QPointer<QWidget> form;
  return form;
}

}  // namespace

void AdoptApplicationForm(QWidget* form) {
  // The post routine is registered once, on the first adoption.
  static const bool registered = (qAddPostRoutine(DeleteAdoptedForms), true);
  (void)registered;
  auto& forms = AdoptedForms();
  // Drops entries of forms already deleted, so the list does not grow with every created and
  // released window.
  std::erase_if(forms, [](const QPointer<QWidget>& f) { return f.isNull(); });
  forms.emplace_back(form);
}

QWidget* MainForm() { return MainFormVariable(); }
void SetMainForm(QWidget* form) { MainFormVariable() = form; }

void CenterForm(QWidget* form, QWidget* over) {
  QRect area;
  if (over != nullptr && over->isVisible()) {
    area = over->frameGeometry();
  } else {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    area = screen->availableGeometry();
  }
  QRect frame = form->frameGeometry();
  frame.moveCenter(area.center());
  form->move(frame.topLeft());
}

}  // namespace orvx
