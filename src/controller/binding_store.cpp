#include "controller/binding_store.h"

#include <QSettings>

#include "controller/binding_text.h"
#include "settings/settings_file.h"

namespace korbix {

namespace {

const QString kBindingsKey = QStringLiteral("bindings");
const QString kCurveKey = QStringLiteral("crossfader-curve");

QString groupOf(const QString& controller) {
  // QSettings keeps every other character of a key as it is (escaping it in the file itself), but a
  // "/" always starts a subgroup: it and the escape's own "%" are written as their codes.
  QString name = controller;
  name.replace(u'%', QStringLiteral("%25")).replace(u'/', QStringLiteral("%2F")).replace(u'\\', QStringLiteral("%5C"));
  return QStringLiteral("controllers/") + name;
}

}  // namespace

ControllerMapping BindingStore::load(const QString& controller) const {
  const std::unique_ptr<QSettings> settings = openSettings(path_);
  settings->beginGroup(groupOf(controller));
  ControllerMapping mapping;
  for (const QString& line : settings->value(kBindingsKey).toStringList()) {
    QString error;
    if (const std::optional<Binding> binding = parseBindingLine(line, error)) mapping.bind(*binding);
  }
  mapping.curve = curveOfWord(settings->value(kCurveKey).toString()).value_or(CrossfaderCurve::Smooth);
  return mapping;
}

QString BindingStore::save(const QString& controller, const ControllerMapping& mapping) const {
  const std::unique_ptr<QSettings> settings = openSettings(path_);
  settings->beginGroup(groupOf(controller));
  QStringList lines;
  for (const Binding& binding : mapping.bindings) lines << bindingLine(binding);
  settings->setValue(kBindingsKey, lines);
  settings->setValue(kCurveKey, curveWord(mapping.curve));
  settings->endGroup();
  QString error;
  saveSettings(*settings, error);
  return error;
}

}  // namespace korbix
