/*
 * Compares the registered file types with a table written out by hand, then checks what is built
 * from them: the joined list of names, the joining operator and the filters of file dialogs. Types
 * are fetched through accessor functions that return the same object on each call, so identity can
 * tell two types apart. Initialize() comes first in each test, and repeating it changes nothing. A
 * filter text is a list of type names separated by semicolons, which the dialog code looks up
 * again by name.
 */
#include "foundation/FileTypes.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// One expected row: the function that returns the type, then the values its fields must have.
struct Expected
{
  const FileType* (*accessor)();
  const char* name;
  // Separated by semicolons. Some entries lack the leading dot, such as xls in ".xlsx;xls", and
  // the dialog filter still shows *.xls for them.
  const char* extensions;
  // Type and creator codes are compared exactly, so the trailing blank in "PDF " or "XLS " is part
  // of the value.
  const char* macType;
  const char* macCreator;
  const char* uti;
};

// The order is that of allFileTypes(), because the test compares both by index. A new type needs
// its row at the same place, and the counts of 25 have to follow.
const Expected kTable[] = {
  {FileTypes::AllFiles, "All Files", "", "????", "????", ""},
  {FileTypes::ApplicationMsword, "application/msword", ".docx", "WDBN", "MSWD", ""},
  {FileTypes::Jpeg, "image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw", ""},
  {FileTypes::Png, "image/png", ".png", "PNGf", "ogle", ""},
  {FileTypes::Pdf, "application/pdf", ".pdf", "PDF ", "prvw", ""},
  {FileTypes::ApplicationVndMsExcel, "application/vnd.ms-excel", ".xlsx;xls", "XLS ", "XCEL", ""},
  {FileTypes::ApplicationVndMsPowerpoint, "application/vnd.ms-powerpoint", ".ppt", "SLD3", "PPT3", ""},
  {FileTypes::Email, "email/eml", ".eml", "????", "????", ""},
  {FileTypes::TextXML, "text/xml", ".xml", "TEXT", "????", ""},
  {FileTypes::vCard, "text/vcard", ".vcf", "TEXT", "", ""},
  {FileTypes::SpecialFolder, "special/folder", "", "fold", "MACS", ""},
  {FileTypes::ApplicationText, "application/text", ".1st;.nfo;.readme;readme", "TEXT", "text", ""},
  {FileTypes::csv, "text/csv", ".csv", "TEXT", "????", ""},
  {FileTypes::TextTabSeparatedValues, "text/tab-separated-values", ".tsv", "TEXT", "XCEL", ""},
  {FileTypes::ApplicationRv, "application/rv", "", "text", "Crvv", ""},
  {FileTypes::TextHtml, "text/html", ".htm;.html;.html", "TEXT", "????", ""},
  {FileTypes::TextHtmlArchive, "text/htmlArchive", ".mht", "TEXT", "????", ""},
  {FileTypes::ImageGif, "image/gif", ".gif", "GIFf", "prvw", "com.compuserve.gif"},
  {FileTypes::AudioXMp3, "audio/x-mp3", ".mp3;.swa", "Mp3 ", "TVOD", ""},
  {FileTypes::ImageTiff, "image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", "public.tiff"},
  {FileTypes::VideoMp4, "video/mp4", ".mp4", "mpg4", "TVOD", ""},
  {FileTypes::VideoQuicktime, "video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "TVOD", "com.apple.quicktime-movie"},
  {FileTypes::VideoMpeg, "video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD",
   "public.mpeg"},
  {FileTypes::SpecialAny, "special/any", "", "????", "????", ""},
  {FileTypes::Text, "text/plain", ".txt;text", "TEXT", "????", "public.text"},
};

}  // namespace

TEST(FileTypes, TableHoldsEveryEntryInOrderAsTheSameObject)
{
  FileTypes::Initialize();
  FileTypes::Initialize();  // a second call builds nothing new
  const QList<const FileType*> all = FileTypes::allFileTypes();
  // The size is asserted first because the loop below indexes the list up to 24.
  ASSERT_EQ(all.size(), 25);
  QSet<QString> names;
  for (int i = 0; i < 25; ++i) {
    const Expected& e = kTable[i];
    const FileType* t = e.accessor();
    SCOPED_TRACE(e.name);
    ASSERT_NE(t, nullptr);
    // Two calls and the list entry must give one and the same object, since callers compare types
    // by pointer.
    EXPECT_EQ(t, e.accessor());
    EXPECT_EQ(t, all[i]);
    EXPECT_EQ(t->Name, QString::fromUtf8(e.name));
    EXPECT_EQ(t->toString(), t->Name);
    EXPECT_EQ(t->Extensions, QString::fromUtf8(e.extensions));
    EXPECT_EQ(t->MacType, QString::fromUtf8(e.macType));
    EXPECT_EQ(t->MacCreator, QString::fromUtf8(e.macCreator));
    EXPECT_EQ(t->UTI, QString::fromUtf8(e.uti));
    EXPECT_TRUE(t->MimeType.isEmpty());
    EXPECT_TRUE(t->ConformsTo.isEmpty());
    EXPECT_TRUE(t->Imported);
    // Filter texts carry names rather than pointers, so a type must be found again under its name.
    EXPECT_NE(FileType::registered(t->Name), nullptr);
    names.insert(t->Name);
  }
  // A set drops repeats, so 25 entries prove that no two types share a name.
  EXPECT_EQ(names.size(), 25);
  // Text and CSV share the type code and are told apart by identity only.
  EXPECT_EQ(FileTypes::Text()->MacType, FileTypes::csv()->MacType);
  EXPECT_NE(FileTypes::Text(), FileTypes::csv());
}

TEST(FileTypes, AllIsTheConstantListOfNames)
{
  FileTypes::Initialize();
  const QString all = FileTypes::All();
  // The length includes the semicolon after the last name. A renamed or added type changes this
  // number.
  EXPECT_EQ(all.size(), 353);
  EXPECT_TRUE(all.startsWith(QLatin1String("All Files;")));
  EXPECT_TRUE(all.endsWith(QLatin1String("text/plain;")));
  // Each name is followed by its semicolon, the last one too, in the order of the table.
  QString assembled;
  for (const FileType* t : FileTypes::allFileTypes())
    assembled += t->Name + u';';
  EXPECT_EQ(all, assembled);
}

TEST(FileTypes, JoiningCollapsesDoubleSeparators)
{
  FileTypes::Initialize();
  // Joining puts one semicolon between the parts. Where a part already brings one at the seam, the
  // two become one, while a semicolon at the very end stays.
  EXPECT_EQ(*FileTypes::Jpeg() + *FileTypes::Png(), QStringLiteral("image/jpeg;image/png"));
  EXPECT_EQ(*FileTypes::Jpeg() + QStringLiteral(";image/png;"), QStringLiteral("image/jpeg;image/png;"));
  EXPECT_EQ(QStringLiteral("a;") + *FileTypes::Pdf(), QStringLiteral("a;application/pdf"));
}

TEST(FileTypes, DialogFiltersComeFromTheRegisteredExtensions)
{
  FileTypes::Initialize();
  // The user reads a German description, never the MIME name the database keeps.
  const struct
  {
    // Semicolon-separated type names, as the joining operator and toString() produce them.
    QString filter;
    // One entry per type that offers something, in the order of the names. An unknown name such as
    // unknown/x is passed over without an error.
    QStringList shown;
  } cases[] = {
    {*FileTypes::Jpeg() + *FileTypes::Png(), {"JPEG-Bild (*.jfif *.jpe *.jpeg *.jpg)", "PNG-Bild (*.png)"}},
    {FileTypes::ApplicationMsword()->toString(), {"Word-Dokument (*.docx)"}},
    {FileTypes::ApplicationVndMsExcel()->toString(), {"Excel-Arbeitsmappe (*.xlsx *.xls)"}},
    {FileTypes::TextXML()->toString(), {"XML-Datei (*.xml)"}},
    {FileTypes::csv()->toString() + ";" + FileTypes::Text()->toString(),
     {"CSV-Datei (*.csv)", "Textdatei (*.txt *.text)"}},
    // Names compared without regard to case; entries without extensions offer nothing except
    // "All Files", which offers every file.
    {"APPLICATION/MSWORD", {"Word-Dokument (*.docx)"}},
    {"special/any;All Files;unknown/x", {"Alle Dateien (*)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    EXPECT_EQ(FileType::dialogNameFilters(c.filter), c.shown);
  }
  // Every type with extensions has its own description.
  for (const QString& name : FileTypes::All().split(u';', Qt::SkipEmptyParts))
    for (const QString& shown : FileType::dialogNameFilters(name))
      EXPECT_FALSE(shown.startsWith(name + " (")) << shown.toStdString();
}
