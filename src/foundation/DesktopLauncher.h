#pragma once

#include "foundation/InstalledService.h"

#include <QString>

#include <memory>

// Hands files and addresses to the desktop: shows a file's folder in the file manager, opens a document with
// the program the desktop has for its type. The application installs the desktop's own way at
// start-up; tests install a recording one.
class DesktopLauncher : public InstalledService<DesktopLauncher>
{
public:
  virtual ~DesktopLauncher() = default;

  // Shows the folder that holds the file. True when the request was handed on.
  virtual bool revealFile(const QString& path) = 0;
  // Opens the document. True when the program was started; whether it took the file is unknown.
  virtual bool openDocument(const QString& path) = 0;
  // Opens an address with the desktop's program for its scheme (a mailto address in the mail
  // program). True when the program was started.
  virtual bool openUrl(const QString& url) = 0;
  // Whether the desktop names a program for files of the MIME type ("message/rfc822" for mail
  // files), asked before files are handed to it; one that cannot say is given the benefit of the
  // doubt.
  virtual bool hasProgramFor(const QString& mimeType) = 0;

  // Answers while nothing is installed: there is no desktop to hand the file to, so every
  // request is logged and refused.
  static std::shared_ptr<DesktopLauncher> fallback();
};

using ScopedDesktopLauncher = DesktopLauncher::Scoped;
