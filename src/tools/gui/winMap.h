#pragma once

#include "tools/GoogleMaps.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QLabel;
class QRadioButton;
class QSlider;
class QTimer;

// "Karte": one postal address as a static map picture from the map image service, with a zoom
// slider and four map types. Each request loads once, after the event that asked for it; the
// picture is fetched over https and shown as it comes. The window deletes itself when closed;
// whoever opens it keeps no reference.
class winMap : public QWidget
{
  Q_OBJECT

public:
  explicit winMap(QWidget* parent = nullptr);
  ~winMap() override;

  // The address to show: street line, postcode, city, country.
  void Init(const QString& street, const QString& plz, const QString& city, const QString& country);
  void LoadMapWithTimer();

  // The marker's address as composed by Init.
  const QString& MapString() const { return mMapString; }
  // The picture address of the last load; how many loads there were.
  const QString& LoadedAddress() const { return mLoadedAddress; }
  int LoadCount() const { return mLoadCount; }

  QLabel* HV_GoogleMaps = nullptr;
  QSlider* sl_zoom = nullptr;
  QRadioButton* RB_Strasse = nullptr;
  QRadioButton* RB_satellite = nullptr;
  QRadioButton* RB_hybrid = nullptr;
  QRadioButton* RB_Terrain = nullptr;
  QLabel* Label1 = nullptr;
  QTimer* TI_MapLoader = nullptr;

Q_SIGNALS:
  // The picture of the last load arrived (shown) or could not be had (told in the picture's place).
  void mapShown(bool ok);

private:
  void LoadMap();
  QString getMapType() const;
  void showFailure(const QString& text);

  std::unique_ptr<GoogleMaps> mGoogleMaps;
  QString mMapString;
  QString mLoadedAddress;
  int mLoadCount = 0;
  quint64 mGeneration = 0;
  QTemporaryDir mFolder;
};
