/*
 * Runs an installed program to its end, or kills it after a minute, and collects its exit code and
 * output.
 */
#include "external_tool.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace korbix::test {

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder) {
  ToolRun run;
  // The search gives an absolute path, so the working directory set below does not affect which
  // program runs.
  const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
  if (path.isEmpty()) return run;
  run.found = true;
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(folder));
  process.start(path, args);
  // A tool that hangs fails the test rather than the whole run.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::NormalExit) {
    // A crash or a kill leaves the code at -1, while whatever output was written is still
    // collected.
    run.exitCode = process.exitCode();
  }
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

}  // namespace korbix::test
