#include "foundation/LibraryOnDemand.h"

#include <QString>

// The program does not link Qt Print Support: the library would be loaded and bound before the
// login dialog could show, while only the page setup and printing need it. The members of its
// classes the program calls are defined here under their mangled names, each passing its call
// on to the library's own, which the first call loads. The headers are not included: their
// declarations of the same names would clash. A member not listed here fails to link: add it
// below.
namespace {

LibraryOnDemand& printSupport()
{
  static LibraryOnDemand library("libQt6PrintSupport.so.6", "Qt Print Support");
  return library;
}

}  // namespace

#define RELAVO_FROM_PRINT_SUPPORT(Local, Symbol, Return, Parameters, Arguments) \
  RELAVO_PASS_ON(printSupport(), Local, Symbol, Return, Parameters, Arguments)

RELAVO_FROM_PRINT_SUPPORT(printerCreate, "_ZN8QPrinterC1ENS_11PrinterModeE", void, (void* self, int mode), (self, mode))
RELAVO_FROM_PRINT_SUPPORT(printerDestroy, "_ZN8QPrinterD1Ev", void, (void* self), (self))
RELAVO_FROM_PRINT_SUPPORT(printerSetPrinterName, "_ZN8QPrinter14setPrinterNameERK7QString", void,
                          (void* self, const QString* name), (self, name))
RELAVO_FROM_PRINT_SUPPORT(printerPrinterName, "_ZNK8QPrinter11printerNameEv", QString, (const void* self), (self))
RELAVO_FROM_PRINT_SUPPORT(printerOutputFormat, "_ZNK8QPrinter12outputFormatEv", int, (const void* self), (self))
RELAVO_FROM_PRINT_SUPPORT(pageSetupDialogCreate, "_ZN16QPageSetupDialogC1EP8QPrinterP7QWidget", void,
                          (void* self, void* printer, void* parent), (self, printer, parent))
