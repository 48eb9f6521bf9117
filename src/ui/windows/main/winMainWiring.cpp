// The connections of the main window's controls to the window's handlers. Every event that the
// window answers is one row: the control, the event and, once the handler exists, the function
// that connects it. A row without one gets the control's own behaviour without a handler. The
// handler of an event is the window method named by the control, an underscore and the event.
#include "ui/windows/main/winMain.h"

#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/Splitter.h"
#include "ui/kit/DWToolbar.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"
#include "ui/windows/main/CrmDataList.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/MainWindowPageBars.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include <QHash>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The events each control connects, in creation order and, per control, in the order connected.
const struct
{
  // The name that winMain::wireControl compares with its argument. The comparison is exact and
  // minds the case, so LB_Projects and AB_projects must keep their different spelling.
  const char* control;
  // Event names separated by commas alone. Wiring() splits at the comma and trims nothing, so a
  // space after a comma would become part of the event name and the lookup in connectors() would
  // miss.
  const char* events;
} kConnections[] = {
  {"TB_Main", "Change"},
  {"LBData",
   "evGetNumOfEntriesDisplayer,evEnableDrag,DragRow,Change,evEditCopy,evEditPaste,evEditCut,"
   "evHandlerefreshNumOfDisplayedRows,evModelsCanBeOpened,evModelsCanBeDeleted,evModelsCanShowInfo,"
   "evAppendAdditionalMenuItems,evDealWithSelectedContextMenuItem,evAcceptTextDrop,evDropHandled,"
   "evRejectsThisDragItem,evModelsCanBeExported,evCollapseRow,evOpen,evAllRowsDeleted,evDoubleClick,evExpandRow,"
   "evModelsCanBeCut,evEditDelete"},
  {"LbVerteiler",
   "evGetNumOfEntriesDisplayer,Change,evAcceptTextDrop,evExpandRow,LostFocus,evCollapseRow,evEditPaste,MouseUp,"
   "DragRow,evEnableDrag,evHasMonochromeBackground,evRejectsThisDragItem,evDropHandled,evAppendAdditionalMenuItems,"
   "evDealWithSelectedContextMenuItem,evHandlesMouseDown,evModelsCanBeOpened,evModelsCanShowInfo,"
   "evModelsCanBeDeleted,evModelsCanBeRenamed,CellGotFocus,evOpen,evCellTextPaint,evBeforeDrag,"
   "evCellBackgroundPaint,evOptimizeColumnWidths,evDoubleClick,evCellLostFocus"},
  {"AB_Verteiler", "Open,Resized,AddButtonPressed,RemoveButtonPressed,ActionButtonAction"},
  {"AB_Data", "AddButtonPressed,Open,Resized,RemoveButtonPressed,evAfterPaint"},
  {"LBClippings",
   "evGetNumOfEntriesDisplayer,evHandlerefreshNumOfDisplayedRows,evModelsCanBeOpened,evModelsCanBeDeleted,"
   "evModelsCanShowInfo,evDealWithSelectedContextMenuItem,evAcceptTextDrop,evModelsCanBeExported,evCollapseRow,"
   "evOpen,evGetSubTableNameForParentTable,evOrderColumnByParsingCellAsDate,evDoubleClick"},
  {"AB_Clippings", "AddButtonPressed,Open,RemoveButtonPressed"},
  {"LBSentStuff",
   "evGetNumOfEntriesDisplayer,evHandlerefreshNumOfDisplayedRows,evModelsCanBeOpened,evModelsCanBeDeleted,"
   "evModelsCanShowInfo,evDealWithSelectedContextMenuItem,evAcceptTextDrop,evModelsCanBeExported,evCollapseRow,"
   "evOpen,evGetSubTableNameForParentTable,evDoubleClick,evExpandRow"},
  {"AB_SentStuff", "Open,RemoveButtonPressed,AddButtonPressed,ActionButtonAction"},
  {"LB_Projects",
   "evGetNumOfEntriesDisplayer,evHandlerefreshNumOfDisplayedRows,evModelsCanBeOpened,evModelsCanBeDeleted,"
   "evModelsCanShowInfo,evDealWithSelectedContextMenuItem,evAcceptTextDrop,evModelsCanBeExported,evCollapseRow,"
   "evOpen,evGetSubTableNameForParentTable,evOrderColumnByParsingCellAsDate,evDoubleClick,evExpandRow"},
  {"AB_projects", "Open,RemoveButtonPressed,AddButtonPressed"},
  {"Splitter1", "evSetBoundaries,evHandleVerticalSplit"},
  {"TI_SearchfieldFocusSetter", "Action"},
  {"TI_MarkVerteiler", "Action"},
  {"DWToolbar1", "Action"},
  {"TI_ResizeWindow", "Action"},
  {"TF_QuickQuery", "KeyDown,GotFocus"},
  {"PU_Searchfields", "evChange"},
  {"cc_BusyStateDisplayerCRM", "Open"},
  {"CanvasLoaderContainerProjects", "Open"},
  {"CanvasLoaderContainerSentStuff", "Open"},
  {"CanvasLoaderContainerClippings", "Open"},
  {"TI_OpenInfoDisplayTimer", "Action"},
};

using Connector = std::function<void(winMain&)>;

// The module pages: page switching, the page lists' host, the divider, the open-information timer.
void addPageConnectors(QHash<QString, Connector>& table)
{
  // The window is the context object of the connection, so Qt ends the connection with the window;
  // the lambda itself holds only a reference to it.
  table.insert(QStringLiteral("TB_Main.Change"), [](winMain& window) {
    QObject::connect(window.TB_Main, &QStackedWidget::currentChanged, &window,
                     [&window] { window.TB_Main_ChangeGuarded(); });
  });
  // The rows name their controls by member pointer because the table is built without a window:
  // the connector gets its window as an argument and resolves the pointer against it.
  const struct
  {
    const char* list;
    cModelIDListbox* winMain::*control;
    // True for the list that takes evEditCopy here and skips the longer set of events below.
    bool copies;
  } pageLists[] = {{"LBData", &winMain::LBData, true},
                   {"LBClippings", &winMain::LBClippings, false},
                   {"LBSentStuff", &winMain::LBSentStuff, false},
                   {"LB_Projects", &winMain::LB_Projects, false}};
  // One connector is stored under many event names, and wireControl runs one connector per event.
  // ConnectListHost is therefore called repeatedly for the same list, thirteen times for
  // LBClippings when the context menu row from addCrmConnections is counted, and has to bear that
  // repetition.
  for (const auto& page : pageLists) {
    // The window answers these events as the list's host.
    const auto hosted = [control = page.control](winMain& window) { window.ConnectListHost(window.*control); };
    const QString list = QLatin1String(page.list);
    for (const char* event : {"evGetNumOfEntriesDisplayer", "evHandlerefreshNumOfDisplayedRows", "evDoubleClick"})
      table.insert(list + QLatin1Char('.') + QLatin1String(event), hosted);
    // LBData stops after the copy event. Its further events get their connectors from
    // addTreeConnectors and addCrmConnections, which run later on the same table.
    if (page.copies) {
      table.insert(list + QStringLiteral(".evEditCopy"), hosted);
      continue;
    }
    // One set for the three remaining lists. An entry whose event kConnections does not give for
    // that list, such as LBClippings.evExpandRow, stays in the table but is not looked up by
    // Wiring().
    for (const char* event : {"evModelsCanBeOpened", "evModelsCanBeDeleted", "evModelsCanShowInfo", "evAcceptTextDrop",
                              "evModelsCanBeExported", "evCollapseRow", "evOpen", "evGetSubTableNameForParentTable",
                              "evOrderColumnByParsingCellAsDate", "evExpandRow"})
      table.insert(list + QLatin1Char('.') + QLatin1String(event), hosted);
  }
  // The bars of the clippings, sent-history and projects pages.
  const struct
  {
    const char* name;
    ActionBar* winMain::*bar;
    // Set in each row and inserted without a check, so a new bar needs an Open handler. The three
    // handlers that follow may be null, which means that the bar gets no connector for that event.
    void (MainWindowPageBars::*open)(ActionBar*);
    void (MainWindowPageBars::*add)(ActionBar*);
    void (MainWindowPageBars::*remove)(ActionBar*);
    void (MainWindowPageBars::*action)(ActionBar*);
  } bars[] = {
    {"AB_Clippings", &winMain::AB_Clippings, &MainWindowPageBars::AB_Clippings_Open,
     &MainWindowPageBars::AB_Clippings_AddButtonPressed, &MainWindowPageBars::AB_Clippings_RemoveButtonPressed,
     nullptr},
    {"AB_SentStuff", &winMain::AB_SentStuff, &MainWindowPageBars::AB_SentStuff_Open,
     &MainWindowPageBars::AB_SentStuff_AddButtonPressed, &MainWindowPageBars::AB_SentStuff_RemoveButtonPressed,
     &MainWindowPageBars::AB_SentStuff_ActionButtonAction},
    // The projects bar shows no button, so its press handlers never run.
    {"AB_projects", &winMain::AB_projects, &MainWindowPageBars::AB_projects_Open, nullptr, nullptr, nullptr},
  };
  for (const auto& entry : bars) {
    const QString name = QLatin1String(entry.name);
    // Makes the connector for one signal and one handler of a bar. Both lambdas keep copies of the
    // member pointers, because the loop entry and the array end with this function while the
    // connectors live on in the static table of connectors().
    const auto connectTo = [bar = entry.bar](void (ActionBar::*signal)(),
                                             void (MainWindowPageBars::*handler)(ActionBar*)) {
      return [bar, signal, handler](winMain& window) {
        ActionBar* control = window.*bar;
        // The control is resolved once, while connecting; PageBars() is asked anew each time the
        // signal arrives. The handler gets the bar that sent the signal.
        connectGuarded(control, signal, &window,
                       [&window, control, handler] { (window.PageBars().*handler)(control); });
      };
    };
    table.insert(name + QStringLiteral(".Open"), connectTo(&ActionBar::Open, entry.open));
    // A null handler must not get as far as connectTo, since the lambda would call through it at
    // the first press. Without an entry the lookup in Wiring() gives an empty connector, and
    // wireControl passes over the event, as with AB_projects.AddButtonPressed.
    if (entry.add)
      table.insert(name + QStringLiteral(".AddButtonPressed"), connectTo(&ActionBar::AddButtonPressed, entry.add));
    if (entry.remove)
      table.insert(name + QStringLiteral(".RemoveButtonPressed"),
                   connectTo(&ActionBar::RemoveButtonPressed, entry.remove));
    if (entry.action)
      table.insert(name + QStringLiteral(".ActionButtonAction"),
                   connectTo(&ActionBar::ActionButtonAction, entry.action));
  }
  table.insert(QStringLiteral("Splitter1.evSetBoundaries"), [](winMain& window) {
    QObject::connect(window.Splitter1, &Splitter::evSetBoundaries, &window,
                     [&window] { window.Splitter1_evSetBoundaries(window.Splitter1); });
  });
  table.insert(QStringLiteral("Splitter1.evHandleVerticalSplit"), [](winMain& window) {
    // The answer travels back through the reference, so the slot has to run directly inside the
    // emit. A queued connection could not return it to the splitter.
    QObject::connect(window.Splitter1, &Splitter::evHandleVerticalSplit, &window, [&window](int offset, bool& handled) {
      handled = window.Splitter1_evHandleVerticalSplit(window.Splitter1, offset);
    });
  });
  // This one event makes two connections: what happens when the timer runs out, and what starts
  // it.
  table.insert(QStringLiteral("TI_OpenInfoDisplayTimer.Action"), [](winMain& window) {
    connectGuarded(window.TI_OpenInfoDisplayTimer, &QTimer::timeout, &window,
                   [&window] { window.Columns().TI_OpenInfoDisplayTimer_Action(window.TI_OpenInfoDisplayTimer); });
    // A full redisplay of the sent history fetches its open information once the list stands.
    QObject::connect(
      window.RecordSetDisplayTimer, &cRecordSetDisplayTimer::Shown, &window,
      [&window](cRecordSetDisplayer* displayer, bool deleteAllRows) {
        // The timer starts only for a full redisplay of a displayer that belongs to this window,
        // and only while the sent history is the page shown. A partial redisplay, a null displayer
        // or another window's displayer leaves it alone. Starting a QTimer that is already running
        // restarts its interval, so displays in quick succession end in one timeout.
        if (deleteAllRows && displayer && displayer->Window() == &window && window.AreVersandAktionenDisplayed())
          window.TI_OpenInfoDisplayTimer->start();
      });
  });
}

// The tree of lists: the tree answers its list's events as the list's host; the rest are signals.
// A drag from the data list records its rows for a drop on the tree; one chosen row of the data
// list marks the lists that hold it.
void addTreeConnectors(QHash<QString, Connector>& table)
{
  // Attach() takes care of the list as a whole, not of one event. It runs once for each
  // LbVerteiler event below that names this connector, so it has to bear being called again for
  // the same list.
  const Connector treeAnswers = [](winMain& window) { window.Tree().Attach(); };
  const QHash<QString, Connector> rows = {
    {QStringLiteral("LbVerteiler.Change"),
     [](winMain& window) {
       // The tree is the receiver here, so the connection ends with the tree and not only with the
       // window. Tree() is already called while connecting, to obtain that receiver.
       connectGuarded(window.LbVerteiler, &Listbox::Change, &window.Tree(),
                      [&window] { window.Tree().LbVerteiler_Change(); });
     }},
    {QStringLiteral("LbVerteiler.evGetNumOfEntriesDisplayer"), treeAnswers},
    {QStringLiteral("LbVerteiler.evAcceptTextDrop"), treeAnswers},
    {QStringLiteral("LbVerteiler.evExpandRow"), treeAnswers},
    {QStringLiteral("LbVerteiler.LostFocus"), treeAnswers},
    {QStringLiteral("LbVerteiler.evCollapseRow"), treeAnswers},
    {QStringLiteral("LbVerteiler.evEditPaste"), treeAnswers},
    {QStringLiteral("LbVerteiler.MouseUp"), treeAnswers},
    {QStringLiteral("LbVerteiler.DragRow"), treeAnswers},
    {QStringLiteral("LbVerteiler.evEnableDrag"), treeAnswers},
    {QStringLiteral("LbVerteiler.evHasMonochromeBackground"), treeAnswers},
    {QStringLiteral("LbVerteiler.evRejectsThisDragItem"), treeAnswers},
    {QStringLiteral("LbVerteiler.evDropHandled"), treeAnswers},
    {QStringLiteral("LbVerteiler.evAppendAdditionalMenuItems"), treeAnswers},
    {QStringLiteral("LbVerteiler.evDealWithSelectedContextMenuItem"), treeAnswers},
    {QStringLiteral("LbVerteiler.evHandlesMouseDown"), treeAnswers},
    {QStringLiteral("LbVerteiler.evModelsCanBeOpened"), treeAnswers},
    {QStringLiteral("LbVerteiler.evModelsCanShowInfo"), treeAnswers},
    {QStringLiteral("LbVerteiler.evModelsCanBeDeleted"), treeAnswers},
    {QStringLiteral("LbVerteiler.evModelsCanBeRenamed"), treeAnswers},
    {QStringLiteral("LbVerteiler.CellGotFocus"), treeAnswers},
    {QStringLiteral("LbVerteiler.evOpen"), treeAnswers},
    {QStringLiteral("LbVerteiler.evCellTextPaint"), treeAnswers},
    {QStringLiteral("LbVerteiler.evBeforeDrag"), treeAnswers},
    {QStringLiteral("LbVerteiler.evCellBackgroundPaint"), treeAnswers},
    {QStringLiteral("LbVerteiler.evOptimizeColumnWidths"), treeAnswers},
    {QStringLiteral("LbVerteiler.evDoubleClick"), treeAnswers},
    {QStringLiteral("LbVerteiler.evCellLostFocus"), treeAnswers},
    {QStringLiteral("AB_Verteiler.Open"),
     [](winMain& window) {
       // The list gets its bar before a handler of the bar is connected: Open is the first
       // AB_Verteiler event in kConnections, and the events are wired in that order. LbVerteiler
       // must exist by then, which holds as long as its entry and its creation come before those
       // of AB_Verteiler.
       window.LbVerteiler->setActionBar(window.AB_Verteiler);
       connectGuarded(window.AB_Verteiler, &ActionBar::Open, &window.Tree(),
                      [&window] { window.Tree().AB_Verteiler_Open(); });
     }},
    {QStringLiteral("AB_Verteiler.Resized"),
     [](winMain& window) {
       // The signal's number is handed on unchanged to the tree, which does the work of the
       // resize.
       QObject::connect(window.AB_Verteiler, &ActionBar::Resized, &window.Tree(),
                        [&window](int change) { window.Tree().AB_Verteiler_Resized(change); });
     }},
    {QStringLiteral("AB_Verteiler.AddButtonPressed"),
     [](winMain& window) {
       connectGuarded(window.AB_Verteiler, &ActionBar::AddButtonPressed, &window.Tree(),
                      [&window] { window.Tree().AB_Verteiler_AddButtonPressed(); });
     }},
    {QStringLiteral("AB_Verteiler.RemoveButtonPressed"),
     [](winMain& window) {
       connectGuarded(window.AB_Verteiler, &ActionBar::RemoveButtonPressed, &window.Tree(),
                      [&window] { window.Tree().AB_Verteiler_RemoveButtonPressed(); });
     }},
    {QStringLiteral("AB_Verteiler.ActionButtonAction"),
     [](winMain& window) {
       connectGuarded(window.AB_Verteiler, &ActionBar::ActionButtonAction, &window.Tree(),
                      [&window] { window.Tree().AB_Verteiler_ActionButtonAction(); });
     }},
    {QStringLiteral("TI_MarkVerteiler.Action"),
     [](winMain& window) {
       // The timer only triggers the marking; the timeout carries no row or list, so the tree's
       // handler has to find out for itself what to mark.
       connectGuarded(window.TI_MarkVerteiler, &QTimer::timeout, &window.Tree(),
                      [&window] { window.Tree().TI_MarkVerteiler_Action(); });
     }},
    {QStringLiteral("LBData.Change"),
     [](winMain& window) {
       connectGuarded(window.LBData, &Listbox::Change, &window.Tree(),
                      [&window] { window.Tree().DataListSelectionChanged(); });
     }},
    {QStringLiteral("LBData.DragRow"),
     [](winMain& window) {
       // The event DragRow stands for two signals, the start and the end of a drag. At the start
       // the selection is written into the drag's own mime data, so that it travels with the drag,
       // and the hover state left from before is cleared.
       connectGuarded(window.LBData, &cModelIDListbox::DragStarting, &window.Tree(), [&window](QMimeData* data) {
         window.Tree().RecordDragStart(*data, window.LBData->ModelIdSelection(true, false));
         window.Tree().setDragHovered(false);
       });
       // The counterpart of the start: the tree learns that the drag is over, whatever its
       // outcome, because the lambda looks at no result.
       connectGuarded(window.LBData, &cModelIDListbox::DragFinished, &window.Tree(),
                      [&window] { window.Tree().DragEnded(); });
     }},
  };
  // Merges the rows into the shared table. As with a single insert, a key that is already there
  // gets the new connector.
  table.insert(rows);
}

// The CRM data list, its bar and the commands: each row names the part of CrmDataList that
// answers it. The data list's host is CrmDataList, which leaves the count line and the row copy
// to the window's page code; so these rows replace the page rows of the data list.
void addCrmConnections(QHash<QString, Connector>& table)
{
  // Installs the host and connects the commands as one unit. It is stored under each event name in
  // the loop below, so both calls are repeated for the same window while LBData is wired and must
  // not add up.
  const Connector dataList = [](winMain& window) {
    window.CrmList().installOnDataList();
    window.CrmList().connectCommands();
  };
  // DragRow is missing from these names on purpose of the table's order: an entry here would
  // replace the tree's connector, which records the dragged rows. evCollapseRow and evExpandRow
  // have no connector for LBData at all, so wireControl skips them.
  for (const char* event : {"evGetNumOfEntriesDisplayer",
                            "evHandlerefreshNumOfDisplayedRows",
                            "evEnableDrag",
                            "Change",
                            "evEditCopy",
                            "evEditPaste",
                            "evEditCut",
                            "evModelsCanBeOpened",
                            "evModelsCanBeDeleted",
                            "evModelsCanShowInfo",
                            "evAppendAdditionalMenuItems",
                            "evDealWithSelectedContextMenuItem",
                            "evAcceptTextDrop",
                            "evDropHandled",
                            "evRejectsThisDragItem",
                            "evModelsCanBeExported",
                            "evOpen",
                            "evAllRowsDeleted",
                            "evDoubleClick",
                            "evModelsCanBeCut",
                            "evEditDelete"})
    table.insert(QStringLiteral("LBData.") + QLatin1String(event), dataList);
  // The other page lists hand their chosen entries to the same commands.
  for (const char* list : {"LBClippings", "LBSentStuff", "LB_Projects"}) {
    // A copy of the name for the lambda to keep, as the connector runs long after the loop.
    const QString name = QLatin1String(list);
    // The list is looked up by its name when the window is wired, not through a member pointer as
    // in addPageConnectors. The cast gives null for a control that is not a cModelIDListbox, so a
    // name added to the loop has to belong to such a list.
    table.insert(name + QStringLiteral(".evDealWithSelectedContextMenuItem"), [name](winMain& window) {
      window.ConnectListHost(qobject_cast<cModelIDListbox*>(window.Control(name)));
    });
  }
  // One call connects the bar as a whole, yet it is stored under three events and therefore runs
  // three times for a window. Resized and evAfterPaint of AB_Data get no connector.
  const Connector bar = [](winMain& window) { window.CrmList().connectDataBar(); };
  for (const char* event : {"AddButtonPressed", "Open", "RemoveButtonPressed"})
    table.insert(QStringLiteral("AB_Data.") + QLatin1String(event), bar);
  // Both the index and the item go to the window's handler, which decides what the button means.
  table.insert(QStringLiteral("DWToolbar1.Action"), [](winMain& window) {
    connectGuarded(window.DWToolbar1, &DWToolbar::Action, &window,
                   [&window](int index, DWToolBarItem* item) { window.DWToolbar1_Action(index, item); });
  });
}

// The handlers that exist, by "control.event".
const QHash<QString, Connector>& connectors()
{
  // Built once, at the first call, and then shared by all windows. That works because no connector
  // keeps a window: each gets it as its argument when it runs.
  static const QHash<QString, Connector> table = [] {
    QHash<QString, Connector> rows = {
      {QStringLiteral("TI_SearchfieldFocusSetter.Action"),
       [](winMain& window) {
         QObject::connect(window.TI_SearchfieldFocusSetter, &QTimer::timeout, &window,
                          [&window] { window.TI_SearchfieldFocusSetter_Action(window.TI_SearchfieldFocusSetter); });
       }},
      {QStringLiteral("TI_ResizeWindow.Action"),
       [](winMain& window) {
         QObject::connect(window.TI_ResizeWindow, &QTimer::timeout, &window,
                          [&window] { window.TI_ResizeWindow_Action(window.TI_ResizeWindow); });
       }},
    };
    // The order counts, because inserting an existing key replaces its connector.
    // addPageConnectors enters LBData.evDoubleClick with the window as host, and addCrmConnections
    // later replaces it with the data list's own connector. Were the calls swapped, the page
    // version would win.
    addPageConnectors(rows);
    addTreeConnectors(rows);
    addCrmConnections(rows);
    return rows;
  }();
  return table;
}

}  // namespace

// Gives the complete list of events, including those without a connector, so a caller must test
// connect before calling it.
const std::vector<winMain::Connection>& winMain::Wiring()
{
  // Joins the two tables once: kConnections decides which events exist and in what order,
  // connectors() supplies the functions. A connector whose key is not in kConnections has no
  // effect.
  static const std::vector<Connection> table = [] {
    std::vector<Connection> rows;
    for (const auto& entry : kConnections) {
      const QString control = QLatin1String(entry.control);
      for (const QString& event : QString::fromLatin1(entry.events).split(QLatin1Char(','))) {
        // The key is control, dot, event: the entry TB_Main with Change looks up "TB_Main.Change".
        // For an unknown key value() returns an empty function, as for "TF_QuickQuery.KeyDown",
        // and the row is kept all the same.
        rows.push_back({control, event, connectors().value(control + QLatin1Char('.') + event)});
      }
    }
    return rows;
  }();
  return table;
}

// Runs the connectors of one control in the order of its events. The control must exist, and so
// must the others that its connectors touch, such as LbVerteiler for AB_Verteiler. Call it once
// per control: nothing here notices a second call, and a repeated QObject::connect to a lambda
// makes its handler run twice per signal.
void winMain::wireControl(const QString& control)
{
  // After the control's design values, so that no handler runs while it receives them.
  for (const Connection& connection : Wiring()) {
    // A name that is not in the table matches no row, so the call ends without connecting or
    // reporting anything.
    if (connection.control != control || !connection.connect)
      continue;
    connection.connect(*this);
    // Noted only after the connector has run, so the record holds the events that were wired and
    // leaves out those without a connector, such as LBData.evCollapseRow.
    mConnectedEvents << control + QLatin1Char('.') + connection.event;
  }
}

void winMain::TI_SearchfieldFocusSetter_Action(QTimer*) { SetFocusToSearchfield(); }

// Although the body is empty, the event has a connector and so appears in mConnectedEvents.
void winMain::TI_ResizeWindow_Action(QTimer*)
{
  // Fires once after the window is built; the window has nothing to do then.
}
