#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>

// Reading and scaling pictures, for the layers that link no graphics (a photo a card brings).
// Qt's picture readers live in the plugin "pictures" (foundation/Pictures gets it); this is all the
// program sees of them there.
class IF_Pictures
{
public:
  virtual ~IF_Pictures() = default;
  // The width and height the picture's header states, read before any pixel is decoded; an empty
  // size when the bytes are no picture a reader knows.
  virtual QSize StatedSize(const QByteArray& picture) = 0;
  // The picture decoded and scaled to exactly that size, as a PNG; empty when it cannot be decoded.
  virtual QByteArray ScaledPng(const QByteArray& picture, QSize size) = 0;
};

#define IF_Pictures_iid "de.relavo.IF_Pictures/1"
Q_DECLARE_INTERFACE(IF_Pictures, IF_Pictures_iid)
