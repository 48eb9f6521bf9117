#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// The bytes of a file as the standard library reads them, apart from the Qt file code under test.
inline std::string readBack(const QString& path)
{
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a python3 script (an independent reader: csv, openpyxl, ...) with the arguments and returns
// what it prints as JSON. Debian's own python3 comes first, since the readers are Debian packages.
inline QJsonDocument runPythonJson(const QString& script, const QStringList& arguments)
{
  const QString debianPython = QStringLiteral("/usr/bin/python3");
  QProcess python;
  python.start(QFile::exists(debianPython) ? debianPython : QStringLiteral("python3"),
               QStringList{QStringLiteral("-c"), script} + arguments);
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    throw std::runtime_error("python3 failed: " + python.readAllStandardError().toStdString());
  return QJsonDocument::fromJson(python.readAllStandardOutput());
}
