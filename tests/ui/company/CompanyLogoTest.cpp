// A company's logo: fitted to the logo well, stored as Base64 of a PNG, queued with the unit of
// work only after the right to change the company was granted, and read back after the save.
#include "../db/DbTestSupport.h"
#include "CameraPhotos.h"
#include "QStringPrinting.h"
#include "ScriptedPopupMenu.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cID.h"
#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "model/companies/cCompany.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/windows/company/CompanyLogo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <ostream>

namespace {

using Outcome = CompanyLogo::Outcome;

// Stands in for the logged-in user. The tests switch mayUpdate while running, while creating and
// deleting stay granted. SetUp makes it the current user for the code under test, so one object
// steers the menu path as well as direct calls to Assign.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool tell) override
  {
    // The message depends on tell, so a caller that asks silently gets a plain false. The refusal
    // test counts messages and thereby notices whether a caller asked aloud, and how often.
    if (!mayUpdate && tell)
      UIStuff::gMessage(QStringLiteral("Sie haben keine Berechtigung zum Ändern."));
    return mayUpdate;
  }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  bool mayUpdate = true;
};

// A picture with a red left half and a blue right half, so that scaling errors show.
QImage halves(int width, int height)
{
  // The whole picture is painted blue first and the left half red over it. The half is width / 2
  // in whole pixels, so a picture one pixel wide gets a red strip of width 0 and stays blue.
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // The painter is a temporary that ends with this statement. Painting is therefore finished
  // before the picture is returned.
  QPainter(&picture).fillRect(0, 0, width / 2, height, Qt::red);
  return picture;
}

class CompanyLogoTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { WindowLogins::Connect(); }
  // install hands back the user it replaces. TearDown puts that one back, so tests running later
  // in the same process do not inherit these rights.
  void SetUp() override { mPreviousUser = IF_CurrentUser::install(mRights); }
  void TearDown() override { IF_CurrentUser::install(mPreviousUser); }

  // Writes the company and its head unit by direct SQL instead of through a unit of work. The
  // queues that the tests count therefore hold nothing but logo statements.
  static std::shared_ptr<cCompany> storedCompany(const QString& name)
  {
    // The id comes from the insert itself, because the unit's row below must point at this
    // company.
    const qint64 id = plainValue("insert into companies (name) values ('" + name + "') returning id").toLongLong();
    plainQuery("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
               QString::number(id) + ", 1)");
    return cCompany::NewInstance(cID(id, false));
  }
  // A file of the picture in the given format.
  QString file(const QString& name, const QImage& picture, const char* format)
  {
    const QString path = mFolder.filePath(name);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // QString does not allow.
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }

  // Order matters from here on: the scoped installers below are initialised from the scripted
  // objects declared just before them, and members are built in order of declaration and destroyed
  // in reverse.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenu = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenu{mMenu};
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // Removes the directory with all test pictures when the fixture is destroyed, after each test.
  QTemporaryDir mFolder;
};

}  // namespace

TEST_F(CompanyLogoTest, APictureIsFittedToTheWellWithinABound)
{
  struct Case
  {
    const char* name;
    QSize from;
    QSize to;
  };
  // The width becomes 130 and the height follows the proportions, cut down: 300 × 100 gives 130 ·
  // 100 / 300 = 43.3, so 43. Where that height would pass 260, the height rules instead: 100 ×
  // 1000 would be 1300 high, so it becomes 26 × 260. A side that would be cut to 0 stays at 1, as
  // with 10000 × 3.
  const Case cases[] = {
    {"wide", {1300, 650}, {130, 65}},
    {"small pictures are enlarged", {65, 65}, {130, 130}},
    {"the width already", {130, 40}, {130, 40}},
    {"the height is cut to whole pixels", {300, 100}, {130, 43}},
    {"a thin strip keeps one pixel", {10000, 3}, {130, 1}},
    {"a tall picture is held to the bound", {100, 1000}, {26, 260}},
    {"a hair-thin tall one keeps one pixel", {1, 5000}, {1, 260}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage fitted = CompanyLogo::Fit(halves(c.from.width(), c.from.height()));
    EXPECT_EQ(fitted.size(), c.to);
  }
  const QImage fitted = CompanyLogo::Fit(halves(1300, 650));
  // In the fitted 130 × 65 picture the colours meet at x = 65. Both probes lie far from that edge,
  // where smoothing cannot mix the colours, so exact equality may be asked for.
  EXPECT_EQ(fitted.pixelColor(10, 30), QColor(Qt::red));
  EXPECT_EQ(fitted.pixelColor(120, 30), QColor(Qt::blue));
  // A null picture has no proportions to scale by; it comes back null instead of as an empty well.
  EXPECT_TRUE(CompanyLogo::Fit(QImage()).isNull());
}

TEST_F(CompanyLogoTest, TheStoredFormIsOneLineOfBase64OfAPng)
{
  const QImage fitted = CompanyLogo::Fit(halves(1300, 650));
  const QString encoded = CompanyLogo::Encoded(fitted);
  EXPECT_FALSE(encoded.contains('\n'));
  EXPECT_TRUE(encoded.startsWith("iVBORw0KGgo")) << "the PNG signature";
  // Read back by Qt's PNG reader alone, not through the program's own decoder.
  QByteArray bytes = QByteArray::fromBase64(encoded.toLatin1());
  // The buffer works on the byte array through a pointer and the reader on the buffer, so the
  // three must be declared in this order and live until the picture is read. The reader opens the
  // buffer itself.
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(back.size(), QSize(130, 65));
  // PNG keeps colours without loss, so the colour is compared exactly; the JPEG photos further
  // down get thresholds instead.
  EXPECT_EQ(back.pixelColor(10, 30), QColor(Qt::red));
  EXPECT_TRUE(CompanyLogo::Encoded(QImage()).isEmpty());

  // The text goes into the literal unchanged. The Base64 alphabet has neither quote nor backslash,
  // so nothing in it needs escaping; +, / and = are passed here to show that they arrive as they
  // are.
  EXPECT_EQ(CompanyLogo::AssignStatement(cID(42, false), "iVBO+/=="),
            "Update companies set picture=E'iVBO+/==' where id=42");
  EXPECT_EQ(CompanyLogo::RemoveStatement(cID(42, false)), "Update companies set picture=NULL where id=42");
}

TEST_F(CompanyLogoTest, TheMenuOffersRemovingOnlyWhileThereIsALogo)
{
  const auto company = storedCompany("Menü AG");
  const auto unitOfWork = cUnitOfWork::New();
  const QString png = file("logo.png", halves(1300, 650), "PNG");
  const QString jpeg = file("logo.jpg", halves(200, 100), "JPEG");
  const QString notAPicture = mFolder.filePath("notiz.png");
  {
    // The block closes the file, and so flushes it, before the menu is asked to read it. The name
    // ends in .png but the content is plain text, so the content has to decide.
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
  }

  struct Step
  {
    const char* name;
    QString item;  // empty: the menu is dismissed
    QString file;  // empty: the dialog is cancelled
    Outcome outcome;
    QStringList offered;
  };
  const QStringList both{"Foto zuteilen", "Foto löschen"};
  const QStringList assignOnly{"Foto zuteilen"};
  // The steps share one company and build on each other: offered is the menu as the step before
  // left it. After the PNG the menu also offers removing, and after the removal it is back to
  // assigning alone. Reordering the steps changes the expected menus.
  const Step steps[] = {
    {"dismissed", "", "", Outcome::Unchanged, assignOnly},
    {"dialog cancelled", "Foto zuteilen", "", Outcome::Unchanged, assignOnly},
    {"a file that is gone", "Foto zuteilen", mFolder.filePath("weg.png"), Outcome::Unchanged, assignOnly},
    {"a file that is no picture", "Foto zuteilen", notAPicture, Outcome::Unchanged, assignOnly},
    {"a PNG", "Foto zuteilen", png, Outcome::Assigned, assignOnly},
    {"removed", "Foto löschen", "", Outcome::Removed, both},
    {"a JPEG", "Foto zuteilen", jpeg, Outcome::Assigned, assignOnly},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The choice is scripted before OfferMenu runs, because the call shows the menu and acts on
    // the answer before it returns.
    if (step.item.isEmpty())
      mMenu->dismiss();
    else
      mMenu->choose(step.item);
    // A file answer is prepared just for the steps that reach the file dialog. An empty path
    // stands for cancelling it.
    if (step.item == "Foto zuteilen")
      mUi->answerFile(step.file);
    EXPECT_EQ(CompanyLogo::OfferMenu(*company, *unitOfWork, nullptr, std::nullopt), step.outcome);
    EXPECT_EQ(mMenu->menus.back().texts(), step.offered);
  }
  // A cancelled dialog says nothing; a file that is gone or holds no picture is named.
  ASSERT_EQ(mUi->messages().size(), 2u);
  // The message names the file without its folder, although the full path was handed in.
  EXPECT_EQ(mUi->messages()[0].message, "Die Datei „weg.png“ gibt es nicht.");
  EXPECT_EQ(mUi->messages()[1].message, "Die Datei „notiz.png“ enthält kein Bild, das als Logo gelesen werden kann.");
  ASSERT_FALSE(mUi->fileRequests().empty());
  const auto request = mUi->fileRequests().front();
  EXPECT_EQ(request.mode, UserInterfaceService::FileMode::Open);
  EXPECT_EQ(request.nameFilters.size(), 2) << request.nameFilters.join(" | ").toStdString();

  // Both assignments and the removal are queued in order; the last one decides.
  const QStringList queued = unitOfWork->OtherSQLCommands();
  // Seven steps leave three statements: PNG, removal, JPEG. The four steps that end as Unchanged
  // add nothing to the queue.
  ASSERT_EQ(queued.size(), 3);
  const QString id = company->Id().stringValue();
  EXPECT_TRUE(queued[0].startsWith("Update companies set picture=E'iVBORw0KGgo"));
  EXPECT_EQ(queued[1], "Update companies set picture=NULL where id=" + id);
  EXPECT_TRUE(queued[2].endsWith("' where id=" + id));
  // Nothing has been committed yet, so the company object itself already carries the new logo. The
  // JPEG of 200 × 100 is fitted to 130 × 65.
  EXPECT_EQ(CompanyLogo::Decoded(company->Picture()).size(), QSize(130, 65));
}

TEST_F(CompanyLogoTest, WithoutTheRightNothingIsQueuedAndNoFileAsked)
{
  const auto company = storedCompany("Nur Lesen GmbH");
  const auto unitOfWork = cUnitOfWork::New();
  // One logo is assigned while the right is still granted. Without it there would be nothing to
  // preserve, and the menu would not offer the removal tried below.
  ASSERT_EQ(CompanyLogo::Assign(*company, *unitOfWork, halves(20, 20)), Outcome::Assigned);
  mRights->mayUpdate = false;
  mMenu->choose("Foto zuteilen");
  EXPECT_EQ(CompanyLogo::OfferMenu(*company, *unitOfWork, nullptr, std::nullopt), Outcome::Refused);
  // The right is asked for before the file dialog, so the user does not pick a file in vain.
  EXPECT_TRUE(mUi->fileRequests().empty());
  EXPECT_EQ(CompanyLogo::Assign(*company, *unitOfWork, halves(40, 40)), Outcome::Refused);
  mMenu->choose("Foto löschen");
  EXPECT_EQ(CompanyLogo::OfferMenu(*company, *unitOfWork, nullptr, std::nullopt), Outcome::Refused);
  // Three refused calls, three messages: assigning by menu, assigning directly, removing by menu.
  // Each path tells the user exactly once.
  EXPECT_EQ(mUi->messages().size(), 3u);
  EXPECT_EQ(unitOfWork->OtherSQLCommands().size(), 1);
  EXPECT_EQ(CompanyLogo::Decoded(company->Picture()).size(), QSize(130, 130)) << "the logo stays";
}

TEST_F(CompanyLogoTest, TheLogoSurvivesSaveAndReload)
{
  const auto company = storedCompany("Logo & Söhne");
  const auto unitOfWork = cUnitOfWork::New();
  ASSERT_EQ(CompanyLogo::Assign(*company, *unitOfWork, halves(1300, 650)), Outcome::Assigned);
  ASSERT_TRUE(unitOfWork->commit(false));
  const QString id = company->Id().stringValue();
  // The server decodes the column itself and shows the first four bytes in hex. This proves that
  // the stored text is valid Base64 of a PNG without relying on Decoded.
  EXPECT_EQ(plainValue("select encode(substring(decode(picture, 'base64') from 1 for 4), 'hex') from companies where "
                       "id=" +
                       id),
            "89504e47");

  // The first object still holds the picture it was given, so the check goes through a new
  // instance made from the id.
  const auto reloaded = cCompany::NewInstance(company->Id());
  const QImage logo = CompanyLogo::Decoded(reloaded->Picture());
  EXPECT_EQ(logo.size(), QSize(130, 65));
  EXPECT_EQ(logo.pixelColor(120, 30), QColor(Qt::blue));

  // Removed and saved: none after the reload.
  ASSERT_EQ(CompanyLogo::Remove(*reloaded, *unitOfWork), Outcome::Removed);
  ASSERT_TRUE(unitOfWork->commit(false));
  EXPECT_TRUE(cCompany::NewInstance(company->Id())->Picture().isEmpty());
  // Both sides are checked: the model gives an empty text, and the column holds NULL and not an
  // empty string. The t is how PostgreSQL writes true.
  EXPECT_EQ(plainValue("select picture is null from companies where id=" + id), "t");
}

// A logo whose header promises more than a reader can take, written around the program's fitting:
// the server refuses it, the program says why in German, and the stored logo stays.
TEST_F(CompanyLogoTest, ALogoTheServerRefusesIsToldInGerman)
{
  const auto company = storedCompany("Riesen GmbH");
  const auto unitOfWork = cUnitOfWork::New();
  ASSERT_EQ(CompanyLogo::Assign(*company, *unitOfWork, halves(1300, 650)), Outcome::Assigned);
  ASSERT_TRUE(unitOfWork->commit(false));
  const QString id = company->Id().stringValue();
  // Kept as text, so that the comparison after the failed commit covers the whole picture and not
  // just its size.
  const QString stored = plainValue("select picture from companies where id=" + id);
  // A PNG header of 60 000 × 60 000 pixels.
  unitOfWork->AddUpdateSQL(
    CompanyLogo::AssignStatement(company->Id(), "iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAIAAAAPsOIVAAAAAElFTkSuQmCC"));
  // Stays empty if the commit does not throw. The check for the message then fails, so a server
  // that accepts the logo is noticed without a separate assertion.
  QString refusal;
  try {
    unitOfWork->commit(false);
  } catch (const std::exception& e) {
    refusal = QString::fromUtf8(e.what());
  }
  EXPECT_TRUE(
    refusal.contains("Das Logo ist mit 60000 × 60000 Pixeln zu groß: höchstens 1000 × 1000 Pixel werden gespeichert."))
    << refusal.toStdString();
  EXPECT_EQ(plainValue("select picture from companies where id=" + id), stored);
}

namespace {

// The CRC-32 that PNG chunks carry, computed bit by bit from the low end. It starts with all bits
// set and is inverted at the end, so an empty input gives 0.
quint32 crc32(const QByteArray& bytes)
{
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    // The cast keeps a byte above 0x7F from being sign-extended where char is signed; 0x89 would
    // otherwise also flip the upper 24 bits.
    crc ^= quint8(byte);
    // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the polynomial
    // is applied just when a one is shifted out.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray bigEndian(quint32 value)
{
  // PNG stores numbers with the highest byte first: 60000 is 0xEA60 and becomes 00 00 EA 60. The
  // sum starts with a QByteArray so that + appends characters instead of adding numbers.
  return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// The start of a PNG whose header promises a picture of that size.
QByteArray pngHeader(quint32 width, quint32 height)
{
  // Four bytes of type and 13 of data: width, height and five more. The length 5 is given because
  // the literal contains zero bytes, at which a plain C string would end.
  const QByteArray ihdr =
    QByteArray("IHDR") + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
  // The length field counts the data without the four letters of the type, while the checksum
  // covers both. For the header that is 17 - 4 = 13, for IEND 0.
  const auto chunk = [](const QByteArray& typeAndData) {
    return bigEndian(quint32(typeAndData.size() - 4)) + typeAndData + bigEndian(crc32(typeAndData));
  };
  // The header is read up to the first data; a few compressed rows of it follow.
  const QByteArray data = QByteArray("IDAT") + qCompress(QByteArray(4096, '\0')).mid(4);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk(data) + chunk(QByteArray("IEND"));
}

}  // namespace

// A photo as a camera makes it is read scaled and becomes the logo; a header that promises more
// pixels than a logo is read from is refused with a word, and nothing is queued.
TEST_F(CompanyLogoTest, ALargePhotoIsReadScaledAndAnOversizedOneRefused)
{
  const auto company = storedCompany("Großbild KG");
  const auto unitOfWork = cUnitOfWork::New();
  QString photo;
  {
    // At three bytes per pixel this picture takes 144 million bytes. The block frees it before the
    // photo is read back, so the two do not lie in memory together.
    QImage camera(8000, 6000, QImage::Format_RGB888);
    camera.fill(Qt::blue);
    QPainter(&camera).fillRect(0, 0, 4000, 6000, Qt::red);
    photo = file("kamera.jpg", camera, "JPEG");
  }
  mMenu->choose("Foto zuteilen");
  mUi->answerFile(photo);
  EXPECT_EQ(CompanyLogo::OfferMenu(*company, *unitOfWork, nullptr, std::nullopt), Outcome::Assigned);
  const QImage logo = CompanyLogo::Decoded(company->Picture());
  // 130 · 6000 / 8000 is 97.5 and is cut to 97, as in the table of the first test.
  EXPECT_EQ(logo.size(), QSize(130, 97));
  EXPECT_EQ(QColor(logo.pixel(10, 50)).red() > 200, true);
  EXPECT_EQ(QColor(logo.pixel(120, 50)).blue() > 200, true);
  EXPECT_TRUE(mUi->messages().empty());

  // A phone's portrait, stored on its side, stands as the person's photo does.
  const QString portrait = mFolder.filePath("hochkant.jpg");
  {
    QFile out(portrait);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(CameraPhotos::PhonePortrait());
  }
  mMenu->choose("Foto zuteilen");
  mUi->answerFile(portrait);
  EXPECT_EQ(CompanyLogo::OfferMenu(*company, *unitOfWork, nullptr, std::nullopt), Outcome::Assigned);
  const QImage standing = CompanyLogo::Decoded(company->Picture());
  // 130 × 173 is an upright 3:4 picture, since 130 · 4 / 3 = 173.3. Left on its side it would come
  // out as 130 × 97.
  EXPECT_EQ(standing.size(), QSize(130, 173));
  // Where a picture left on its side shows the other colour.
  EXPECT_GT(QColor(standing.pixel(110, 20)).red(), 180);
  EXPECT_GT(QColor(standing.pixel(20, 150)).blue(), 180);
  EXPECT_TRUE(mUi->messages().empty());

  const QString promise = mFolder.filePath("riesig.png");
  {
    QFile out(promise);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pngHeader(60000, 60000));
  }
  // Makes sure that Qt can read the size from this header. Otherwise the file would count as no
  // picture at all, and the test would reach a different message.
  ASSERT_EQ(QImageReader(promise).size(), QSize(60000, 60000));
  mMenu->choose("Foto zuteilen");
  mUi->answerFile(promise);
  // Unchanged and not Refused: Refused is the outcome for a missing right, while an unsuitable
  // file counts like a cancelled dialog.
  EXPECT_EQ(CompanyLogo::OfferMenu(*company, *unitOfWork, nullptr, std::nullopt), Outcome::Unchanged);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message,
            "Das Bild in „riesig.png“ ist mit 60000 × 60000 Bildpunkten zu groß für ein Logo.");
  // The two photos from above; the oversized picture added no third statement.
  EXPECT_EQ(unitOfWork->OtherSQLCommands().size(), 2);
}
