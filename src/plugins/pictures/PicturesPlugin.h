#pragma once

#include "foundation/IF_Pictures.h"

#include <QObject>

// The program's pictures, read and scaled with Qt's image readers.
class PicturesPlugin : public QObject, public IF_Pictures
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID IF_Pictures_iid)
  Q_INTERFACES(IF_Pictures)

public:
  QSize StatedSize(QIODevice& picture) override;
  QByteArray ScaledPng(QIODevice& picture, QSize size) override;
};
