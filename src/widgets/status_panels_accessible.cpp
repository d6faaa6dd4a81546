/*
 * Builds the accessible name afresh from the panels' current texts on each request, so no copy is
 * kept here that could go stale.
 */
#include "widgets/status_panels_accessible.h"

#include <QAccessibleWidget>
#include <QStringList>

#include "widgets/controls.h"

namespace korbix {

namespace {

class StatusPanelsAccessible : public QAccessibleWidget {
 public:
  // Accepting only a StatusPanels is what makes the unchecked static_cast in text() valid.
  explicit StatusPanelsAccessible(StatusPanels* panels) : QAccessibleWidget(panels, QAccessible::StatusBar) {}

  // Empty panels are skipped before joining, so "A" and "B" give "A, B", while an empty first
  // panel gives just "B" with no stray comma.
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    const auto* panels = static_cast<const StatusPanels*>(widget());
    QStringList shown;
    for (int panel = 0; panel < 2; ++panel) {
      if (!panels->panelText(panel).isEmpty()) shown << panels->panelText(panel);
    }
    // With nothing to show, the name the window gave it.
    return shown.isEmpty() ? QAccessibleWidget::text(t) : shown.join(QStringLiteral(", "));
  }
};

}  // namespace

QAccessibleInterface* statusPanelsAccessible(const QString& /*className*/, QObject* object) {
  auto* panels = qobject_cast<StatusPanels*>(object);
  // qobject_cast also yields null for a null object, so that case needs no check of its own.
  return panels != nullptr ? new StatusPanelsAccessible(panels) : nullptr;
}

}  // namespace korbix
