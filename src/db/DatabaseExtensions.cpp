#include "db/DatabaseExtensions.h"

#include "db/IF_Database.h"
#include "foundation/UIStuff.h"

namespace DatabaseExtensions {

void TellUserICantConnect(const IF_Database& db)
{
  UIStuff::gMessage(QStringLiteral("Es kann zur Zeit keine Verbindung zum Relavo-Server unter ") + db.Host() +
                      QStringLiteral(" aufgebaut werden. Das Programm wird nun beendet."),
                    QString(), QStringLiteral("Ok"));
}

}  // namespace DatabaseExtensions
