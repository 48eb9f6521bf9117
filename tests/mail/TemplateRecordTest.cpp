// The mail template and its attachments as records: the defaults of a new template, what a save
// writes, and attachment files round-tripping through the database into private copies.
#include "MailTestSupport.h"

#include "db/cUnitOfWork.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEmailTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace MailTestSupport;

namespace {

using TemplateRecordTest = MailTest;

// The placeholder stands in the HTML as escaped text, so the expected body holds entities instead
// of angle brackets.
const QString kPlainBody = QStringLiteral("&lt;Briefanrede&gt;,<p><p>Text<p><p>");

// Registers the records as new in the order given and commits them as one unit. Callers name a
// template before its attachments, since those carry its id.
bool commit(const std::vector<std::shared_ptr<cModel>>& records)
{
  const auto unit = cUnitOfWork::New();
  for (const auto& record : records)
    unit->RegisterAsNew(record);
  return unit->commit(false);
}

// Draws every byte from 0 to 255, so zero bytes and line breaks can occur and a detour through
// text would show. The content differs from run to run, so a test has to keep the array to compare
// with.
QByteArray randomBytes(qsizetype size)
{
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& b : bytes)
    b = char(QRandomGenerator::global()->bounded(256));
  return bytes;
}

}  // namespace

TEST_F(TemplateRecordTest, ANewTemplateHasTheUserAsSenderAndTheDefaultBody)
{
  // Made while no signature and no unsubscribe address are set up: the body is then the bare
  // default. The templates made further down read the rows changed in between.
  const auto plain = cEmailTemplate::New();
  EXPECT_EQ(plain->SenderAdresse(), "Anna Muster <anna@example.org>");
  EXPECT_EQ(plain->BodyAsHTML(), kPlainBody);
  EXPECT_TRUE(plain->Subject().isEmpty());
  EXPECT_TRUE(plain->Body().isEmpty());
  EXPECT_FALSE(plain->HasAttachments());

  // Two signatures named "default" give none; one is appended after the link.
  const QString person = number(anna().personId);
  exec("insert into signatures (personen_id, name, html) values (" + person + ", 'default', '<p>Gruß A</p>'), (" +
       person + ", 'default', '<p>Gruß B</p>')");
  // The address itself holds an ampersand and quotes, which must arrive escaped inside the href
  // attribute.
  exec("update rv_customers set unsubscribeurl = 'https://example.org/ab?x=1&y=\"2\"'");
  // The customer's value is Base64 with its padding "=" percent-encoded as %3D. The values after
  // it stay placeholders, escaped like the one in the body, because they differ per recipient.
  const QString link = QStringLiteral(
    "<a href=\"https://example.org/ab?x=1&amp;y=&quot;2&quot;?rvcustomer=QmVpc3BpZWwgS3VuZGU%3D&amp;"
    "e=&lt;E-MailadresseB64&gt;&amp;c_id=&lt;companies_id&gt;&amp;cn=&lt;companiesname&gt;\">abbestellen</a>");
  EXPECT_EQ(cEmailTemplate::New()->BodyAsHTML(), kPlainBody + link);
  // With one of the two rows gone the name "default" is unambiguous again, and the remaining
  // signature follows the link.
  exec("delete from signatures where html = '<p>Gruß B</p>'");
  EXPECT_EQ(cEmailTemplate::New()->BodyAsHTML(), kPlainBody + link + "<p>Gruß A</p>");
}

TEST_F(TemplateRecordTest, TheUnsubscribeLinkEncodesEveryValue)
{
  // Base64 of this name holds "+" and "/"; neither may reach the page raw, nor a line break.
  const QString name = QStringLiteral("Müller & Söhne >>> ????");
  // The address ends in a line break of its own, so the check below covers the address as well as
  // the encoded name.
  const QString link = cEmailTemplate::UnsubscribeLink(QStringLiteral("https://example.org/ab\n"), name);
  EXPECT_FALSE(link.contains('\n'));
  EXPECT_FALSE(link.contains('+'));
  // Cuts out what lies between "rvcustomer=" and the next escaped ampersand, then undoes the
  // encoding in reverse order: percent signs first, then Base64, then UTF-8.
  const QString value = link.section(QStringLiteral("rvcustomer="), 1).section(QStringLiteral("&amp;"), 0, 0);
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(value.toLatin1()))), name);
}

TEST_F(TemplateRecordTest, ThePlainBodyBecomesHTML)
{
  // Setting the plain body also rewrites the HTML one: "<" is escaped, the line break becomes a
  // paragraph tag and "ß" an entity. An empty plain body empties the HTML too.
  const auto t = cEmailTemplate::New();
  t->setBody(QStringLiteral("a<b\nStraße"));
  EXPECT_EQ(t->BodyAsHTML(), "a&lt;b<p>Stra&szlig;e");
  t->setBody(QString());
  EXPECT_TRUE(t->BodyAsHTML().isEmpty());
}

TEST_F(TemplateRecordTest, ASaveInsertsThenUpdatesTheSixColumnsAndLeavesTheOldBodies)
{
  const auto t = cEmailTemplate::New();
  t->setSubject(QStringLiteral("Herbst-News"));
  t->setBody(QStringLiteral("Hallo"));
  t->setBodyAsHTML(QStringLiteral("<b>Hallo</b>"));
  ASSERT_TRUE(commit({t}));
  const QString where = " from emailtemplates where id = " + number(t->Id().getAsInteger());
  // concat_ws leaves out NULL arguments, so link_data is coalesced to "-" to make its NULL
  // visible.
  EXPECT_EQ(
    plainValue("select concat_ws('|', senderadresse, subject, body, bodyashtml, coalesce(link_data, '-'))" + where),
    "Anna Muster <anna@example.org>|Herbst-News|Hallo|<b>Hallo</b>|-");

  // Fills the two old body columns directly in the database. The later save must not touch them,
  // so they have to hold something it could overwrite.
  exec("update emailtemplates set bodyasxml = '<xml/>', bodyasrtf = '{\\rtf1}' where id = " +
       number(t->Id().getAsInteger()));
  const auto loaded = cEmailTemplate::NewInstance(t->Id());
  EXPECT_EQ(loaded->Bezeichnung(false), "Herbst-News");
  EXPECT_EQ(loaded->BodyAsXML(), "<xml/>");
  // A null subject has to reach the column as NULL, which the query below tells apart from an
  // empty text.
  loaded->setSubject(QString());
  loaded->setBodyAsHTML(QStringLiteral("<i>neu</i>"));
  const auto unit = cUnitOfWork::New();
  unit->registerAsDirty(loaded);
  ASSERT_TRUE(unit->commit(false));
  EXPECT_EQ(plainValue("select concat_ws('|', coalesce(subject, 'NULL'), bodyashtml, bodyasxml, bodyasrtf)" + where),
            "NULL|<i>neu</i>|<xml/>|{\\rtf1}");
}

TEST_F(TemplateRecordTest, ARowWithoutHTMLBodyReadsAnEmptyOne)
{
  // Only the plain column is filled. Loading does not derive HTML from it, unlike setBody on a
  // record.
  const qint64 id = plainValue("insert into emailtemplates (body) values ('nur Text') returning id").toLongLong();
  const auto loaded = cEmailTemplate::NewInstance(cID(id, false));
  EXPECT_EQ(loaded->Body(), "nur Text");
  EXPECT_TRUE(loaded->BodyAsHTML().isEmpty());
}

TEST_F(TemplateRecordTest, AttachmentsRoundTripByteForByteAndAreFetchedOnce)
{
  QTemporaryDir dir;
  // The two sizes cover both endings of Base64: 57 bytes give 76 characters without padding, while
  // 102400 bytes leave one byte over and end in "==".
  const QByteArray small = randomBytes(57);
  const QByteArray large = randomBytes(100 * 1024);
  const auto t = cEmailTemplate::New();
  t->setSubject(QStringLiteral("Mit Anhang"));
  const auto first = cEMailAttachment::New(t->Id(), QFileInfo(writeFile(dir, "klein.bin", small)));
  const auto second = cEMailAttachment::New(t->Id(), QFileInfo(writeFile(dir, "Bericht März?.pdf", large)));
  for (const auto& a : {first, second}) {
    a->getSizeString();  // the list measures a new attachment when it shows it
    t->RegisterAttachment(a);
  }
  ASSERT_TRUE(commit({t, first, second}));
  // Each attachment yields name, size and whether its stored text is free of line breaks; position
  // gives 0 when none is found.
  EXPECT_EQ(plainValue("select string_agg(name || ':' || size_in_bytes || ':' || (position(E'\\n' in file) = 0), ',' "
                       "order by id) from emailattachments where emailtemplate_id = " +
                       number(t->Id().getAsInteger())),
            "klein.bin:57:true,Bericht März?.pdf:102400:true");

  const auto loaded = cEmailTemplate::NewInstance(t->Id());
  ASSERT_EQ(loaded->Attachments().size(), 2u);
  const auto stored = loaded->Attachments()[1];
  EXPECT_EQ(stored->Bezeichnung(false), "Bericht März?.pdf");
  // 102400 / 1024 = 100, written with a decimal comma and two places.
  EXPECT_EQ(stored->getSizeString(), "100,00 Kb");
  EXPECT_FALSE(stored->HeldFile()) << "listing an attachment fetches no content";

  // The content is read at the first File: a change of the row before it shows, one after it not.
  const QByteArray changed = randomBytes(64);
  // Changes the content only; size_in_bytes keeps 102400, which matters for the sum at the end.
  exec("update emailattachments set file = '" + QString::fromLatin1(changed.toBase64()) +
       "' where id = " + number(stored->Id().getAsInteger()));
  const auto file = stored->File();
  ASSERT_TRUE(file);
  EXPECT_EQ(bytesOf(file->absoluteFilePath()), changed);
  exec("update emailattachments set file = '" + QString::fromLatin1(large.toBase64()) +
       "' where id = " + number(stored->Id().getAsInteger()));
  // The second call gives the same path and the same bytes: the copy fetched first is kept
  // although the row has changed again.
  EXPECT_EQ(stored->File()->absoluteFilePath(), file->absoluteFilePath());
  EXPECT_EQ(bytesOf(stored->File()->absoluteFilePath()), changed);

  const auto smallCopy = loaded->Attachments()[0]->File();
  ASSERT_TRUE(smallCopy);
  EXPECT_EQ(bytesOf(smallCopy->absoluteFilePath()), small);
  // Once a copy is there its real size counts: 64 for the changed file, not the 102400 still in
  // the column.
  EXPECT_EQ(loaded->AttachmentsSizedAccumulatedinBytes(), 57.0 + 64.0);
}

TEST_F(TemplateRecordTest, CopiesArePrivateAndSafelyNamed)
{
  const qint64 templateId =
    plainValue("insert into emailtemplates (subject) values ('Kopien') returning id").toLongLong();
  const auto insert = [&](const QString& name, const QString& content) {
    return plainValue("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" +
                      number(templateId) + ", " + StringExtensions::getAsSQLFriendlyString(name) + ", " +
                      StringExtensions::getAsSQLFriendlyString(content) + ", 0) returning id")
      .toLongLong();
  };
  // A shell script as content, so that an executable copy would be one that could really run.
  const QString content = QString::fromLatin1(QByteArray("#!/bin/sh\necho hallo\n").toBase64());
  insert(QStringLiteral("Bericht März?.pdf"), content);
  insert(QStringLiteral(".."), content);
  insert(QStringLiteral("a\x01/b\n.sh"), content);
  insert(QStringLiteral("leer.txt"), QString());
  const qint64 gone = insert(QStringLiteral("weg.txt"), content);

  // Lists all five rows while the last still exists; it is deleted only after its attachment has
  // been loaded.
  const auto loaded = cEmailTemplate::NewInstance(cID(templateId, false));
  ASSERT_EQ(loaded->Attachments().size(), 5u);
  // Canonical on both sides of the comparison, since a temporary folder may be reached through a
  // symbolic link.
  const QString root = QFileInfo(cEMailAttachment::CopiesFolder()).canonicalFilePath();
  // The name as the user gave it, less what cannot name a file.
  const QStringList expected{"Bericht März?.pdf", "Attachment.bin", "ab.sh"};
  for (int i = 0; i < 3; ++i) {
    const auto file = loaded->Attachments()[size_t(i)]->File();
    ASSERT_TRUE(file) << i;
    EXPECT_EQ(file->fileName(), expected[i]);
    const QFileInfo folder(file->absolutePath());
    EXPECT_EQ(QFileInfo(folder.absolutePath()).canonicalFilePath(), root) << "each copy in a folder of its own";
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_EQ(QFileInfo(file->absoluteFilePath()).permissions() &
                (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther),
              0);
  }
  // Empty content gives no file and is measured as nothing.
  EXPECT_FALSE(loaded->Attachments()[3]->File());
  EXPECT_EQ(loaded->Attachments()[3]->getSizeString(), "0 bytes");
  // A row deleted meanwhile gives no file rather than a failure.
  exec("delete from emailattachments where id = " + number(gone));
  EXPECT_FALSE(loaded->Attachments()[4]->File());
}

TEST_F(TemplateRecordTest, SizeTextsAndIconsComeWithoutTheContent)
{
  const qint64 templateId =
    plainValue("insert into emailtemplates (subject) values ('Größen') returning id").toLongLong();
  // Every row holds the same four characters of content, so the differing texts can come only from
  // the size column. The last size needs 64 bits.
  for (const auto& [name, size] :
       std::vector<std::pair<QString, qint64>>{{"a.pdf", 998}, {"b.pdf", 999}, {"c", 999999}, {"d.txt", 1000000000000}})
    exec("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" + number(templateId) +
         ", '" + name + "', 'AAAA', " + number(size) + ")");
  const auto loaded = cEmailTemplate::NewInstance(cID(templateId, false));
  ASSERT_EQ(loaded->Attachments().size(), 4u);
  // The unit changes before 1024 is reached: 998 still reads in bytes, but 999 / 1024 gives 0,98
  // Kb and 999999 / 1048576 gives 0,95 Mb. The largest has no text of its own.
  const QStringList sizes{"998 bytes", "0,98 Kb", "0,95 Mb", ">>>"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(loaded->Attachments()[i]->getSizeString(), sizes[int(i)]);
  EXPECT_EQ(loaded->Attachments()[0]->getIconName(), "application-pdf");
  EXPECT_TRUE(loaded->Attachments()[2]->getIconName().isEmpty()) << "no extension, no copy: no icon";
  for (const auto& a : loaded->Attachments())
    EXPECT_FALSE(a->HeldFile());
}

TEST_F(TemplateRecordTest, TheRegistryFindsByRecordIdAndKeepsOrder)
{
  QTemporaryDir dir;
  const auto t = cEmailTemplate::New();
  const auto a = cEMailAttachment::New(t->Id(), QFileInfo(writeFile(dir, "a.png", "a")));
  const auto b = cEMailAttachment::New(t->Id(), QFileInfo(writeFile(dir, "b.png", "bb")));
  const auto c = cEMailAttachment::New(t->Id(), QFileInfo(writeFile(dir, "c.png", "ccc")));
  b->setInline(true);
  c->setInline(true);
  // Creating an attachment with the template's id does not add it to the template; only
  // RegisterAttachment does.
  EXPECT_EQ(t->AttachmentsSizedAccumulatedinBytes(), 0.0);
  EXPECT_FALSE(t->HasInlinePictures());
  for (const auto& x : {a, b, c})
    t->RegisterAttachment(x);
  EXPECT_EQ(t->getIndexForModelId(b->ModelId(true)), 1);
  EXPECT_EQ(t->getIndexForModelId(cModelID(QStringLiteral("emailattachments"), cID(999999, false))), -1);
  EXPECT_EQ(t->getAttachmentForModelId(cModelID(QStringLiteral("emailattachments"), cID(999999, false))), nullptr);
  EXPECT_EQ(t->ImageAttachments(), (std::vector<cEmailTemplate::AttachmentPtr>{b, c}));
  // The list of pictures is a separate one, so clearing it leaves the template's three attachments
  // in place.
  t->ImageAttachments().clear();
  EXPECT_EQ(t->Attachments().size(), 3u);
  // The files hold 1, 2 and 3 bytes, inline pictures included in the sum.
  EXPECT_EQ(t->AttachmentsSizedAccumulatedinBytes(), 6.0);
  t->UnregisterEMailAttachment(a->ModelId(true));
  // Removing the first moves the others up, so an index taken before an unregister no longer fits.
  EXPECT_EQ(t->getIndexForModelId(b->ModelId(true)), 0);
  // Attachments, in contrast, hands out the template's own list: removing from it removes from the
  // template.
  t->Attachments().pop_back();
  EXPECT_EQ(t->Attachments().size(), 1u);
  // Nothing to report to without a progress window.
  t->UpdateWinProgress();
  t->CloseWinProgress();
  EXPECT_EQ(cEmailTemplate::getSupportedFieldNames().size(), 12);
}
