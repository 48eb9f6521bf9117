#include "ui/windows/main/MainWindowColumns.h"

#include "db/ListSQL.h"
#include "db/cClippingsRecordSet.h"
#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "db/cSQLQuery.h"
#include "db/cVersandAktionenRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/cArray.h"
#include "platform/gui/ModalDialog.h"
#include "settings/ListColumnSets.h"
#include "settings/Preferences.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/winDisplayOptions.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

ListColumnSets::Page pageOf(int index)
{
  switch (index) {
  case IF_MainWindowHost::kPageClippings:
    return ListColumnSets::kClippings;
  case IF_MainWindowHost::kPageSentHistory:
    return ListColumnSets::kSentHistory;
  case IF_MainWindowHost::kPageProjects:
    return ListColumnSets::kProjects;
  default:
    return ListColumnSets::kCRM;
  }
}

MainWindowColumns::OpenInfoSource& openInfoSource()
{
  static MainWindowColumns::OpenInfoSource source;
  return source;
}

}  // namespace

MainWindowColumns::MainWindowColumns(IF_MainWindowHost& host) : mHost(host) {}

void MainWindowColumns::ConnectCommands()
{
  mHost.Commands().Connect(MainWindowCommands::Request::DisplayOptions,
                           [this](const QString&, const std::shared_ptr<cModel>&) {
                             HandleDisplayOptionsRequest();
                             return true;
                           });
}

void MainWindowColumns::InitLoadedFields()
{
  const ListColumnSets::Page page = pageOf(mHost.CurrentPage());
  // Alt and Shift held down while a page loads show its default set, once.
  const Qt::KeyboardModifiers keys = UserInterfaceService::current()->keyboardModifiers();
  const bool useDefault = keys.testFlag(Qt::AltModifier) && keys.testFlag(Qt::ShiftModifier);
  // A stored choice counts only with the columns the page offers: the file never names SQL.
  QStringList offered;
  if (page == ListColumnSets::kCRM)
    offered = ListColumnSets::CrmVocabulary();
  else if (page == ListColumnSets::kClippings && !ListColumnSets::HeadingsKey(page).isEmpty() &&
           !Preferences::Prefs().Value(ListColumnSets::HeadingsKey(page)).isEmpty())
    offered = getAvailableUserFriendlyFieldNamesForClippings().Values();
  const ListColumnSets::ColumnSet set = ListColumnSets::Load(Preferences::Prefs(), page, useDefault, offered);
  SetDisplayFields(set.selectNames, set.headings);
}

void MainWindowColumns::SetDisplayFields(const QStringList& selectNames, const QStringList& headings)
{
  if (selectNames.isEmpty() || mHost.IsClosing())
    return;
  const ListColumnSets::ColumnSet set = ListColumnSets::WithoutDigitItems({headings, selectNames});
  const int page = mHost.CurrentPage();
  cModelIDListbox* list = mHost.getRecordsListbox();
  if (!list)
    return;
  list->setColumnCount(int(set.headings.size()));
  if (!set.headings.isEmpty())
    list->setHeading(-1, set.headings.join(QLatin1Char('\t')));
  // The design's widths were drawn for another font and leave the later columns too narrow for
  // their headings; until rows come, each column is at least as wide as its heading.
  if (page == IF_MainWindowHost::kPageSentHistory || page == IF_MainWindowHost::kPageProjects) {
    for (int column = 0; column < list->ColumnCount(); ++column)
      list->setWidthActual(column,
                           std::max<qint64>(list->WidthActual(column), list->header()->sectionSizeHint(column)));
  }

  QStringList selectList;
  switch (page) {
  case IF_MainWindowHost::kPageCRM:
    cListViewRecordSet::SetDisplayedFields(set.selectNames);
    break;
  case IF_MainWindowHost::kPageClippings:
    cClippingsRecordSet::SetDisplayedFields(set.selectNames);
    selectList = cClippingsRecordSet::SelectFields();
    break;
  case IF_MainWindowHost::kPageSentHistory:
    cVersandAktionenRecordSet::SetDisplayedFields(set.selectNames);
    selectList =
      ListSQL::AppendMissing(cVersandAktionenRecordSet::SelectFields(), cVersandAktionenRecordSet::TreeFields());
    break;
  case IF_MainWindowHost::kPageProjects:
    cProjectsRecordSet::SetDisplayedFields(set.selectNames);
    selectList = ListSQL::AppendMissing(cProjectsRecordSet::SelectFields(), cProjectsRecordSet::TreeFields());
    break;
  default:
    return;
  }
  cRecordSetDisplayer* displayer = mHost.RecordSetDisplayer();
  if (!displayer || !displayer->SQLQuery()) {
    list->OptimzeColumnWidths();
    return;
  }
  if (page == IF_MainWindowHost::kPageCRM) {
    // A tree keeps the columns its rows are built from; a flat list selects none of them.
    const bool tree = qobject_cast<cHierarchicalRecordSetDisplayer*>(displayer) != nullptr;
    selectList = cListViewRecordSet::SelectFields(tree);
  }
  displayer->SetSelectFields(selectList);
}

cArray MainWindowColumns::getAvailableUserFriendlyFieldNames() const
{
  return mHost.ArePersonsDisplayed() ? getAvailableUserFriendlyFieldNamesForPersons()
                                     : getAvailableUserFriendlyFieldNamesForClippings();
}

cArray MainWindowColumns::getAvailableUserFriendlyFieldNamesForPersons()
{
  return cArray(ListColumnSets::CrmVocabulary());
}

cArray MainWindowColumns::getAvailableUserFriendlyFieldNamesForClippings()
{
  const std::shared_ptr<cClippingsRecordSet> empty = cClippingsRecordSet::NewInstanceEmpty();
  return cArray(ListColumnSets::ClippingsVocabulary(*empty));
}

cArray MainWindowColumns::getAlreadyDisplayedColumns() const
{
  const cModelIDListbox* list = mHost.ArePersonsDisplayed() ? mHost.DataListbox() : mHost.ClippingsListbox();
  return cArray(list->getHeadings(true));
}

QString MainWindowColumns::getPrefsItemNameUserFriendlyFields() const
{
  return ListColumnSets::HeadingsKey(pageOf(mHost.CurrentPage()));
}

QString MainWindowColumns::getPrefsItemNameSQLFriendlyFields() const
{
  return ListColumnSets::SelectNamesKey(pageOf(mHost.CurrentPage()));
}

void MainWindowColumns::HandleDisplayOptionsRequest()
{
  if (mHost.AreVersandAktionenDisplayed() || mHost.AreProjectsDisplayed()) {
    UIStuff::gMessage(QStringLiteral("Diese Funktionalität steht hier nicht zur Verfügung."));
    return;
  }
  SaveColumnWidthsToPrefs();
  const cArray offered = getAvailableUserFriendlyFieldNames();
  const cArray shown = getAlreadyDisplayedColumns();
  QStringList selectNames;
  QStringList headings;
  bool cancelled = true;
  ModalDialog::run(new winDisplayOptions(offered, shown, getPrefsItemNameUserFriendlyFields(), mHost.HostWindow()),
                   mHost.HostWindow(), [&](winDisplayOptions& dialog) {
                     cancelled = dialog.mDialogCancelled;
                     selectNames = dialog.SQLFriendlySelectedFields();
                     headings = dialog.UserFriendlySelectedFields();
                   });
  if (cancelled || mHost.IsClosing())
    return;
  // The clippings list selects the view's own column names, which its headings are.
  SetDisplayFields(mHost.AreClippingsDisplayed() ? headings : selectNames, headings);
  if (cRecordSetDisplayer* displayer = mHost.RecordSetDisplayer(); displayer && displayer->SQLQuery())
    displayer->Reload();
}

// Column widths follow the data at every display; there is nothing to keep.
void MainWindowColumns::SaveColumnWidthsToPrefs() {}

void MainWindowColumns::setOpenInfoSource(OpenInfoSource source) { openInfoSource() = std::move(source); }

MainWindowColumns::OpenInfoSource MainWindowColumns::getOpenInfoSource() { return openInfoSource(); }

void MainWindowColumns::TI_OpenInfoDisplayTimer_Action(QTimer* timer)
{
  timer->stop();
  getAndDisplayEmailOpenInfo();
}

void MainWindowColumns::getAndDisplayEmailOpenInfo()
{
  const OpenInfoSource source = openInfoSource();
  if (!source || mHost.IsClosing() || mHost.SentHistoryListbox()->getColForHeading(QStringLiteral("track data")) < 0)
    return;
  // The tracking service may take its time: it is asked on a thread of its own, and the answer
  // goes into the rows the list shows when it comes. The host lives as long as its window.
  QPointer<QWidget> window(mHost.HostWindow());
  IF_MainWindowHost* host = &mHost;
  QThreadPool::globalInstance()->start([window, host, source, customer = mHost.Customer()] {
    std::vector<OpenInfo> rows;
    try {
      rows = source(customer);
    } catch (const std::exception& e) {
      ExceptionHelpers::Log(QStringLiteral("Öffnungsdaten: ") + ExceptionHelpers::Message(e));
      return;
    }
    QMetaObject::invokeMethod(
      qApp,
      [window, host, rows = std::move(rows)] {
        if (!window || host->IsClosing())
          return;
        cModelIDListbox* list = host->SentHistoryListbox();
        const int column = list->getColForHeading(QStringLiteral("track data"));
        if (column < 0)
          return;
        for (const OpenInfo& info : rows) {
          const int row =
            list->getRowForModelId(cModelID(QStringLiteral("emailsendings:") + QString::number(info.sending)));
          if (row >= 0)
            list->setCell(row, column, info.trackdata);
        }
      },
      Qt::QueuedConnection);
  });
}
