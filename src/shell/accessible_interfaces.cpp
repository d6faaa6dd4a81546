/*
 * Registers one factory with Qt that tries the slider, the status panels and the main form in turn
 * and answers null for other objects.
 */
#include "shell/accessible_interfaces.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "device/volume_slider.h"
#include "shell/main_form.h"
#include "widgets/status_panels_accessible.h"

namespace korbix {

namespace {

QAccessibleInterface* programInterface(const QString& className, QObject* object) {
  if (QAccessibleInterface* slider = volumeSliderAccessible(className, object)) return slider;
  if (QAccessibleInterface* status = statusPanelsAccessible(className, object)) return status;
  if (auto* form = qobject_cast<TmainForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
  // Null passes the object on to factories installed earlier and then to Qt's own classes.
  return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&programInterface);
}

}  // namespace korbix
