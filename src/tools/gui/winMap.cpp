/*
 * Shows one address as a map picture that is downloaded into a temporary folder and set on a
 * label. Init composes the address; it, the zoom slider and the map type buttons go through
 * LoadMapWithTimer, whose timer runs LoadMap. Downloads may overlap, so each carries the value of
 * mGeneration at its start and its result counts only while that is still the newest. Each current
 * result ends in mapShown, with either the picture or a failure text in the label.
 */
#include "tools/gui/winMap.h"

#include "foundation/HttpsDownloadTask.h"
#include "foundation/TransferFailure.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/controls/AnchorLayout.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The whole text must match one of the short forms, in either letter case; a country written out
// goes on to the map service unchanged.
bool isGermany(const QString& country)
{
  for (const char* form : {"D", "DG", "BRD", "DL"})
    if (country.compare(QLatin1String(form), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

const QString kNotLoaded = QStringLiteral("Die Karte konnte nicht geladen werden. ");

// The map service as the failures name it: by the host of the address asked.
TransferFailure::Peer mapService(const QString& address)
{
  return TransferFailure::Peer::At(QStringLiteral("Kartendienst"), address);
}

}  // namespace

winMap::winMap(QWidget* parent)
  : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
  setObjectName(QStringLiteral("winMap"));
  setAttribute(Qt::WA_DeleteOnClose);
  // No user text names a particular map service.
  setWindowTitle(QStringLiteral("Karte"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Not resizable: the picture has the size it was asked for.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  MenuBar::SetMenuBar(this, &MenuBars::MB_JustClose());
  MenuHandlers::Add(this, QStringLiteral("CloseItem"), [this] {
    close();
    return true;
  });

  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("content"));
  outer->addWidget(content);
  auto* anchors = new AnchorLayout(content, QSize(640, 511));
  content->setFixedSize(anchors->pixels(QSize(640, 511)));

  HV_GoogleMaps = new QLabel(content);
  HV_GoogleMaps->setObjectName(QStringLiteral("HV_GoogleMaps"));
  HV_GoogleMaps->setAlignment(Qt::AlignCenter);
  HV_GoogleMaps->setWordWrap(true);
  anchors->addWidget(HV_GoogleMaps, 0, 0, 640, 468, QStringLiteral("LTRB"));

  sl_zoom = new QSlider(Qt::Horizontal, content);
  sl_zoom->setObjectName(QStringLiteral("sl_zoom"));
  // Range and value are set before the signal is connected, so building the window starts no load.
  sl_zoom->setRange(0, 20);
  sl_zoom->setValue(16);
  sl_zoom->setSingleStep(1);
  // A page step as wide as the range takes the slider straight to an end.
  sl_zoom->setPageStep(20);
  // Without tracking a drag reports its value on release only, so a drag costs one load and not
  // one per step.
  sl_zoom->setTracking(false);
  sl_zoom->setTickPosition(QSlider::NoTicks);
  anchors->addWidget(sl_zoom, 486, 480, 134, 23, QStringLiteral("RB"));

  const auto radio = [content](const char* name, const QString& text) {
    auto* button = new QRadioButton(text, content);
    button->setObjectName(QLatin1String(name));
    return button;
  };
  RB_Strasse = radio("RB_Strasse", QStringLiteral("Strassen"));
  RB_satellite = radio("RB_satellite", QStringLiteral("Satellit"));
  RB_hybrid = radio("RB_hybrid", QStringLiteral("Hybrid"));
  RB_Terrain = radio("RB_Terrain", QStringLiteral("Terrain"));
  RB_Strasse->setChecked(true);
  // The group makes the buttons exclusive, which leaves one map type checked for getMapType.
  auto* types = new QButtonGroup(this);
  for (QRadioButton* button : {RB_Strasse, RB_satellite, RB_hybrid, RB_Terrain})
    types->addButton(button);
  anchors->addWidget(RB_Strasse, 20, 480, 77, 20, QStringLiteral("LB"));
  anchors->addWidget(RB_satellite, 103, 480, 67, 20, QStringLiteral("LB"));
  anchors->addWidget(RB_hybrid, 180, 480, 67, 20, QStringLiteral("LB"));
  anchors->addWidget(RB_Terrain, 259, 480, 67, 20, QStringLiteral("LB"));

  Label1 = new QLabel(QStringLiteral("Zoom"), content);
  Label1->setObjectName(QStringLiteral("Label1"));
  anchors->addWidget(Label1, 423, 480, 65, 20, QStringLiteral("RB"));

  TI_MapLoader = new QTimer(this);
  TI_MapLoader->setObjectName(QStringLiteral("TI_MapLoader"));
  TI_MapLoader->setSingleShot(true);
  TI_MapLoader->setInterval(1);

  connect(sl_zoom, &QSlider::valueChanged, this, [this] { LoadMapWithTimer(); });
  connect(types, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    // A change of type toggles two buttons, the old one off and the new one on; only the second
    // asks for a load.
    if (on)
      LoadMapWithTimer();
  });
  connect(TI_MapLoader, &QTimer::timeout, this, [this] { LoadMap(); });
  adjustSize();
}

winMap::~winMap() = default;

// For street S, postcode P, city C and country "D" the marker address becomes "S,P+C,Deutschland",
// while the title reads "S, P C D" with the country as given.
void winMap::Init(const QString& street, const QString& plz, const QString& city, const QString& country)
{
  mGoogleMaps = std::make_unique<GoogleMaps>();
  const QString normalised = isGermany(country) ? QStringLiteral("Deutschland") : country;
  mMapString = street + u',' + plz + u'+' + city;
  setWindowTitle(street + QStringLiteral(", ") + plz + u' ' + city + u' ' + country);
  // An empty country adds nothing, so the address ends with the city and has no trailing comma.
  if (!normalised.isEmpty())
    mMapString += u',' + normalised;
  LoadMapWithTimer();
}

// Starting a running timer restarts it, so several requests within one event end in a single load.
void winMap::LoadMapWithTimer() { TI_MapLoader->start(); }

QString winMap::getMapType() const
{
  if (RB_Strasse->isChecked())
    return QStringLiteral("roadmap");
  if (RB_hybrid->isChecked())
    return QStringLiteral("hybrid");
  if (RB_satellite->isChecked())
    return QStringLiteral("satellite");
  if (RB_Terrain->isChecked())
    return QStringLiteral("terrain");
  return QString();
}

void winMap::LoadMap()
{
  TI_MapLoader->stop();
  // The slider and the buttons can ask for a load before Init has run; there is no address to show
  // then.
  if (!mGoogleMaps)
    return;
  // The same GoogleMaps object serves every load after an Init, so the marker of the load before
  // has to go first.
  mGoogleMaps->ClearMarkers();
  mGoogleMaps->AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("Label"), mMapString);
  mLoadedAddress = mGoogleMaps->getFullMap(HV_GoogleMaps->width(), HV_GoogleMaps->height(), 5, QStringLiteral("red"),
                                           sl_zoom->value(), getMapType());
  ++mLoadCount;
  // Raised before anything can fail, so a download still running from an earlier load is outdated
  // even when this one stops at the folder check. The number also names the file, which keeps
  // overlapping downloads from writing over each other.
  const quint64 generation = ++mGeneration;
  if (!mFolder.isValid()) {
    showFailure(QStringLiteral("Die Karte kann nicht geladen werden: kein Platz für die Datei."));
    return;
  }
  HttpsClient::Request request;
  request.url = mLoadedAddress;
  request.stalledSeconds = 15;
  auto* download = new HttpsDownloadTask(request, mFolder.filePath(QStringLiteral("map-%1").arg(generation)));
  // As a child of the window the task goes with it if the window closes during the transfer.
  download->setParent(this);
  connect(download, &HttpsDownloadTask::completed, this,
          [this, download, generation](long status, const auto&, const QString& file) {
            // The task is still emitting its signal here, so its deletion waits for the event
            // loop.
            download->deleteLater();
            // An outdated result leaves the label alone; its file stays in mFolder, which is
            // removed with the window.
            if (generation != mGeneration)
              return;
            QPixmap picture;
            // Status 200 alone is not enough: the file must also load as a picture, and any other
            // content goes to the failure branch.
            if (status == 200 && picture.load(file)) {
              HV_GoogleMaps->setPixmap(picture);
              Q_EMIT mapShown(true);
            } else {
              // A success without a picture (a 200 with a page, a 204) has no reason of its own.
              showFailure(status >= 200 && status < 300
                            ? QStringLiteral("Der Kartendienst hat keine Karte geliefert.")
                            : kNotLoaded + TransferFailure::StatusReason(status, mapService(mLoadedAddress)));
            }
            // The pixmap holds the picture in memory by now, so the file is no longer needed.
            QFile::remove(file);
          });
  connect(download, &HttpsDownloadTask::failed, this, [this, download, generation](int code, const QString&) {
    download->deleteLater();
    // With the generation still current, mLoadedAddress is the address this very download asked
    // for, so the reason names the right host.
    if (generation == mGeneration)
      showFailure(kNotLoaded + TransferFailure::Reason(code, mapService(mLoadedAddress)));
  });
  // Started after both handlers are connected, so neither outcome can be missed.
  download->Start();
}

// Puts the text where the map was, so that no earlier picture stays beside an address it does not
// show. The signal comes last, when the label already holds the text.
void winMap::showFailure(const QString& text)
{
  HV_GoogleMaps->setPixmap(QPixmap());
  HV_GoogleMaps->setText(text);
  Q_EMIT mapShown(false);
}
