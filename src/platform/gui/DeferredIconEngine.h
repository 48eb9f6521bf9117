#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

#include <memory>

// An icon whose file is read only when it is first drawn or asked about. The program's icon is
// set before the first window shows; reading its SVG then would load the SVG plug-in and its
// library before the login dialog, where no platform needs it yet.
class DeferredIconEngine : public QIconEngine
{
public:
  explicit DeferredIconEngine(QString file);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QString key() const override;
  QIconEngine* clone() const override;
  bool isNull() override;

private:
  QIcon& icon();

  QString mFile;
  std::unique_ptr<QIcon> mIcon;
};
