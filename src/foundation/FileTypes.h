#pragma once

#include "FileType.h"

#include <QList>

// The program's fixed table of 25 file types. Start-up builds it once; from then on every
// accessor returns the same object, and callers tell types apart by that identity (Text and csv
// share the type code "TEXT"). Before the build reaches an entry its accessor returns nullptr.
namespace FileTypes {

// Builds all entries in table order and registers each. Only the first call builds.
void Initialize();

const FileType* AllFiles();
const FileType* ApplicationMsword();
const FileType* Jpeg();
const FileType* Png();
const FileType* Pdf();
const FileType* ApplicationVndMsExcel();
const FileType* ApplicationVndMsPowerpoint();
const FileType* Email();
const FileType* TextXML();
const FileType* vCard();
const FileType* SpecialFolder();
const FileType* ApplicationText();
const FileType* csv();
const FileType* TextTabSeparatedValues();
const FileType* ApplicationRv();
const FileType* TextHtml();
const FileType* TextHtmlArchive();
const FileType* ImageGif();
const FileType* AudioXMp3();
const FileType* ImageTiff();
const FileType* VideoMp4();
const FileType* VideoQuicktime();
const FileType* VideoMpeg();
const FileType* SpecialAny();
const FileType* Text();

// Every Name in table order, each followed by ";": a filter that admits every entry.
QString All();

// The built entries in table order.
QList<const FileType*> allFileTypes();

}  // namespace FileTypes
