#pragma once

#include <QFile>
#include <QString>

#include <fstream>
#include <iterator>
#include <string>

// The bytes of a file as the standard library reads them, apart from the Qt file code under test.
inline std::string readBack(const QString& path)
{
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
