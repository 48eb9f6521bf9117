/*
 * Holds the constant rows of the known file types and turns them, once per process, into the
 * FileType objects that the accessors hand out. Initialize runs build, which fills gEntries slot
 * by slot; an accessor then reads the slot its Index value names, without any lock. Initialize
 * must therefore have returned before other threads use the accessors or allFileTypes. All works
 * from the constant rows alone.
 */
#include "FileTypes.h"

#include <array>
#include <memory>
#include <mutex>

namespace {

// One type as plain text constants, so the table itself is a compile-time constant; build converts
// the UTF-8 texts to QString.
struct Row
{
  const char* name;
  const char* extensions;
  const char* macType;
  const char* macCreator;
  const char* uti;
};

// The names are stored in the database as document types: they must never change.
constexpr std::array<Row, 25> kRows{{
  {"All Files", "", "????", "????", ""},
  {"application/msword", ".docx", "WDBN", "MSWD", ""},
  {"image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw", ""},
  {"image/png", ".png", "PNGf", "ogle", ""},
  {"application/pdf", ".pdf", "PDF ", "prvw", ""},
  {"application/vnd.ms-excel", ".xlsx;xls", "XLS ", "XCEL", ""},
  {"application/vnd.ms-powerpoint", ".ppt", "SLD3", "PPT3", ""},
  {"email/eml", ".eml", "????", "????", ""},
  {"text/xml", ".xml", "TEXT", "????", ""},
  {"text/vcard", ".vcf", "TEXT", "", ""},
  {"special/folder", "", "fold", "MACS", ""},
  {"application/text", ".1st;.nfo;.readme;readme", "TEXT", "text", ""},
  {"text/csv", ".csv", "TEXT", "????", ""},
  {"text/tab-separated-values", ".tsv", "TEXT", "XCEL", ""},
  {"application/rv", "", "text", "Crvv", ""},
  {"text/html", ".htm;.html;.html", "TEXT", "????", ""},
  {"text/htmlArchive", ".mht", "TEXT", "????", ""},
  {"image/gif", ".gif", "GIFf", "prvw", "com.compuserve.gif"},
  {"audio/x-mp3", ".mp3;.swa", "Mp3 ", "TVOD", ""},
  {"image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", "public.tiff"},
  {"video/mp4", ".mp4", "mpg4", "TVOD", ""},
  {"video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "TVOD", "com.apple.quicktime-movie"},
  {"video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD", "public.mpeg"},
  {"special/any", "", "????", "????", ""},
  {"text/plain", ".txt;text", "TEXT", "????", "public.text"},
}};

// Positions in kRows, in the same order, because entry uses the value directly as the array index.
// A row added, removed or moved needs the same change here, else accessors return another row's
// type: kPdf has the value 4 and reads the fifth row, "application/pdf".
enum Index {
  kAllFiles,
  kApplicationMsword,
  kJpeg,
  kPng,
  kPdf,
  kApplicationVndMsExcel,
  kApplicationVndMsPowerpoint,
  kEmail,
  kTextXML,
  kvCard,
  kSpecialFolder,
  kApplicationText,
  kcsv,
  kTextTabSeparatedValues,
  kApplicationRv,
  kTextHtml,
  kTextHtmlArchive,
  kImageGif,
  kAudioXMp3,
  kImageTiff,
  kVideoMp4,
  kVideoQuicktime,
  kVideoMpeg,
  kSpecialAny,
  kText
};

// The entries live until the process ends, so the pointers handed out never dangle.
std::array<std::unique_ptr<FileType>, kRows.size()> gEntries;
// Threads that call Initialize while the build runs wait until it is finished. If build throws,
// the flag stays unset and the next call runs it again.
std::once_flag gBuilt;

// The pointer is borrowed: gEntries keeps ownership, so callers must not delete it.
const FileType* entry(Index i) { return gEntries[i].get(); }

void build()
{
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const Row& row = kRows[i];
    auto type = std::make_unique<FileType>();
    type->Name = QString::fromUtf8(row.name);
    type->Extensions = QString::fromUtf8(row.extensions);
    type->MacType = QString::fromUtf8(row.macType);
    type->MacCreator = QString::fromUtf8(row.macCreator);
    type->MimeType.clear();
    type->UTI = QString::fromUtf8(row.uti);
    type->Imported = true;
    type->ConformsTo.clear();
    // After this move the local pointer is empty, hence the call through gEntries[i] that follows.
    gEntries[i] = std::move(type);
    (void)gEntries[i]->toString();  // registers the type
  }
}

}  // namespace

namespace FileTypes {

void Initialize() { std::call_once(gBuilt, build); }

const FileType* AllFiles() { return entry(kAllFiles); }
const FileType* ApplicationMsword() { return entry(kApplicationMsword); }
const FileType* Jpeg() { return entry(kJpeg); }
const FileType* Png() { return entry(kPng); }
const FileType* Pdf() { return entry(kPdf); }
const FileType* ApplicationVndMsExcel() { return entry(kApplicationVndMsExcel); }
const FileType* ApplicationVndMsPowerpoint() { return entry(kApplicationVndMsPowerpoint); }
const FileType* Email() { return entry(kEmail); }
const FileType* TextXML() { return entry(kTextXML); }
const FileType* vCard() { return entry(kvCard); }
const FileType* SpecialFolder() { return entry(kSpecialFolder); }
const FileType* ApplicationText() { return entry(kApplicationText); }
const FileType* csv() { return entry(kcsv); }
const FileType* TextTabSeparatedValues() { return entry(kTextTabSeparatedValues); }
const FileType* ApplicationRv() { return entry(kApplicationRv); }
const FileType* TextHtml() { return entry(kTextHtml); }
const FileType* TextHtmlArchive() { return entry(kTextHtmlArchive); }
const FileType* ImageGif() { return entry(kImageGif); }
const FileType* AudioXMp3() { return entry(kAudioXMp3); }
const FileType* ImageTiff() { return entry(kImageTiff); }
const FileType* VideoMp4() { return entry(kVideoMp4); }
const FileType* VideoQuicktime() { return entry(kVideoQuicktime); }
const FileType* VideoMpeg() { return entry(kVideoMpeg); }
const FileType* SpecialAny() { return entry(kSpecialAny); }
const FileType* Text() { return entry(kText); }

QString All()
{
  // Straight from the table, so that the filter can never miss a type; usable before Initialize.
  static const QString all = [] {
    // The text begins "All Files;application/msword;image/jpeg;" and also ends with ";", after
    // "text/plain".
    QString names;
    for (const Row& row : kRows)
      names += QString::fromUtf8(row.name) + u';';
    return names;
  }();
  return all;
}

// Unfilled slots are skipped, so the list is empty before Initialize. The list is new on each
// call, but its pointers are the same objects the accessors return, so comparing by identity
// works.
QList<const FileType*> allFileTypes()
{
  QList<const FileType*> result;
  for (const auto& e : gEntries)
    if (e)
      result << e.get();
  return result;
}

}  // namespace FileTypes
