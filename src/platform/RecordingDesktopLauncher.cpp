/*
 * Each reveal or open request is appended to calls and gets the same preset answer. hasProgramFor
 * leaves no record and compares types without regard to case.
 */
#include "platform/RecordingDesktopLauncher.h"

bool RecordingDesktopLauncher::revealFile(const QString& path)
{
  calls.append({Action::Reveal, path});
  return answer;
}

bool RecordingDesktopLauncher::openDocument(const QString& path)
{
  calls.append({Action::Open, path});
  return answer;
}

bool RecordingDesktopLauncher::openUrl(const QString& url)
{
  calls.append({Action::OpenUrl, url});
  return answer;
}

bool RecordingDesktopLauncher::hasProgramFor(const QString& mimeType)
{
  return !typesWithoutProgram.contains(mimeType, Qt::CaseInsensitive);
}
