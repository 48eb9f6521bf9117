#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands for the desktop's web browser while it lives: the web addresses the program hands to
// QDesktopServices are kept in order instead of being opened.
class RecordingBrowser : public QObject
{
  Q_OBJECT

public:
  RecordingBrowser()
  {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
  }
  ~RecordingBrowser() override
  {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  }
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  QStringList opened;

public Q_SLOTS:
  void open(const QUrl& url) { opened << url.toString(); }
};
