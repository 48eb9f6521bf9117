#include "app/App.h"
#include "foundation/FileTypes.h"
#include "foundation/MemorySettings.h"
#include "foundation/TimeZoneSettings.h"
#include "platform/gui/FirstPaintProbe.h"
#include "update/UpdateInitiater.h"

int main(int argc, char** argv)
{
  MemorySettings::Apply();
  TimeZoneSettings::Apply();
  // The file-type table exists before the application object, whose start-up may already use it.
  FileTypes::Initialize();
  App app(argc, argv);
  FirstPaintProbe::InstallIfAsked(app);
  app.AddMenuHandlers();
  const int code = app.Run();
  // The last window has closed and the end can no longer be stopped: a downloaded update may
  // replace the program now.
  Updater::RunPendingUpdate();
  return code;
}
