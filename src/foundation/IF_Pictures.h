#pragma once

#include <QIODevice>
#include <QObject>
#include <QSize>

// Reading and scaling pictures, for the layers that link no graphics (a photo a card brings) and
// for the windows' pictures from files (a person's photo, a company's logo), so that each is read
// alike: upright as the camera that took it says, and no larger in memory than it is wanted.
// Qt's picture readers live in the plugin "pictures" (foundation/Pictures gets it); this is all the
// program sees of them.
class IF_Pictures
{
public:
  // No picture of more pixels is decoded, whatever its caller allows: what a reader holds in
  // memory at most while it decodes a format that cannot decode scaled (8 bytes a pixel).
  static constexpr qint64 kMostPixels = 100'000'000;

  virtual ~IF_Pictures() = default;
  // The width and height of the picture as it is seen: its header's, turned as its orientation
  // (a phone's portrait photo is stored on its side) says; read before any pixel is decoded. An
  // empty size when the device holds no picture a reader knows. Reads the device from its start.
  virtual QSize StatedSize(QIODevice& picture) = 0;
  // The picture decoded upright and scaled to exactly that size (as StatedSize sees it), as a PNG
  // of eight bits a channel; empty when its pixels cannot be decoded or it has more than
  // kMostPixels. A JPEG is decoded at about the size asked, so that a camera's photo never needs
  // its full size in memory; another format (PNG, GIF) is read whole and may take what its size
  // needs. Reads the device from its start.
  virtual QByteArray ScaledPng(QIODevice& picture, QSize size) = 0;
};

#define IF_Pictures_iid "de.relavo.IF_Pictures/2"
Q_DECLARE_INTERFACE(IF_Pictures, IF_Pictures_iid)
