#include "ui/windows/detail/cStatusItem.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <mutex>

namespace {
std::mutex gAvailabilityMutex;
std::function<bool()> gAvailability;
}  // namespace

cStatusItem::Fitted cStatusItem::Fit(QSize picture, int barHeight)
{
  Fitted fitted;
  if (barHeight < picture.height())
    fitted.factor = double(barHeight) / double(picture.height());
  fitted.length = float(picture.width() * fitted.factor);
  fitted.size = QSize(int(picture.width() * fitted.factor), int(picture.height() * fitted.factor));
  return fitted;
}

QImage cStatusItem::Prepare(const QImage& picture, int barHeight, bool keepColours)
{
  QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  if (!keepColours) {
    // Dark pixels become opaque black, light ones transparent.
    for (int y = 0; y < source.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < source.width(); ++x)
        line[x] = qRgba(0, 0, 0, (255 - qGray(line[x])) * qAlpha(line[x]) / 255);
    }
  }
  const Fitted fitted = Fit(source.size(), barHeight);
  if (fitted.size == source.size())
    return source;
  return source.scaled(fitted.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage cStatusItem::Highlight(const QImage& picture)
{
  QImage inverted = picture.convertToFormat(QImage::Format_ARGB32);
  inverted.invertPixels(QImage::InvertRgb);
  return inverted;
}

bool cStatusItem::Available()
{
  std::function<bool()> answer;
  {
    std::lock_guard lock(gAvailabilityMutex);
    answer = gAvailability;
  }
  return answer ? answer() : QSystemTrayIcon::isSystemTrayAvailable();
}

void cStatusItem::setAvailability(std::function<bool()> answer)
{
  std::lock_guard lock(gAvailabilityMutex);
  gAvailability = std::move(answer);
}

cStatusItem::cStatusItem(const QImage& picture, bool keepColours, QObject* parent)
  : QObject(parent), mImage(Prepare(picture, kBarHeight, keepColours)), mAlternate(Highlight(mImage)),
    mLength(Fit(picture.size(), kBarHeight).length)
{
  mTray = std::make_unique<QSystemTrayIcon>(QIcon(QPixmap::fromImage(mImage)));
  connect(mTray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
      Action();
  });
  mTray->show();
}

cStatusItem::~cStatusItem() = default;

void cStatusItem::setTitle(const QString& title)
{
  mTitle = title;
  if (mTray)
    mTray->setToolTip(title);
}

bool cStatusItem::IsShown() const { return mTray && mTray->isVisible(); }

void cStatusItem::Close()
{
  if (mTray)
    mTray->hide();
  mTray.reset();
}
