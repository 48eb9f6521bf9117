#pragma once

#include <QString>

#include <memory>

// Hands files to the desktop: shows a file's folder in the file manager, opens a document with
// the program the desktop has for its type. Unless something else is installed, xdg-open does it;
// tests install a recording one.
class DesktopLauncher
{
public:
  virtual ~DesktopLauncher() = default;

  // Shows the folder that holds the file. True when the request was handed on.
  virtual bool revealFile(const QString& path) = 0;
  // Opens the document. True when the program was started; whether it took the file is unknown.
  virtual bool openDocument(const QString& path) = 0;

  // The installed launcher (xdg-open when none is, or after installing nullptr).
  static std::shared_ptr<DesktopLauncher> current();
  // Installs a launcher and returns the one installed before.
  static std::shared_ptr<DesktopLauncher> install(std::shared_ptr<DesktopLauncher> launcher);
};

// Installs a launcher for the life of the object and then restores the one before it.
class ScopedDesktopLauncher
{
public:
  explicit ScopedDesktopLauncher(std::shared_ptr<DesktopLauncher> launcher);
  ~ScopedDesktopLauncher();
  ScopedDesktopLauncher(const ScopedDesktopLauncher&) = delete;
  ScopedDesktopLauncher& operator=(const ScopedDesktopLauncher&) = delete;

private:
  std::shared_ptr<DesktopLauncher> mPrevious;
};
