// Pictures: stored form and back, from a record set column, from a local web server (a picture,
// a page that is none, a refused port, a server that never answers), icons for extensions, and
// opening web addresses.

#include "db/PgHandles.h"
#include "db/cJSONDatabase.h"
#include "db/cRecordSet.h"
#include "db/gui/DatabaseFieldPictures.h"
#include "db/gui/RecordSetPictures.h"
#include "foundation/TransferFailure.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MiscHelpers.h"
#include "platform/gui/PictureExtension.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// A web server on 127.0.0.1 that answers fixed paths; "/stumm" is accepted and never answered.
class LocalHttpServer : public QObject
{
public:
  struct Answer
  {
    QByteArray contentType;
    QByteArray body;
  };

  // Port 0 lets the system pick a free port, which url() then reads back from mServer. One
  // newConnection signal can stand for several waiting sockets, hence the loop. The server lives
  // on the test's thread, so it accepts and answers only while that thread's event loop runs.
  LocalHttpServer()
  {
    EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost, 0));
    connect(&mServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = mServer.nextPendingConnection())
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
    });
  }

  void serve(const QString& path, const Answer& answer) { mAnswers.insert(path, answer); }
  QString url(const QString& path) const
  {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path);
  }

private:
  // Runs for each batch of bytes that arrives. A request may come in pieces, so they are joined
  // per socket in mRequests until the blank line that ends the headers is there; before that,
  // nothing is sent.
  void answer(QTcpSocket* socket)
  {
    QByteArray& request = mRequests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
      return;
    // The request line is cut at its blanks: "GET /bild.png HTTP/1.1" gives "/bild.png" at index
    // 1. value() yields an empty array where there is no second part, which then ends as a 404.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    // Returning without a reply leaves the connection open, so the client gets neither data nor an
    // end of the stream and has to give up by itself.
    if (path == QLatin1String("/stumm"))
      return;
    const auto found = mAnswers.constFind(path);
    const QByteArray status = found == mAnswers.constEnd() ? "404 Not Found" : "200 OK";
    const Answer a = found == mAnswers.constEnd() ? Answer{"text/plain", "nicht da"} : found.value();
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + a.contentType + "\r\nContent-Length: " +
                  QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
    // The socket closes only after the bytes written above have gone out, so the answer is not cut
    // short.
    socket->disconnectFromHost();
  }

  QTcpServer mServer;
  QHash<QString, Answer> mAnswers;
  QHash<QTcpSocket*, QByteArray> mRequests;
};

// Width and height differ, so swapped dimensions would be noticed. The one yellow corner pixel
// shows whether the origin stayed where it was; the rest has a single colour.
QImage testPicture()
{
  QImage picture(24, 12, QImage::Format_RGB32);
  picture.fill(QColor(10, 120, 200));
  picture.setPixelColor(0, 0, Qt::yellow);
  return picture;
}

// A port that nothing listens on.
quint16 closedPort()
{
  QTcpServer probe;
  // Listening once makes the system name a port that is free; after close() nothing accepts there,
  // so a connection is refused at once instead of running into a time limit.
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

class Pictures : public ::testing::Test
{
protected:
  // Declared before the scope object that installs it, because members are initialised in this
  // order. Through this pointer the tests read the messages that the picture code showed the user.
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
};

// Records the addresses handed to the desktop's browser.
}  // namespace

TEST_F(Pictures, StoredFormReadsBack)
{
  // The colours are compared exactly further down, so the stored form has to be lossless.
  const QByteArray stored = PictureExtension::stringValue(testPicture());
  ASSERT_FALSE(stored.isEmpty());
  const QImage back = PictureExtension::getFromBinaryString(stored);
  EXPECT_EQ(back.size(), QSize(24, 12));
  EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::yellow));
  EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 120, 200));

  // Empty input and undecodable bytes come back as an empty or null value, and the user is shown
  // no message for them.
  EXPECT_TRUE(PictureExtension::stringValue(QImage()).isEmpty());
  EXPECT_TRUE(PictureExtension::getFromBinaryString(QByteArray()).isNull());
  EXPECT_TRUE(PictureExtension::getFromBinaryString("keine Bilddaten").isNull());
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(Pictures, FromARecordSetColumnInBase64)
{
  // A result built by hand, with no connection, stands in for a query's answer. The columns must
  // be set before any value, and writing to row 0 of the still empty result appends that row.
  PGresult* result = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
  PGresAttDesc columns[2] = {{const_cast<char*>("logo"), 0, 0, 0, 25, -1, -1},
                             {const_cast<char*>("foto"), 0, 0, 0, 25, -1, -1}};
  ASSERT_TRUE(PQsetResultAttrs(result, 2, columns));
  const QByteArray logo = PictureExtension::stringValue(testPicture()).toBase64();
  ASSERT_TRUE(PQsetvalue(result, 0, 0, const_cast<char*>(logo.constData()), int(logo.size())));
  // Length 0 with a non-null pointer stores an empty string, not an SQL NULL.
  ASSERT_TRUE(PQsetvalue(result, 0, 1, const_cast<char*>(""), 0));
  const cRecordSet rs(PgResultPtr(result), std::nullopt);

  EXPECT_EQ(RecordSetPictures::getAsPictureFromBinaryString(rs, "logo").size(), QSize(24, 12));
  EXPECT_EQ(RecordSetPictures::getAsPictureFromBinaryString(rs, 1).pixelColor(0, 0), QColor(Qt::yellow));
  EXPECT_TRUE(RecordSetPictures::getAsPictureFromBinaryString(rs, "foto").isNull());
  // The columns are numbered 0 and 1, so 2 lies past the end: the answer is a null picture, not an
  // exception.
  EXPECT_TRUE(RecordSetPictures::getAsPictureFromBinaryString(rs, 2).isNull());
}

// A field of the JSON service's answer: an image file's bytes sent as one character a byte, a
// picture written as text, and values that hold no picture.
TEST_F(Pictures, FromAFieldOfTheJSONService)
{
  // Read as Latin-1, each byte becomes the character with the same number: 0xFF turns into U+00FF,
  // takes two bytes in the UTF-8 text of the JSON, and is one character again after parsing.
  const QByteArray png = PictureExtension::stringValue(testPicture());
  // A picture spelled out in text: 2 wide, 1 high, highest value 255, then a red and a blue pixel.
  // That is why the pixel at (1, 0) is expected to be blue.
  const QString ppm = QStringLiteral("P3\n2 1\n255\n255 0 0 0 0 255\n");
  QJsonObject row{{"png", QString::fromLatin1(png)},
                  {"ppm", ppm},
                  {"text", "keine Bilddaten"},
                  {"umlaut", QStringLiteral("Bild von Jürgen ✓")},
                  {"leer", QJsonValue::Null}};
  const QString answer = QString::fromUtf8(QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact));
  const std::shared_ptr<cJSONRecordSet> rows = cJSONDatabase::ReadAnswer(answer).rows;
  ASSERT_NE(rows, nullptr);
  const auto picture = [&](const char* name) {
    const std::optional<cJSONDatabaseField> field = rows->Field(QString::fromLatin1(name));
    // A field that is not found gives a 1x1 picture instead of a null one, so the checks for "no
    // picture" cannot pass merely because a name was missed.
    return field ? DatabaseFieldPictures::PictureValue(*field) : QImage(1, 1, QImage::Format_Mono);
  };
  const QImage fromBytes = picture("png");
  EXPECT_EQ(fromBytes.size(), QSize(24, 12));
  EXPECT_EQ(fromBytes.pixelColor(0, 0), QColor(Qt::yellow));
  // The field is called "ppm" in the row; asking for "PPM" also checks that names are found
  // regardless of case.
  const QImage fromText = picture("PPM");
  EXPECT_EQ(fromText.size(), QSize(2, 1));
  EXPECT_EQ(fromText.pixelColor(1, 0), QColor(Qt::blue));
  for (const char* none : {"text", "umlaut", "leer"})
    EXPECT_TRUE(picture(none).isNull()) << none;
}

TEST_F(Pictures, FromALocalWebServer)
{
  LocalHttpServer server;
  server.serve("/bild.png", {"image/png", PictureExtension::stringValue(testPicture())});
  server.serve("/seite.html", {"text/html", "<html><body>Kein Bild</body></html>"});

  // The call returns the finished picture although the server answers on this same thread, so
  // events must be handled while it waits.
  const QImage picture = PictureExtension::getFromURL(server.url("/bild.png"));
  EXPECT_EQ(picture.size(), QSize(24, 12));
  EXPECT_TRUE(ui->messages().empty());

  const QString refused = QStringLiteral("http://127.0.0.1:%1/bild.png").arg(closedPort());
  const struct
  {
    const char* name;
    QString url;
    // The number that ends the message, as in "Error:7". It is 0 for the page, which was delivered
    // with 200 OK but whose body is no picture.
    int code;
    // Beneath it, in German, what the code means.
    QString explanation;
  } failures[] = {
    {"a page that is no picture", server.url("/seite.html"), 0, "Was unter der Adresse liegt, ist kein Bild."},
    {"a refused port", refused, 7,
     "Der Server " + TransferFailure::PlaceOf(refused) + " ist nicht erreichbar: er nimmt keine Verbindung an."},
    {"a server that never answers", server.url("/stumm"), 28,
     "Der Server " + TransferFailure::PlaceOf(server.url("/")) + " antwortet nicht rechtzeitig."},
    {"a local file", "file:///etc/hostname", 1,
     "Die Adresse für den Server ist nicht erlaubt: sie nennt eine Übertragungsart, die das Programm nicht spricht."},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    // Messages pile up over the cases, so each case counts from where it began: the first goes
    // from 0 to 1, the fourth from 3 to 4.
    const std::size_t before = ui->messages().size();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PictureExtension::getFromURL(f.url, 1).isNull());
    // A generous bound in milliseconds. It matters for "/stumm", where no byte ever comes and the
    // call returns only if it limits its own wait.
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_EQ(ui->messages().size(), before + 1);
    EXPECT_EQ(ui->messages().back().message,
              "Es gab ein Problem mit dem Bild unter der Adresse " + f.url + ".\nError:" + QString::number(f.code));
    EXPECT_EQ(ui->messages().back().explanation, f.explanation);
  }
}

TEST_F(Pictures, IconForAnExtensionWithoutAFile)
{
  const QString probe = QDir(QDir::tempPath()).filePath("test.pdf");
  // Someone else's test.pdf may already lie in the temporary folder. Comparing before and after
  // shows that the call neither leaves a file behind nor removes one, whatever was there.
  const bool existedBefore = QFileInfo::exists(probe);
  const QPixmap icon = PictureExtension::getIconForExtension("pdf", 16);
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.width(), 16);
  EXPECT_EQ(QFileInfo::exists(probe), existedBefore);
  EXPECT_FALSE(PictureExtension::getIconForExtension("gibtsnicht", 32).isNull());  // a plain file icon
}

TEST(MiscHelpers, WebAddressesOpenAsWebPagesOnly)
{
  const struct
  {
    const char* given;
    const char* opened;
  } cases[] = {
    {"www.example.org/handbuch.pdf", "http://www.example.org/handbuch.pdf"},
    {"http://www.example.org", "http://www.example.org"},
    {"HTTP://www.example.org", "http://www.example.org"},
    {"https://www.example.org", "https://www.example.org"},
    {"file:///etc/passwd", "http://file:///etc/passwd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MiscHelpers::HttpUrlToShow(c.given), c.opened) << c.given;

  // Lives outside the block, so the addresses can be compared after the recording launcher's scope
  // has ended.
  QStringList opened;
  {
    const auto browser = std::make_shared<RecordingDesktopLauncher>();
    const ScopedDesktopLauncher desktop(browser);
    MiscHelpers::gShowHttpUrl("www.example.org");
    MiscHelpers::gShowHttpUrl("https://www.example.org/a");
    for (const auto& [action, address] : browser->calls)
      opened << address;
  }
  EXPECT_EQ(opened, (QStringList{"http://www.example.org", "https://www.example.org/a"}));

  EXPECT_EQ(MiscHelpers::CR(), QString(QChar(13)));
  EXPECT_TRUE(MiscHelpers::RunningSnowLeopard("Mac OS X 10.6.8"));
  EXPECT_FALSE(MiscHelpers::RunningSnowLeopard("Mac OS X 10.7"));
  EXPECT_FALSE(MiscHelpers::RunningSnowLeopard("Debian GNU/Linux 12 (bookworm)"));
  EXPECT_FALSE(MiscHelpers::RunningSnowLeopard());
}
