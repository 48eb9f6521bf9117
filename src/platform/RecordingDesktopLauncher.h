#pragma once

#include "foundation/DesktopLauncher.h"

#include <QList>
#include <QPair>

// For tests: records what was asked of the desktop and answers with a set result.
class RecordingDesktopLauncher : public DesktopLauncher
{
public:
  enum class Action { Reveal, Open, OpenUrl };

  bool revealFile(const QString& path) override;
  bool openDocument(const QString& path) override;
  bool openUrl(const QString& url) override;

  QList<QPair<Action, QString>> calls;
  bool answer = true;
};
