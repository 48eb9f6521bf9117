#include "foundation/LibraryOnDemand.h"

#include <QString>

// The program does not link QuaZip: the library and those it brings along (Qt's compatibility
// module, bzip2) would be loaded and bound before the login dialog could show, while only the
// spreadsheet export and the update archives need it. The members of its classes the program
// calls are defined here under their mangled names, each passing its call on to QuaZip's own,
// which the first call loads. The headers are not included: their declarations of the same
// names would clash. A member not listed here fails to link: add it below.
namespace {

LibraryOnDemand& quazip()
{
  static LibraryOnDemand library("libquazip1-qt6.so.1", "the ZIP library QuaZip");
  return library;
}

}  // namespace

#define RELAVO_FROM_QUAZIP(Local, Symbol, Return, Parameters, Arguments) \
  RELAVO_PASS_ON(quazip(), Local, Symbol, Return, Parameters, Arguments)

// QuaZip
RELAVO_FROM_QUAZIP(quaZipFromName, "_ZN6QuaZipC1ERK7QString", void, (void* self, const QString* name), (self, name))
RELAVO_FROM_QUAZIP(quaZipFromDevice, "_ZN6QuaZipC1EP9QIODevice", void, (void* self, void* device), (self, device))
RELAVO_FROM_QUAZIP(quaZipDestroy, "_ZN6QuaZipD1Ev", void, (void* self), (self))
RELAVO_FROM_QUAZIP(quaZipOpen, "_ZN6QuaZip4openENS_4ModeEP19zlib_filefunc_def_s", bool,
                   (void* self, int mode, void* io), (self, mode, io))
RELAVO_FROM_QUAZIP(quaZipClose, "_ZN6QuaZip5closeEv", void, (void* self), (self))
RELAVO_FROM_QUAZIP(quaZipSetUtf8Enabled, "_ZN6QuaZip14setUtf8EnabledEb", void, (void* self, bool enabled),
                   (self, enabled))
RELAVO_FROM_QUAZIP(quaZipSetAutoClose, "_ZNK6QuaZip12setAutoCloseEb", void, (const void* self, bool autoClose),
                   (self, autoClose))
RELAVO_FROM_QUAZIP(quaZipGoToFirstFile, "_ZN6QuaZip13goToFirstFileEv", bool, (void* self), (self))
RELAVO_FROM_QUAZIP(quaZipGoToNextFile, "_ZN6QuaZip12goToNextFileEv", bool, (void* self), (self))
RELAVO_FROM_QUAZIP(quaZipZipError, "_ZNK6QuaZip11getZipErrorEv", int, (const void* self), (self))
RELAVO_FROM_QUAZIP(quaZipCurrentFileName, "_ZNK6QuaZip18getCurrentFileNameEv", QString, (const void* self), (self))
RELAVO_FROM_QUAZIP(quaZipCurrentFileInfo, "_ZNK6QuaZip18getCurrentFileInfoEP16QuaZipFileInfo64", bool,
                   (const void* self, void* info), (self, info))

// QuaZipFile
RELAVO_FROM_QUAZIP(quaZipFileCreate, "_ZN10QuaZipFileC1EP6QuaZipP7QObject", void, (void* self, void* zip, void* parent),
                   (self, zip, parent))
RELAVO_FROM_QUAZIP(quaZipFileDestroy, "_ZN10QuaZipFileD1Ev", void, (void* self), (self))
RELAVO_FROM_QUAZIP(quaZipFileOpen, "_ZN10QuaZipFile4openE6QFlagsIN13QIODeviceBase12OpenModeFlagEE", bool,
                   (void* self, int mode), (self, mode))
RELAVO_FROM_QUAZIP(quaZipFileOpenNew,
                   "_ZN10QuaZipFile4openE6QFlagsIN13QIODeviceBase12OpenModeFlagEERK13QuaZipNewInfoPKcjiibiii", bool,
                   (void* self, int mode, const void* info, const char* password, unsigned crc, int method, int level,
                    bool raw, int windowBits, int memLevel, int strategy),
                   (self, mode, info, password, crc, method, level, raw, windowBits, memLevel, strategy))
RELAVO_FROM_QUAZIP(quaZipFileClose, "_ZN10QuaZipFile5closeEv", void, (void* self), (self))
RELAVO_FROM_QUAZIP(quaZipFileZipError, "_ZNK10QuaZipFile11getZipErrorEv", int, (const void* self), (self))

// QuaZipNewInfo, QuaZipFileInfo64
RELAVO_FROM_QUAZIP(quaZipNewInfoFromName, "_ZN13QuaZipNewInfoC1ERK7QString", void, (void* self, const QString* name),
                   (self, name))
RELAVO_FROM_QUAZIP(quaZipNewInfoFromNameAndFile, "_ZN13QuaZipNewInfoC1ERK7QStringS2_", void,
                   (void* self, const QString* name, const QString* file), (self, name, file))
RELAVO_FROM_QUAZIP(quaZipFileInfoPermissions, "_ZNK16QuaZipFileInfo6414getPermissionsEv", int, (const void* self),
                   (self))
RELAVO_FROM_QUAZIP(quaZipFileInfoIsSymbolicLink, "_ZNK16QuaZipFileInfo6414isSymbolicLinkEv", bool, (const void* self),
                   (self))
