/*
 * Answers boxes without showing them: questions and file names are taken from queues in order,
 * modal windows go to a callback, and each has a fallback when nothing is scripted.
 */
#include "scripted_dialogs.h"

namespace korbix::test {

DialogAnswer ScriptedDialogs::ask(const DialogRequest& request) {
  shown_.push_back(request);
  // Runs before the answer is picked, so the callback can still script one for this very box.
  if (whileOpen_) whileOpen_(request);
  if (request.buttons == DialogButtons::Ok) return DialogAnswer::Ok;
  if (answers_.empty()) return defaultAnswer_;
  const DialogAnswer next = answers_.front();
  answers_.pop_front();
  return next;
}

int ScriptedDialogs::showModal(QDialog& dialog) {
  ++modalCount_;
  return onModal_ ? onModal_(dialog) : 0;
}

QString ScriptedDialogs::openFileName(const QString&, const QString&) {
  if (fileNames_.empty()) return {};
  QString name = fileNames_.front();
  fileNames_.pop_front();
  return name;
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& filter, const QString&) {
  return openFileName(caption, filter);
}

std::vector<QString> ScriptedDialogs::texts() const {
  std::vector<QString> result;
  for (const DialogRequest& r : shown_) result.push_back(r.text);
  return result;
}

}  // namespace korbix::test
