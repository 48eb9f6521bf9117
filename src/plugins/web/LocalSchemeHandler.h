#pragma once

#include <QHash>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves "relavo://app/<path>": the files of the web folder, Qt's web channel script, and page
// texts that a view was given (setHtml) under a generated name. Nothing outside the web folder is
// served, whatever the path says.
class LocalSchemeHandler : public QWebEngineUrlSchemeHandler
{
  Q_OBJECT

public:
  static const QByteArray kScheme;
  static const QString kHost;

  explicit LocalSchemeHandler(QObject* parent = nullptr);

  void setWebFolder(const QString& folder);
  // Serves the text at the path (below the host) until it is replaced or dropped.
  void setGeneratedPage(const QString& path, const QByteArray& html);
  void dropGeneratedPage(const QString& path);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
  QString mWebFolder;
  QHash<QString, QByteArray> mGeneratedPages;
};
