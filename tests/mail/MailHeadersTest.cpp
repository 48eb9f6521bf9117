// The headers of both roads of a mail as a strict reader takes them (strict_mail.py, Python's
// email package): the message the SMTP road builds (the mime plugin) and the draft the mail-program
// road writes, from names, subjects and file names as records and imports may hold them.
#include "QStringPrinting.h"
#include "SmtpTestServer.h"
#include "StrictMailReader.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/MimeMessages.h"
#include "foundation/TrackingCodes.h"
#include "mail/DesktopMailClientScripts.h"
#include "mail/PersonalMessage.h"
#include "platform/RecordingDesktopLauncher.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <tuple>

namespace {

const QByteArray kAttachment = QByteArray("%PDF-1.4\n\x00\x01\xff Anhang", 20);

const QString kFrom = QStringLiteral("presse@example.org");
const QString kTo = QStringLiteral("leser@example.org");

struct Mail
{
  QString fromName;
  QString toName;
  QString subject;
  QString html;
  QString fileName;  // none when empty
  QByteArray attachment = kAttachment;
  // The type the SMTP road is given; the mail-program road takes it from the file's name.
  QString type = QStringLiteral("application/pdf");
  QString fromAddress = kFrom;
  QString toAddress = kTo;
};

QJsonObject readStrictly(const QString& path)
{
  const QJsonObject reading = StrictMailReading(path);
  EXPECT_EQ(SmtpTestServer::strictErrors(reading).join("; ").toStdString(), "") << path.toStdString();
  return reading.value("message").toObject();
}

// The SMTP road: the plugin's message, as the server takes it; raw gets its bytes.
QJsonObject serverRoad(const Mail& mail, const QTemporaryDir& dir, QByteArray* raw = nullptr)
{
  MimeMessageParts parts;
  parts.from = {mail.fromAddress, mail.fromName};
  parts.to = {{mail.toAddress, mail.toName}};
  parts.subject = mail.subject;
  parts.html = mail.html;
  if (!mail.fileName.isEmpty())
    parts.attachments = {{mail.attachment, mail.fileName, mail.type, QString()}};
  QFile file(dir.filePath("server.eml"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const QByteArray bytes = MimeMessages::Get().Build(parts);
  file.write(bytes);
  file.close();
  if (raw)
    *raw = bytes;
  return readStrictly(file.fileName());
}

// The mail-program road: the draft the desktop's send script writes, the attachment a file of
// that name; raw gets its bytes.
QJsonObject mailProgramRoad(const Mail& mail, const QTemporaryDir& dir, QByteArray* raw = nullptr)
{
  QString path;
  if (!mail.fileName.isEmpty()) {
    QDir(dir.path()).mkpath("anhang");
    QFile file(dir.filePath("anhang/" + mail.fileName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(mail.attachment);
    path = file.fileName();
  }
  auto desktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher scoped(desktop);
  DesktopMailClientScripts scripts;
  EXPECT_EQ(scripts.Run("AS_Mail_Send", {mail.fromName + " <" + mail.fromAddress + ">", QStringLiteral("Text"),
                                         mail.html, mail.subject, mail.toName, mail.toAddress, QString(), path, false}),
            "ok");
  const QJsonObject message = readStrictly(scripts.LastWritten().absoluteFilePath());
  if (raw) {
    QFile file(scripts.LastWritten().absoluteFilePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    *raw = file.readAll();
  }
  QDir(scripts.LastWritten().absolutePath()).removeRecursively();
  if (!path.isEmpty())
    QFile::remove(path);
  return message;
}

QStringList texts(const QJsonValue& array) { return array.toVariant().toStringList(); }

// The leaves of the tree of parts, in order.
void leaves(const QJsonObject& part, QJsonArray& out)
{
  if (!part.contains("parts")) {
    out.append(part);
    return;
  }
  for (const QJsonValue& child : part.value("parts").toArray())
    leaves(child.toObject(), out);
}

// A subject header no reader has to guess about: plain text without "=?" and with single blanks,
// or nothing but encoded words.
bool unambiguous(QString raw)
{
  raw.replace(QRegularExpression("\r?\n(?=[ \t])"), QString());
  static const QRegularExpression words(R"(^=\?[^?\s]+\?[BbQq]\?[^?\s]*\?=(?:[ \t]+=\?[^?\s]+\?[BbQq]\?[^?\s]*\?=)*$)");
  return words.match(raw).hasMatch() || (!raw.contains("=?") && !raw.contains("  "));
}

// The header lines of the message's own header (folded lines with the line they continue).
QList<QByteArray> headerLines(const QByteArray& raw, QByteArray name)
{
  QList<QByteArray> lines;
  bool in = false;
  name = name.toLower() + ':';
  for (const QByteArray& line : raw.left(raw.indexOf("\r\n\r\n")).split('\n')) {
    if (!line.startsWith(' ') && !line.startsWith('\t'))
      in = line.toLower().startsWith(name);
    if (in)
      lines << (line.endsWith('\r') ? line.chopped(1) : line);
  }
  return lines;
}

// A name of the given length made of the piece over and over, without a blank at its end.
QString nameOf(const QString& piece, qsizetype length)
{
  QString name;
  while (name.size() < length)
    name += piece;
  return name.left(length).trimmed();
}

}  // namespace

// Every header value one line of 7 bits on both roads, whatever the names, subject and file names
// hold: a line break becomes a blank (in a file name it goes), so no header and no body of a part
// can be slipped in; "=" beside a letter that needs encoding, literal encoded words and two blanks
// before an umlaut read back as they were typed; a bare CR in a body is a line end.
TEST(MailHeaders, BothRoadsWriteEveryValueOnOneLine)
{
  const struct
  {
    const char* what;
    Mail mail;
    QString fromName, toName, subject, fileName, html;
  } cases[] = {
    {"recipient name with a line break",
     {"Presse", "Jürgen\r\nBäcker", "Einladung", "<p>Hallo</p>", ""},
     "Presse",
     "Jürgen Bäcker",
     "Einladung",
     "",
     "<p>Hallo</p>"},
    {"a header after a line break in ASCII names",
     {"Presse\r\nBcc: evil@example.org", "Anna\nBcc: evil@example.org", "Einladung", "<p>Hallo</p>", ""},
     "Presse Bcc: evil@example.org",
     "Anna Bcc: evil@example.org",
     "Einladung",
     "",
     "<p>Hallo</p>"},
    {"equals sign beside an umlaut",
     {"Anna Müller", "Müller=Becker", "Grüße", "<p>Hallo</p>", ""},
     "Anna Müller",
     "Müller=Becker",
     "Grüße",
     "",
     "<p>Hallo</p>"},
    {"a name with signs of the address syntax",
     {"Muster, Anna", "Jürgen \"Jo\" Bäcker", "Einladung", "<p>Hallo</p>", ""},
     "Muster, Anna",
     "Jürgen \"Jo\" Bäcker",
     "Einladung",
     "",
     "<p>Hallo</p>"},
    {"a subject that begins an encoded word",
     {"Presse", "Anna", "=?UTF-8?B?", "<p>Hallo</p>", ""},
     "Presse",
     "Anna",
     "=?UTF-8?B?",
     "",
     "<p>Hallo</p>"},
    {"an encoded word's beginning amid the subject",
     {"Presse", "Anna", "Einladung =?UTF-8?B?  für Köln", "<p>Hallo</p>", ""},
     "Presse",
     "Anna",
     "Einladung =?UTF-8?B?  für Köln",
     "",
     "<p>Hallo</p>"},
    {"two blanks before an umlaut at the fold",
     {"Presse", "Anna", "Pressemitteilung zur Jahrespressekonferenz am Donnerstag  Köln und Düsseldorf", "<p>Hallo</p>",
      ""},
     "Presse",
     "Anna",
     "Pressemitteilung zur Jahrespressekonferenz am Donnerstag  Köln und Düsseldorf",
     "",
     "<p>Hallo</p>"},
    {"a bare CR in an ASCII body",
     {"Presse", "Anna", "Zeilen", "<p>Zeile eins\rZeile zwei</p>", ""},
     "Presse",
     "Anna",
     "Zeilen",
     "",
     "<p>Zeile eins\r\nZeile zwei</p>"},
    {"an attachment name with a header and a body in it",
     {"Presse", "Anna", "Anhang", "<p>Hallo</p>", "Pressemappe\r\n\r\nX-Evil: 1\r\n\r\nText.pdf"},
     "Presse",
     "Anna",
     "Anhang",
     "PressemappeX-Evil: 1Text.pdf",
     "<p>Hallo</p>"},
    {"an attachment name with control characters and German text",
     {"Presse", "Anna", "Anhang", "<p>Hallo</p>", "Mappe\t2027 – Köln \x01€.pdf"},
     "Presse",
     "Anna",
     "Anhang",
     "Mappe2027 – Köln €.pdf",
     "<p>Hallo</p>"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const auto& c : cases) {
    for (const bool server : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (server ? " (SMTP)" : " (mail program)"));
      const QJsonObject message = server ? serverRoad(c.mail, dir) : mailProgramRoad(c.mail, dir);
      if (message.isEmpty())
        continue;  // refused, and said so
      EXPECT_EQ(texts(message.value("from_names")), QStringList{c.fromName});
      EXPECT_EQ(texts(message.value("to_names")), QStringList{c.toName});
      EXPECT_EQ(texts(message.value("to_addresses")), QStringList{kTo});
      EXPECT_TRUE(message.value("bcc").isNull());
      EXPECT_EQ(message.value("subject").toString(), c.subject);
      EXPECT_EQ(message.value("subject_words").toString(), c.subject);
      EXPECT_TRUE(unambiguous(message.value("raw_subject").toString()))
        << message.value("raw_subject").toString().toStdString();
      // The mail-program road's words are the older form of fixed length.
      if (server) {
        for (const QString& line : ("Subject: " + message.value("raw_subject").toString()).split("\r\n"))
          EXPECT_LE(line.size(), 78) << line.toStdString();
      }
      QJsonArray parts;
      leaves(message.value("body").toObject(), parts);
      QString html;
      QStringList files;
      for (const QJsonValue& value : parts) {
        const QJsonObject part = value.toObject();
        if (part.value("type").toString() == "text/html")
          html = part.value("text").toString();
        if (part.value("disposition").toString() == "attachment") {
          files << part.value("filename").toString();
          EXPECT_EQ(part.value("sha256").toString(),
                    QString::fromLatin1(QCryptographicHash::hash(kAttachment, QCryptographicHash::Sha256).toHex()));
        }
      }
      EXPECT_EQ(html.trimmed(), c.html);
      EXPECT_EQ(files, c.fileName.isEmpty() ? QStringList() : QStringList{c.fileName});
    }
  }
}

// Names are unbounded text: a name longer than a header line may be goes folded between its
// words on both roads, plain, quoted or as encoded words as its characters ask, and an address
// whose domain has other letters in its ASCII form (IDNA); a strict reader takes every line (none
// longer than 78 characters here) and reads the name as typed, umlauts, "–" and "€" included.
// Python's newer reader keeps the blank between two encoded words, which RFC 2047 drops: the plain
// words of a name keep its runs of encoded words apart, and where a name has none (one long run)
// only the RFC's reading is exact, the newer one may show a blank twice or one inside a word too
// long for a line.
TEST(MailHeaders, ALongNameAndAnUmlautDomainReadAsTyped)
{
  // How Python's newer reader takes the name.
  enum class Newer { Exact, SomeBlanksTwice, BlanksInTheWord };
  const struct
  {
    const char* what;
    QString name;
    bool encoded;  // read the RFC's way too
    Newer newer;
  } cases[] = {
    {"German text", nameOf(QStringLiteral("Jürgen-Ödön Bäcker – Preis 19 € – "), 1300), true, Newer::Exact},
    {"umlaut words only", nameOf(QStringLiteral("Jürgen Ödön Bäcker-Müller "), 1300), true, Newer::SomeBlanksTwice},
    {"plain words", nameOf(QStringLiteral("Anna Beispiel Muster "), 1300), false, Newer::Exact},
    {"signs of the address syntax", nameOf(QStringLiteral("Muster, Anna (Presse) "), 1300), false, Newer::Exact},
    {"one word", QString(1300, u'x'), true, Newer::BlanksInTheWord},
  };
  const QString to = QStringLiteral("info@xn--bcher-kva.de");
  const QString from = QStringLiteral("presse@xn--bcher-kva.de");
  QTemporaryDir dir;
  for (const auto& c : cases) {
    for (const bool server : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (server ? " (SMTP)" : " (mail program)"));
      Mail mail{c.name, c.name, "Einladung", "<p>Hallo</p>", ""};
      mail.fromAddress = QStringLiteral("presse@bücher.de");
      mail.toAddress = QStringLiteral("info@bücher.de");
      QByteArray raw;
      const QJsonObject message = server ? serverRoad(mail, dir, &raw) : mailProgramRoad(mail, dir, &raw);
      ASSERT_FALSE(message.isEmpty());
      EXPECT_EQ(texts(message.value("from_addresses")), QStringList{from});
      EXPECT_EQ(texts(message.value("to_addresses")), QStringList{to});
      for (const char* field : {"from_names", "to_names"}) {
        QString read = texts(message.value(field)).join(u'|');
        if (c.newer == Newer::SomeBlanksTwice)
          read.replace("  ", " ");
        else if (c.newer == Newer::BlanksInTheWord)
          read.remove(' ');
        EXPECT_EQ(read.toStdString(), c.name.toStdString()) << field;
      }
      if (c.encoded) {
        EXPECT_EQ(texts(message.value("from_words")).join(u'|').toStdString(),
                  (c.name + " <" + from + ">").toStdString());
        EXPECT_EQ(texts(message.value("to_words")).join(u'|').toStdString(), (c.name + " <" + to + ">").toStdString());
      }
      for (const char* name : {"From", "To"}) {
        const QList<QByteArray> lines = headerLines(raw, name);
        EXPECT_GT(lines.size(), 1) << "folded";
        for (const QByteArray& line : lines)
          EXPECT_LE(line.size(), 78) << line.toStdString();
      }
    }
  }
}

// A word of 40 letters beyond ASCII is longer than one encoded word may be: on both roads each
// encoded word of the subject and the names holds whole characters, decoded on its own with errors
// fatal, as a reader does that decodes word by word (Python's reader joins the bytes of
// neighbouring words first and would not see a character cut in two).
TEST(MailHeaders, EachEncodedWordHoldsWholeCharacters)
{
  const QString word = nameOf(QStringLiteral("äöüßÄÖÜ"), 40);
  const struct
  {
    const char* what;
    QString text;
  } cases[] = {
    {"the word alone", word},
    {"after a plain word", "Anna " + word},
    {"between German words", "Grüße " + word + " – 20 €"},
  };
  static const QRegularExpression encoded(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)",
                                          QRegularExpression::CaseInsensitiveOption);
  QTemporaryDir dir;
  for (const auto& c : cases) {
    for (const bool server : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (server ? " (SMTP)" : " (mail program)"));
      const Mail mail{c.text, c.text, c.text, "<p>Hallo</p>", ""};
      QByteArray raw;
      const QJsonObject message = server ? serverRoad(mail, dir, &raw) : mailProgramRoad(mail, dir, &raw);
      ASSERT_FALSE(message.isEmpty());
      EXPECT_EQ(message.value("subject").toString().toStdString(), c.text.toStdString());
      EXPECT_EQ(message.value("subject_words").toString().toStdString(), c.text.toStdString());
      // Names the RFC's way (see above).
      EXPECT_EQ(texts(message.value("from_words")).join(u'|').toStdString(),
                (c.text + " <" + kFrom + ">").toStdString());
      EXPECT_EQ(texts(message.value("to_words")).join(u'|').toStdString(), (c.text + " <" + kTo + ">").toStdString());
      for (const char* name : {"Subject", "From", "To"}) {
        const QString value = QString::fromLatin1(headerLines(raw, name).join());
        int words = 0;
        for (auto it = encoded.globalMatch(value); it.hasNext(); ++words) {
          const QString base64 = it.next().captured(1);
          const auto bytes = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
          ASSERT_TRUE(bytes) << name << ": " << base64.toStdString();
          QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
          const QString text = utf8(*bytes);
          EXPECT_FALSE(utf8.hasError()) << name << ": a character cut in " << base64.toStdString() << " ("
                                        << text.toStdString() << ")";
        }
        EXPECT_GT(words, 1) << name << ": " << value.toStdString();
      }
    }
  }
}

// Two blanks in a name, beside a plain word, stay two on both roads, short and folded: where the
// name goes as encoded words they read so the RFC 2047 way, and where it goes without, they read
// so as RFC 5322 reads a phrase (Python's newer reader), to which blanks between plain words are
// one blank and only a quoted string keeps them.
TEST(MailHeaders, TwoBlanksInANameStay)
{
  const QString cases[] = {
    QStringLiteral("Jürgen  Anna Bäcker"),
    QStringLiteral("Anna  Bäcker"),
    QStringLiteral("Jürgen Anna  Muster Bäcker"),
    QStringLiteral("Anna  Muster"),
    QStringLiteral("Muster,  Anna"),
    nameOf(QStringLiteral("Anna  Muster Jürgen  "), 200),
    nameOf(QStringLiteral("Anna  Muster "), 200),
  };
  QTemporaryDir dir;
  for (const QString& name : cases) {
    for (const bool server : {true, false}) {
      SCOPED_TRACE(name.toStdString() + (server ? " (SMTP)" : " (mail program)"));
      const Mail mail{name, name, "Einladung", "<p>Hallo</p>", ""};
      QByteArray raw;
      const QJsonObject message = server ? serverRoad(mail, dir, &raw) : mailProgramRoad(mail, dir, &raw);
      ASSERT_FALSE(message.isEmpty());
      for (const auto& [header, field, address] : {std::tuple{"From", "from", kFrom}, std::tuple{"To", "to", kTo}}) {
        const bool encoded = headerLines(raw, header).join().contains("=?");
        const QString read =
          texts(message.value(QString::fromLatin1(field) + (encoded ? "_words" : "_names"))).join('|');
        EXPECT_EQ(read.toStdString(), (encoded ? name + " <" + address + ">" : name).toStdString())
          << headerLines(raw, header).join("\n").toStdString();
      }
    }
  }
}

// A word longer than any line may be (a pasted address, a run of signs) in a subject or a name:
// no line of either road is longer than the 998 octets a reader must take, and the strict reader
// reads subject and names back as typed, the word whole. Names are read the RFC's way: the word
// goes as a run of encoded words, between which Python's newer reader puts blanks (see above).
TEST(MailHeaders, AWordLongerThanALineIsFoldedAndReadsAsTyped)
{
  const QString word = nameOf(QStringLiteral("abcdefghij0123456789-"), 1000);
  const struct
  {
    const char* what;
    QString subject;
    QString name;
  } cases[] = {
    {"a subject of one word", word, "Anna Muster"},
    {"a word amid a subject", "Bitte lesen: " + word + " Danke", "Anna Muster"},
    {"a word amid a German name", "Presse", "Jürgen " + word + " Bäcker"},
    {"a word amid a plain name", "Presse", "Anna " + word + " Muster"},
    {"a word amid a quoted name", "Presse", "Muster, " + word},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    for (const bool server : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (server ? " (SMTP)" : " (mail program)"));
      const Mail mail{c.name, c.name, c.subject, "<p>Hallo</p>", ""};
      QByteArray raw;
      const QJsonObject message = server ? serverRoad(mail, dir, &raw) : mailProgramRoad(mail, dir, &raw);
      ASSERT_FALSE(message.isEmpty());
      EXPECT_EQ(message.value("subject").toString().toStdString(), c.subject.toStdString());
      EXPECT_EQ(message.value("subject_words").toString().toStdString(), c.subject.toStdString());
      EXPECT_EQ(texts(message.value("from_words")).join(u'|').toStdString(),
                (c.name + " <" + kFrom + ">").toStdString());
      EXPECT_EQ(texts(message.value("to_words")).join(u'|').toStdString(), (c.name + " <" + kTo + ">").toStdString());
      for (const char* name : {"Subject", "From", "To"}) {
        const QList<QByteArray> lines = headerLines(raw, name);
        if ((name[0] == 'S' ? c.subject : c.name).contains(word)) {
          EXPECT_GT(lines.size(), 1) << name << " folded";
        }
        for (const QByteArray& line : lines)
          EXPECT_LE(line.size(), 998) << name;
      }
    }
  }
}

// An address with a line break in it, as an import may hold one: no header of its own is slipped
// in after it on either road; each address header stays one line, which a reader may find no
// address in, but no other header of the message is touched.
TEST(MailHeaders, ALineBreakInAnAddressSlipsInNoHeader)
{
  QTemporaryDir dir;
  for (const QString& broken :
       {QStringLiteral("leser@example.org\r\nBcc: evil@example.org"),
        QStringLiteral("leser@example.org\nBcc: evil@example.org"),
        QStringLiteral("leser@example.org\rBcc: evil@example.org"), QStringLiteral("\r\nBcc: evil@example.org\r\n")}) {
    for (const bool sender : {true, false}) {
      for (const bool server : {true, false}) {
        SCOPED_TRACE(QString(broken).replace('\r', "\\r").replace('\n', "\\n").toStdString() +
                     (sender ? " as sender" : " as recipient") + (server ? " (SMTP)" : " (mail program)"));
        Mail mail{"Presse", "Anna", "Einladung", "<p>Hallo</p>", ""};
        (sender ? mail.fromAddress : mail.toAddress) = broken;
        QByteArray raw;
        QString path = dir.filePath("server.eml");
        if (server) {
          MimeMessageParts parts;
          parts.from = {mail.fromAddress, mail.fromName};
          parts.to = {{mail.toAddress, mail.toName}};
          parts.subject = mail.subject;
          parts.html = mail.html;
          raw = MimeMessages::Get().Build(parts);
          QFile file(path);
          ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
          file.write(raw);
        } else {
          auto desktop = std::make_shared<RecordingDesktopLauncher>();
          ScopedDesktopLauncher scoped(desktop);
          DesktopMailClientScripts scripts;
          ASSERT_EQ(
            scripts.Run("AS_Mail_Send", {"Presse <" + mail.fromAddress + ">", QStringLiteral("Text"), mail.html,
                                         mail.subject, mail.toName, mail.toAddress, QString(), QString(), false}),
            "ok");
          path = scripts.LastWritten().absoluteFilePath();
          QFile file(path);
          ASSERT_TRUE(file.open(QIODevice::ReadOnly));
          raw = file.readAll();
        }
        ASSERT_FALSE(raw.isEmpty());
        const QByteArray header = raw.left(raw.indexOf("\r\n\r\n") + 2);
        EXPECT_FALSE(QString::fromLatin1(header).contains(QRegularExpression("[\r\n]Bcc:"))) << header.toStdString();
        for (const char* name : {"From", "To"})
          EXPECT_EQ(headerLines(raw, name).size(), 1) << name;
        const QJsonObject reading = StrictMailReading(path);
        EXPECT_TRUE(reading.value("message").toObject().value("bcc").isNull());
        // The reader's findings are the broken address's own header's.
        for (const QString& finding : SmtpTestServer::strictErrors(reading))
          EXPECT_TRUE(finding.startsWith(sender ? "message: header From: " : "message: header To: "))
            << finding.toStdString();
        EXPECT_EQ(reading.value("message").toObject().value("subject").toString(), "Einladung");
        if (!server)
          QDir(QFileInfo(path).absolutePath()).removeRecursively();
      }
    }
  }
}

// An address whose part before the "@" is not ASCII has no 7-bit form: neither road writes it raw
// into a header, and the mail-program road says why.
TEST(MailHeaders, AnAddressWithoutASevenBitFormIsRefused)
{
  MimeMessageParts parts;
  parts.from = {kFrom, QStringLiteral("Presse")};
  parts.to = {{QStringLiteral("zoë@bücher.de"), QStringLiteral("Zoë")}};
  parts.html = QStringLiteral("<p>Hallo</p>");
  EXPECT_TRUE(MimeMessages::Get().Build(parts).isEmpty());

  auto desktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher scoped(desktop);
  DesktopMailClientScripts scripts;
  EXPECT_EQ(
    scripts.Run("AS_Mail_Send", {QStringLiteral("Presse <") + kFrom + u'>', QStringLiteral("Text"),
                                 QStringLiteral("<p>Hallo</p>"), QStringLiteral("Einladung"), QStringLiteral("Zoë"),
                                 QStringLiteral("zoë@bücher.de"), QString(), QString(), false}),
    "Die E-Mail-Adresse „zoë@bücher.de“ ist ungültig: Ungültige Zeichen  im Teil vor dem @.");
}

// A text file attached reads as it was written on both roads: its part names the charset of its
// bytes where they need one, and bytes of a charset they cannot tell go as bytes, not as text a
// reader would take for US-ASCII.
TEST(MailHeaders, AnAttachedTextFileIsLabelledAsItsBytesRead)
{
  struct Case
  {
    QByteArray bytes;
    QString type, charset, text;
  };
  const QString german = QStringLiteral("Grüße aus Köln – Eintritt 19 €\n");
  const QList<Case> cases{{"Programm\n", "text/plain", "", "Programm\n"},
                          {german.toUtf8(), "text/plain", "utf-8", german},
                          {"Gr\xfc\xdf"
                           "e\n",
                           "application/octet-stream", "", ""}};
  QTemporaryDir dir;
  for (const Case& c : cases) {
    for (const bool server : {true, false}) {
      SCOPED_TRACE(c.type.toStdString() + (server ? " server" : " mail program"));
      Mail mail{"Anna Muster", "Ben Beispiel", "Programm", "<p>Hallo</p>", "Programm Frühjahr.txt"};
      mail.attachment = c.bytes;
      mail.type = QStringLiteral("text/plain");
      const QJsonObject message = server ? serverRoad(mail, dir) : mailProgramRoad(mail, dir);
      QJsonArray parts;
      leaves(message.value("body").toObject(), parts);
      ASSERT_FALSE(parts.isEmpty());
      const QJsonObject file = parts.last().toObject();
      EXPECT_EQ(file.value("filename").toString(), mail.fileName);
      EXPECT_EQ(file.value("type").toString(), c.type);
      EXPECT_EQ(file.value("charset").toString().toLower(), c.charset);
      if (!c.text.isEmpty()) {
        EXPECT_EQ(file.value("text").toString(), c.text);
      }
      EXPECT_EQ(file.value("sha256").toString(),
                QString::fromLatin1(QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256).toHex()));
    }
  }
}

// Plain ASCII stays as it is, readable by every filter; a long one is folded at its blanks.
TEST(MailHeaders, PlainTextStaysPlain)
{
  QTemporaryDir dir;
  const QString longSubject = QStringLiteral(
    "Einladung zur Pressekonferenz am 12. Mai 2027 im Rathaus der Stadt, Beginn 10 Uhr, Einlass ab 9 Uhr");
  const QJsonObject message = serverRoad({"Anna Muster", "Ben Beispiel", longSubject, "<p>Hallo</p>", ""}, dir);
  EXPECT_EQ(message.value("subject").toString(), longSubject);
  const QString raw = message.value("raw_subject").toString();
  EXPECT_FALSE(raw.contains("=?")) << raw.toStdString();
  EXPECT_TRUE(raw.contains("\r\n ")) << raw.toStdString();
  for (const QString& line : ("Subject: " + raw).split("\r\n"))
    EXPECT_LE(line.size(), 78) << line.toStdString();
  EXPECT_EQ(texts(message.value("to")), QStringList{"Ben Beispiel <leser@example.org>"});
  EXPECT_EQ(message.value("from").toString(), "Anna Muster <presse@example.org>");
}

// A mass mail names the recipient's own signed unsubscribe address, for the one click of RFC 8058
// when it is https; without an unsubscribe page, or without a key to sign it, neither header.
TEST(MailHeaders, ListUnsubscribeOnlyWithAnAddress)
{
  PersonalMessage::Mailing mailing;
  mailing.fromAddress = kFrom;
  mailing.fromName = "Presse";
  mailing.subject = "Einladung";
  mailing.customerId = "7";
  mailing.customerName = "Kunde & Söhne";
  mailing.tracking.customer = "Beispiel Kunde";
  mailing.tracking.key = "ein Schlüssel";
  PersonalMessage::Recipient recipient;
  recipient.modelId = "personen:12";
  recipient.name = "Zoë Kąkol";
  recipient.address = "zoe.kakol@example.org";
  recipient.addressValid = true;
  recipient.html = "<p>Hallo</p>";

  const struct
  {
    const char* what;
    QString page;
    QByteArray key;
    bool header;
    bool oneClick;
  } cases[] = {
    {"https page and key", "https://abmelden.example.org/abmelden", "ein Schlüssel", true, true},
    {"http page and key", "http://abmelden.example.org/abmelden", "ein Schlüssel", true, false},
    {"no page", "", "ein Schlüssel", false, false},
    {"no key", "https://abmelden.example.org/abmelden", "", false, false},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mailing.tracking.unsubscribePage = c.page;
    mailing.tracking.key = c.key;
    const MimeMessageParts parts = PersonalMessage::Parts(mailing, recipient);
    EXPECT_EQ(parts.unsubscribe.isEmpty(), !c.header) << parts.unsubscribe.toStdString();
    QFile file(dir.filePath("mail.eml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(MimeMessages::Get().Build(parts));
    file.close();
    const QJsonObject message = readStrictly(file.fileName());
    if (!c.header) {
      EXPECT_TRUE(message.value("list_unsubscribe").isNull());
      EXPECT_TRUE(message.value("list_unsubscribe_post").isNull());
      continue;
    }
    const QString header = message.value("list_unsubscribe").toString();
    ASSERT_TRUE(header.startsWith('<') && header.endsWith('>')) << header.toStdString();
    const QUrl address(header.mid(1, header.size() - 2), QUrl::StrictMode);
    ASSERT_TRUE(address.isValid()) << header.toStdString();
    EXPECT_TRUE(address.toString().startsWith(c.page + "?")) << header.toStdString();
    // The recipient's fields, signed with the installation's key.
    const QList<QPair<QString, QString>> fields = TrackingCodes::RawFields(address.query(QUrl::FullyEncoded));
    const auto field = [&](const char* name) {
      return TrackingCodes::RawField(fields, QString::fromLatin1(name)).value_or(QString());
    };
    EXPECT_EQ(TrackingCodes::TextOf(field(TrackingCodes::kEmailField)), recipient.address);
    EXPECT_EQ(TrackingCodes::TextOf(field(TrackingCodes::kCustomerField)), "Beispiel Kunde");
    EXPECT_EQ(field(TrackingCodes::kCompanyField), "7");
    EXPECT_TRUE(TrackingCodes::Verifies(
      c.key, TrackingCodes::Kind::Unsubscribe,
      TrackingCodes::UnsubscribeParts(field(TrackingCodes::kCustomerField), field(TrackingCodes::kEmailField),
                                      field(TrackingCodes::kCompanyField)),
      field(TrackingCodes::kSignatureField)));
    if (c.oneClick)
      EXPECT_EQ(message.value("list_unsubscribe_post").toString(), "List-Unsubscribe=One-Click");
    else
      EXPECT_TRUE(message.value("list_unsubscribe_post").isNull());
  }
}
