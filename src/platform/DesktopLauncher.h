#pragma once

#include <QString>

#include <memory>

// Hands files to the desktop: shows a file's folder in the file manager, opens a document with
// the program the desktop has for its type. Start-up keeps the default (xdg-open); tests install
// a recording one.
class DesktopLauncher
{
public:
  virtual ~DesktopLauncher() = default;

  // Shows the folder that holds the file. True when the request was handed on.
  virtual bool revealFile(const QString& path) = 0;
  // Opens the document. True when the program was started; whether it took the file is unknown.
  virtual bool openDocument(const QString& path) = 0;

  static DesktopLauncher& instance();
  // Replaces the launcher in use and returns the one before (nullptr for the built-in default).
  static std::unique_ptr<DesktopLauncher> install(std::unique_ptr<DesktopLauncher> launcher);
};
