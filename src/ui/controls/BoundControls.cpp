/*
 * Works on a window's controls by searching its whole widget tree, so no control has to be
 * registered here. Filling goes through the bindings found there, while read-only mode keeps its
 * state as dynamic properties on the controls themselves, which the switch back to writable reads.
 */
#include "ui/controls/BoundControls.h"

#include "model/cModel.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"

#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace BoundControls {

namespace {

// Marks a control that read-only switched off, so that only those come back.
constexpr char kDisabledByReadOnly[] = "relavoDisabledByReadOnly";
// Marks a control that read-only leaves alone.
constexpr char kKeptForReading[] = "relavoKeptForReading";

bool isTabPanel(const QWidget* widget)
{
  return qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// Disabling a container disables what it holds.
bool holdsTabPanel(const QWidget* widget)
{
  return !widget->findChildren<QTabWidget*>().isEmpty() || !widget->findChildren<QTabBar*>().isEmpty();
}

bool keptForReading(const QWidget* widget) { return widget->property(kKeptForReading).toBool(); }

// Disabling a container disables what it holds.
bool holdsKeptForReading(const QWidget* widget)
{
  const QList<QWidget*> held = widget->findChildren<QWidget*>();
  return std::any_of(held.cbegin(), held.cend(), keptForReading);
}

bool insideMenuBar(const QWidget* widget)
{
  // Starts at the widget itself, so the menu bar counts as well as what it holds.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (qobject_cast<const QMenuBar*>(w))
      return true;
  return false;
}

}  // namespace

void Fill(QWidget* window, const std::shared_ptr<cModel>& record)
{
  if (!window || !record)
    return;
  // Records are compared by identity: a binding to another object with equal values is not filled.
  for (ModelBinding* binding : window->findChildren<ModelBinding*>())
    if (binding->getModel() == record)
      binding->Fill();
}

void SetReadOnly(QWidget* window, bool readOnly)
{
  if (!window)
    return;
  const QList<QWidget*> controls = window->findChildren<QWidget*>();
  if (!readOnly) {
    for (QWidget* control : controls)
      if (control->property(kDisabledByReadOnly).toBool()) {
        // An invalid QVariant removes the dynamic property, so a control the window disables later
        // is not enabled by the next writable call.
        control->setProperty(kDisabledByReadOnly, QVariant());
        control->setEnabled(true);
      }
    return;
  }
  for (QWidget* control : controls) {
    // isEnabledTo is false for a control that is off itself or through a parent below the window.
    // Once a group box is disabled, its fields are skipped and get no mark; enabling the box
    // brings them back. A second read-only call skips what the first disabled, so the marks stay.
    if (control->isWindow() || isTabPanel(control) || holdsTabPanel(control) || keptForReading(control) ||
        holdsKeptForReading(control) || insideMenuBar(control) || !control->isEnabledTo(window))
      continue;
    control->setEnabled(false);
    control->setProperty(kDisabledByReadOnly, true);
  }
}

// Takes effect at the next switch to read-only; a control already disabled stays so. The control
// must not be null.
void KeepForReading(QWidget* control) { control->setProperty(kKeptForReading, true); }

ModelBinding* Of(QWidget* control)
{
  if (auto* field = qobject_cast<cModelEditField*>(control))
    return field->Binding();
  if (auto* combo = qobject_cast<cModelComboBox*>(control))
    return combo->Binding();
  if (auto* area = qobject_cast<cModelTextArea*>(control))
    return area->Binding();
  if (auto* popup = qobject_cast<cModelPopup*>(control))
    return popup->Binding();
  if (auto* box = qobject_cast<cModelcheckbox*>(control))
    return box->Binding();
  return nullptr;
}

}  // namespace BoundControls
