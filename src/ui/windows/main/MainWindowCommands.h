#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class DWToolBarItem;
class QAction;
class cModel;
class IF_MainWindowHost;

// The main window's command dispatcher: the one place where a command text (a toolbar item's
// identifier, an entry of the e-mail pop-up, the tag or else the text of a context-menu entry, a
// word of the sent-history remove button) becomes a request of the window. Words match in any
// letter case; two commands are told by their form. A request that no feature has connected yet
// matches its word and does nothing, so an older word never falls through to a later row.
class MainWindowCommands : public QObject
{
  Q_OBJECT

public:
  enum class Request {
    None,
    ExcelExport,
    TextExport,
    CsvExport,
    VCardExport,
    AddressBookExport,
    WorkTrack,
    Stats,
    ShowModule,
    Print,
    ContactHistoryExport,
    QueryEditor,
    DisplayOptions,
    MailMerge,
    EMail,
    Export,
    RemoveFromRessort,
    RemoveFromVerteiler,
    DeleteInSentHistory,
    CutVerteiler,
    CreateTask,
    CopyVerteiler,
    PasteVerteiler,
    DeleteJob,
    DeleteJobsPerson,
    UserPermissions,
    EMailInProgram,
    EMailInMailClient,
    ReadEMail,
    UndoableRemoveFromVerteiler,
    ReplaceJobInVerteiler,
  };

  // The request a command names: the first row of the vocabulary that matches.
  static Request Find(const QString& command);

  // "replaceInVT:<list>:<job>:<other job>" with exactly three whole numbers; none for any other
  // form, so that no text of a menu entry reaches the statement.
  struct JobReplacement
  {
    qint64 list = 0;
    qint64 job = 0;
    qint64 otherJob = 0;
  };
  static std::optional<JobReplacement> ParseJobReplacement(const QString& command);

  // The command of a chosen context-menu entry: its tag, or its text when it has none.
  static QString CommandOfMenuItem(const QAction& item);

  // The command a plain item of the hidden toolbar stands for at that position (the module items
  // stand for their caption); empty for a position that does nothing.
  static QString HiddenToolbarCommand(int index, const QString& caption);

  explicit MainWindowCommands(IF_MainWindowHost& host);

  // What a request does with the command and the record; false when the command ended without
  // acting in a way that skips the toolbar hook (a removal with no list to remove from).
  using Action = std::function<bool(const QString& command, const std::shared_ptr<cModel>& record)>;
  // The feature that builds a request connects it; a second connection replaces the first.
  void Connect(Request request, Action action);
  bool IsConnected(Request request) const;

  // Runs the request of the command. A user's cancellation ends it silently; otherwise the
  // window's toolbar hook follows. Other failures pass to the caller.
  void Handle(const QString& command, const std::shared_ptr<cModel>& record);
  // The hidden toolbar's action: a menu button hands its chosen entry to Handle; a plain item
  // acts by its position, without the hook.
  void HiddenToolbarAction(int index, DWToolBarItem* item);

Q_SIGNALS:
  // A command ended normally and the window's toolbar hook ran.
  void toolbarHookCalled(const QString& command);

private:
  bool run(Request request, const QString& command, const std::shared_ptr<cModel>& record);

  IF_MainWindowHost& mHost;
  std::map<Request, Action> mActions;
};
