#pragma once

#include "foundation/DesktopLauncher.h"

#include <QList>
#include <QPair>
#include <QStringList>

// For tests: records what was asked of the desktop and answers with a set result.
class RecordingDesktopLauncher : public DesktopLauncher
{
public:
  enum class Action { Reveal, Open, OpenUrl };

  bool revealFile(const QString& path) override;
  bool openDocument(const QString& path) override;
  bool openUrl(const QString& url) override;
  // Every type has a program, but those named in typesWithoutProgram.
  bool hasProgramFor(const QString& mimeType) override;

  QList<QPair<Action, QString>> calls;
  bool answer = true;
  QStringList typesWithoutProgram;
};
