#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

// The object "relavo" of a page's web channel: what the page posts reaches the view's handler.
class ChannelBridge : public QObject
{
  Q_OBJECT

public:
  explicit ChannelBridge(QObject* parent = nullptr) : QObject(parent) {}

  std::function<void(const QString&, const QVariant&)> handler;

  Q_INVOKABLE void post(const QString& key, const QVariant& value)
  {
    if (handler)
      handler(key, value);
  }
};
