/*
 * Keeps no state between calls: each method returns an object the caller owns, or null when
 * opening fails, and a device passed in must outlive that object.
 */
#pragma once

#include "foundation/IF_ZipArchives.h"

#include <QObject>

// The zip archives of the program, made with QuaZip.
class ZipArchivesPlugin : public QObject, public IF_ZipArchives
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID IF_ZipArchives_iid)
  Q_INTERFACES(IF_ZipArchives)

public:
  std::unique_ptr<IF_ZipWriter> CreateArchive(QIODevice* device, bool utf8Names) override;
  std::unique_ptr<IF_ZipWriter> CreateArchive(const QString& path, bool utf8Names) override;
  std::unique_ptr<IF_ZipReader> OpenArchive(const QString& path) override;
  std::unique_ptr<IF_ZipReader> OpenArchive(QIODevice* device) override;
};
