/*
 * Turns a command text into a request and runs the action a feature has connected for it. Handle
 * looks the text up with Find, calls the action through run, then refreshes the toolbar buttons
 * and emits toolbarHookCalled, unless the action returned false or threw. HiddenToolbarAction
 * sends a menu button's choice down the same path, but runs a plain item by its position and
 * without that follow-up. The actions sit in one map keyed by request, so a command has an effect
 * only after its feature has called Connect.
 */
#include "ui/windows/main/MainWindowCommands.h"

#include "foundation/RuntimeException.h"
#include "ui/kit/DWToolBarButtonWithMenu.h"
#include "ui/kit/DWToolBarItem.h"
#include "ui/windows/main/IF_MainWindowHost.h"

#include <QAction>
#include <QRegularExpression>
#include <QWidget>

namespace {

using Request = MainWindowCommands::Request;

// The vocabulary in the order the words are tried.
const struct
{
  const char* word;
  Request request;
} kWords[] = {
  {"Excel-Datei", Request::ExcelExport},
  {"Text-Datei", Request::TextExport},
  {"CSV-Datei", Request::CsvExport},
  {"vCard-Datei", Request::VCardExport},
  {"Kontakte", Request::AddressBookExport},
  {"workunit", Request::WorkTrack},
  {"stats", Request::Stats},
  {"CRM", Request::ShowModule},
  {"Clippings", Request::ShowModule},
  {"Versandhistorie", Request::ShowModule},
  {"Projekte", Request::ShowModule},
  {"print", Request::Print},
  {"Kontakthistorie-Export", Request::ContactHistoryExport},
  {"queryeditor", Request::QueryEditor},
  {"displayoptions", Request::DisplayOptions},
  {"letter", Request::MailMerge},
  {"e-Mail", Request::EMail},
  {"export", Request::Export},
  {"deleteressorts", Request::RemoveFromRessort},
  {"deleteverteiler", Request::RemoveFromVerteiler},
  {"deletecontact", Request::DeleteInSentHistory},
  {"deleteemailsending", Request::DeleteInSentHistory},
  {"cutverteiler", Request::CutVerteiler},
  {"createTask", Request::CreateTask},
  {"copyverteiler", Request::CopyVerteiler},
  {"pasteverteiler", Request::PasteVerteiler},
  {"deletejob", Request::DeleteJob},
  {"deletejobsperson", Request::DeleteJobsPerson},
  {"Editpermissions", Request::UserPermissions},
  {"RV-Benutzerrechte bearbeiten...", Request::UserPermissions},
  {"E-Mail in Relavo erstellen", Request::EMailInProgram},
  {"mailto", Request::EMailInMailClient},
  {"E-Mail in Standardmailprogramm erstellen", Request::EMailInMailClient},
  {"E-Mail einlesen", Request::ReadEMail},
};

// Shared by Find and ParseJobReplacement. Find checks only this prefix, so a malformed command is
// still a ReplaceJobInVerteiler request, and the numbers are checked when it is parsed.
const QString kReplacePrefix = QStringLiteral("replaceInVT:");

}  // namespace

// The host must already be able to give its window here, because that window becomes the Qt
// parent.
MainWindowCommands::MainWindowCommands(IF_MainWindowHost& host) : QObject(host.HostWindow()), mHost(host) {}

MainWindowCommands::Request MainWindowCommands::Find(const QString& command)
{
  // The whole text has to equal the word, so "print" matches "Print" but not "print list".
  for (const auto& entry : kWords) {
    if (command.compare(QString::fromUtf8(entry.word), Qt::CaseInsensitive) == 0)
      return entry.request;
  }
  if (command.startsWith(QStringLiteral("Aus Verteiler"), Qt::CaseInsensitive) &&
      command.endsWith(QStringLiteral("löschen"), Qt::CaseInsensitive))
    return Request::UndoableRemoveFromVerteiler;
  if (command.startsWith(kReplacePrefix, Qt::CaseInsensitive))
    return Request::ReplaceJobInVerteiler;
  return Request::None;
}

std::optional<MainWindowCommands::JobReplacement> MainWindowCommands::ParseJobReplacement(const QString& command)
{
  if (!command.startsWith(kReplacePrefix, Qt::CaseInsensitive))
    return std::nullopt;
  // "replaceInVT:12:5:9" leaves "12:5:9" and gives list 12, job 5 and other job 9. A missing or an
  // extra colon changes the field count and yields no replacement.
  const QStringList fields = command.mid(kReplacePrefix.size()).split(u':');
  if (fields.size() != 3)
    return std::nullopt;
  // Eighteen digits always fit into a qint64, so toLongLong cannot overflow. An empty field or a
  // sign fails the match.
  static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,18}$"));
  qint64 values[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!wholeNumber.match(fields[i]).hasMatch())
      return std::nullopt;
    values[i] = fields[i].toLongLong();
  }
  return JobReplacement{values[0], values[1], values[2]};
}

QString MainWindowCommands::CommandOfMenuItem(const QAction& item)
{
  const QVariant tag = item.data();
  if (tag.isValid() && !tag.isNull() && !tag.toString().isEmpty())
    return tag.toString();
  return item.text();
}

QString MainWindowCommands::HiddenToolbarCommand(int index, const QString& caption)
{
  switch (index) {
  case 0:
    return QStringLiteral("displayoptions");
  case 3:
    return QStringLiteral("letter");
  case 4:
    return QStringLiteral("print");
  case 5:
    return QStringLiteral("stats");
  case 6:
    return QStringLiteral("workunit");
  case 8:
  case 9:
  case 10:
  case 11:
    return caption;
  case 14:
    return QStringLiteral("queryeditor");
  default:
    return QString();
  }
}

void MainWindowCommands::Connect(Request request, Action action)
{
  // An empty action disconnects the request, so IsConnected never reports an entry that cannot be
  // called.
  if (action)
    mActions[request] = std::move(action);
  else
    mActions.erase(request);
}

bool MainWindowCommands::IsConnected(Request request) const { return mActions.count(request) > 0; }

bool MainWindowCommands::run(Request request, const QString& command, const std::shared_ptr<cModel>& record)
{
  const auto action = mActions.find(request);
  // True for an unconnected request, Request::None included, means that Handle still refreshes the
  // toolbar and emits the hook.
  if (action == mActions.end())
    return true;
  // A copy: the action may connect or disconnect requests.
  const Action act = action->second;
  return act(command, record);
}

void MainWindowCommands::Handle(const QString& command, const std::shared_ptr<cModel>& record)
{
  try {
    if (!run(Find(command), command, record))
      return;
  } catch (const cUserCancelledException&) {
    // A cancelled command skips both the button refresh and the signal, just as an action that
    // returned false does.
    return;
  }
  mHost.EnableToolbarButtons();
  Q_EMIT toolbarHookCalled(command);
}

void MainWindowCommands::HiddenToolbarAction(int index, DWToolBarItem* item)
{
  if (auto* menuButton = dynamic_cast<DWToolBarButtonWithMenu*>(item)) {
    if (!menuButton->Choice.isEmpty())
      Handle(menuButton->Choice, nullptr);
    return;
  }
  const QString command = HiddenToolbarCommand(index, item ? item->Caption() : QString());
  if (command.isEmpty())
    return;
  // The module items name their module by caption, whatever it says.
  const Request request = index >= 8 && index <= 11 ? Request::ShowModule : Find(command);
  // Positions 8 to 11 bypass Find: a module captioned "Kontakte" would otherwise start the address
  // book export. The result is ignored, as no hook follows here.
  run(request, command, nullptr);
}
