#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QSystemTrayIcon;

// An item in the system's status area that shows a picture fitted to the bar's height and a text
// (the tray icon and its tooltip; Linux trays show no title beside the icon). The picture maths
// are plain functions, so that they hold wherever a tray exists or not.
class cStatusItem : public QObject
{
  Q_OBJECT

public:
  // The picture fitted to the bar: never enlarged, shrunk to the bar's height when taller.
  struct Fitted
  {
    double factor = 1.0;
    float length = 0;  // the item's width, fraction kept
    QSize size;        // the scaled picture, each side cut toward zero
  };
  static Fitted Fit(QSize picture, int barHeight);
  // The picture scaled to the fitted size; without keepColours a black silhouette of its dark
  // pixels on a transparent ground first.
  static QImage Prepare(const QImage& picture, int barHeight, bool keepColours);
  // The highlight: every colour channel c becomes 255 - c, the transparency kept.
  static QImage Highlight(const QImage& picture);

  // Whether the system shows status items; tests may answer for it.
  static bool Available();
  static void setAvailability(std::function<bool()> answer);
  // The height the pictures are fitted to.
  static constexpr int kBarHeight = 22;

  // Shows the item at once. The picture is required.
  cStatusItem(const QImage& picture, bool keepColours, QObject* parent = nullptr);
  ~cStatusItem() override;

  const QImage& Image() const { return mImage; }
  const QImage& AlternateImage() const { return mAlternate; }
  QString Title() const { return mTitle; }
  void setTitle(const QString& title);
  // Ignored where the tray gives the item its size.
  void setLength(double points) { mLength = points; }
  double Length() const { return mLength; }
  bool IsShown() const;
  // Takes the item out of the status area.
  void Close();
  // What a click on the item does.
  virtual void Action() {}

private:
  QImage mImage;
  QImage mAlternate;
  QString mTitle;
  double mLength = 0;
  std::unique_ptr<QSystemTrayIcon> mTray;
};
