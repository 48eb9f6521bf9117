/*
 * Turns an image file into a company's logo and queues the SQL that stores or clears it. OfferMenu
 * drives the whole path: the menu choice leads either to Remove or through the file dialog and
 * ReadFile to Assign, which fits the picture and encodes it. Both changes reach the company object
 * at once, but the database only through the statement left in the unit of work. The functions
 * share no state, and Assign and Remove each ask for the write permission themselves, so they can
 * also be called without the menu.
 */
#include "ui/windows/company/CompanyLogo.h"

#include "db/cID.h"
#include "db/cUnitOfWork.h"
#include "foundation/FileType.h"
#include "foundation/FileTypes.h"
#include "foundation/Pictures.h"
#include "foundation/PluginLoader.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "model/companies/cCompany.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/PictureExtension.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "ui/controls/Controlextensions.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace CompanyLogo {

namespace {
// OfferMenu recognises the user's choice by comparing these texts, so the two must stay different.
const QString kAssignItem = QStringLiteral("Foto zuteilen");
const QString kRemoveItem = QStringLiteral("Foto löschen");

QString chooseFile(QWidget* parent)
{
  // The file types have to be set up before Jpeg() and Png() are dereferenced for the filter
  // below.
  FileTypes::Initialize();
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  request.title = QStringLiteral("Logo wählen");
  request.acceptCaption = QStringLiteral("Öffnen");
  request.nameFilters = FileType::dialogNameFilters(*FileTypes::Jpeg() + *FileTypes::Png());
  request.parent = parent;
  return UserInterfaceService::current()->chooseFile(request);
}
}  // namespace

// Works out the height at full width first and switches to the height limit only if that is
// exceeded. 300 × 200 gives 130 × 86 (86.67 cut off). 100 × 300 would be about 390 high, so it
// becomes 86 × 260. 1000 × 2 would come to 0 rows, which the lower bound raises to 1.
QImage Fit(const QImage& picture)
{
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
    return {};
  int width = kWidth;
  int height = std::max(1, int(double(picture.height()) / (double(picture.width()) / kWidth)));
  if (height > kMaximumHeight) {
    height = kMaximumHeight;
    width = std::max(1, int(double(picture.width()) / (double(picture.height()) / kMaximumHeight)));
  }
  // Eight bits a channel, whatever the file had: the stored PNG stays within its bound.
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
    .convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QString Encoded(const QImage& picture)
{
  return QString::fromLatin1(PictureExtension::stringValue(picture).toBase64());
}

QImage Decoded(const QByteArray& bytes) { return PictureExtension::getFromBinaryString(bytes); }

QString AssignStatement(const cID& companyId, const QString& encoded)
{
  return QStringLiteral("Update companies set picture=") + StringExtensions::getAsSQLFriendlyString(encoded) +
         QStringLiteral(" where id=") + companyId.getAsSQLFriendlyString();
}

QString RemoveStatement(const cID& companyId)
{
  return QStringLiteral("Update companies set picture=NULL where id=") + companyId.getAsSQLFriendlyString();
}

QImage ReadFile(const QString& path, QString* problem)
{
  // Puts the reason where the caller wants it, if anywhere, and gives the null image that each
  // failing path returns.
  const auto fail = [problem](const QString& text) {
    if (problem)
      *problem = text;
    return QImage();
  };
  if (path.isEmpty())
    return fail(QString());
  const QString name = QFileInfo(path).fileName();
  if (!QFileInfo(path).isFile())
    return fail(QStringLiteral("Die Datei „%1“ gibt es nicht.").arg(name));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(name));
  try {
    // Read as a person's photo is: upright, and a photo straight from the camera decoded scaled.
    IF_Pictures& pictures = Pictures::Get();
    // The size is asked for before any pixels are decoded, so that an oversized picture is turned
    // away without memory being spent on it.
    const QSize size = pictures.StatedSize(file);
    if (!size.isValid() || size.isEmpty())
      return fail(QStringLiteral("Die Datei „%1“ enthält kein Bild, das als Logo gelesen werden kann.").arg(name));
    // The product is taken in 64 bits because two large int sides could overflow. 8000 × 6000 is
    // 48,000,000 and passes, 9000 × 6000 is 54,000,000 and is refused.
    if (qint64(size.width()) * size.height() > kMaximumPixels)
      return fail(QStringLiteral("Das Bild in „%1“ ist mit %2 × %3 Bildpunkten zu groß für ein Logo.")
                    .arg(name)
                    .arg(size.width())
                    .arg(size.height()));
    // Read no larger than twice the well; Fit scales it to the well.
    const QSize reading(2 * kWidth, 2 * kMaximumHeight);
    // Pictures within 260 × 520 are read at their own size, larger ones are shrunk in proportion:
    // 4000 × 3000 is read as 260 × 195. A very flat one such as 10000 × 10 would round to a height
    // of 0, hence the minimum of one pixel.
    const QSize scaled = size.width() > reading.width() || size.height() > reading.height()
                           ? size.scaled(reading, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                           : size;
    const QImage picture = Decoded(pictures.ScaledPng(file, scaled));
    if (picture.isNull())
      return fail(
        QStringLiteral("Das Bild in „%1“ ist beschädigt oder unvollständig; es kann nicht als Logo gelesen werden.")
          .arg(name));
    return picture;
  } catch (const PluginLoader::PluginMissingException& missing) {
    // A missing plugin becomes an ordinary reason for the user; other exceptions pass on to the
    // caller.
    return fail(missing.message());
  }
}

Outcome Assign(cCompany& company, cUnitOfWork& unitOfWork, const QImage& picture)
{
  const QImage fitted = Fit(picture);
  if (fitted.isNull())
    return Outcome::Unchanged;
  if (!company.PermissionToWriteGranted(true))
    return Outcome::Refused;
  // The company gets the bytes decoded from the very text that goes into the statement, so that
  // the object in memory and the saved column agree.
  const QString encoded = Encoded(fitted);
  company.setPicture(QByteArray::fromBase64(encoded.toLatin1()));
  unitOfWork.AddUpdateSQL(AssignStatement(company.Id(), encoded));
  return Outcome::Assigned;
}

Outcome Remove(cCompany& company, cUnitOfWork& unitOfWork)
{
  if (!company.PermissionToWriteGranted(true))
    return Outcome::Refused;
  company.setPicture(QByteArray());
  unitOfWork.AddUpdateSQL(RemoveStatement(company.Id()));
  return Outcome::Removed;
}

Outcome OfferMenu(cCompany& company, cUnitOfWork& unitOfWork, QWidget* parent, std::optional<QPoint> at)
{
  MenuItem menu;
  Controlextensions::append(menu, kAssignItem);
  if (!company.Picture().isEmpty())
    Controlextensions::append(menu, kRemoveItem);
  // Watches the parent through both the menu and the file dialog. Without a parent there is no
  // window to lose, so the checks below apply only when one was given.
  const QPointer<QWidget> alive(parent);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, at);
  // The window may have closed while the menu was open.
  if (!chosen || (parent && !alive))
    return Outcome::Unchanged;
  if (chosen->Text() == kRemoveItem)
    return Remove(company, unitOfWork);
  if (chosen->Text() != kAssignItem)
    return Outcome::Unchanged;
  // Asked before the file dialog, so that no one picks a file only to be refused.
  if (!company.PermissionToWriteGranted(true))
    return Outcome::Refused;
  QString problem;
  const QImage picture = ReadFile(chooseFile(parent), &problem);
  if (parent && !alive)
    return Outcome::Unchanged;
  if (picture.isNull()) {
    // Nothing is stored; the user learns why (a cancelled dialog needs no word).
    if (!problem.isEmpty())
      UIStuff::gMessage(problem, QString(), QStringLiteral("Ok"));
    return Outcome::Unchanged;
  }
  return Assign(company, unitOfWork, picture);
}

}  // namespace CompanyLogo
