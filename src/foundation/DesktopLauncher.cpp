/*
 * Supplies the launcher that stands in while none is installed: requests to open or reveal
 * something are logged with their path or address and answered false, while the question for a
 * program is answered false without a log line.
 */
#include "foundation/DesktopLauncher.h"

#include "foundation/ExceptionHelpers.h"

namespace {

class NoDesktopLauncher : public DesktopLauncher
{
public:
  bool revealFile(const QString& path) override { return refuse(path); }
  bool openDocument(const QString& path) override { return refuse(path); }
  bool openUrl(const QString& url) override { return refuse(url); }
  bool hasProgramFor(const QString&) override { return false; }

private:
  static bool refuse(const QString& path)
  {
    ExceptionHelpers::Log(QStringLiteral("Kein Desktop, der die Datei öffnen könnte: ") + path);
    return false;
  }
};

}  // namespace

std::shared_ptr<DesktopLauncher> DesktopLauncher::fallback() { return std::make_shared<NoDesktopLauncher>(); }
