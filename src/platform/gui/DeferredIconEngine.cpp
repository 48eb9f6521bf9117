/*
 * Keeps a file name and builds a QIcon from it on the first call that needs the picture; painting,
 * sizes and pixmaps are all passed on to that one icon.
 */
#include "platform/gui/DeferredIconEngine.h"

#include <utility>

DeferredIconEngine::DeferredIconEngine(QString file) : mFile(std::move(file)) {}

// The QIcon is created once and kept as long as the engine. Methods that must not load the file
// (key, clone, isNull) have to stay clear of this call.
QIcon& DeferredIconEngine::icon()
{
  if (!mIcon)
    mIcon = std::make_unique<QIcon>(mFile);
  return *mIcon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
  icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
  return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
  return icon().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
  return icon().pixmap(size, scale, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
  return icon().availableSizes(mode, state);
}

QString DeferredIconEngine::key() const { return QStringLiteral("DeferredIconEngine"); }

// The copy gets only the file name and builds its own icon when first used.
QIconEngine* DeferredIconEngine::clone() const { return new DeferredIconEngine(mFile); }

// Known without reading: the file is one of the program's own resources.
bool DeferredIconEngine::isNull() { return mFile.isEmpty(); }
