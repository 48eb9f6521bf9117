// The columns of the main window's page lists: the set each page shows, loaded from the
// preferences (or the page's default) whenever the page is loaded, and applied to the page's
// list, its record set and its displayer.
#include "ui/windows/main/winMain.h"

#include "db/ListSQL.h"
#include "db/cClippingsRecordSet.h"
#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "db/cSQLQuery.h"
#include "db/cVersandAktionenRecordSet.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/cArray.h"
#include "platform/gui/ModalDialog.h"
#include "settings/ListColumnSets.h"
#include "settings/Preferences.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"
#include "ui/windows/main/winDisplayOptions.h"

#include <QHeaderView>
#include <QStackedWidget>

#include <algorithm>

namespace {

ListColumnSets::Page pageOf(int index)
{
  switch (index) {
  case winMain::kPageClippings:
    return ListColumnSets::kClippings;
  case winMain::kPageSentHistory:
    return ListColumnSets::kSentHistory;
  case winMain::kPageProjects:
    return ListColumnSets::kProjects;
  default:
    return ListColumnSets::kCRM;
  }
}

}  // namespace

void winMain::InitLoadedFields()
{
  const ListColumnSets::Page page = pageOf(TB_Main->currentIndex());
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

void winMain::SetDisplayFields(const QStringList& selectNames, const QStringList& headings)
{
  if (selectNames.isEmpty() || mIsClosing)
    return;
  const ListColumnSets::ColumnSet set = ListColumnSets::WithoutDigitItems({headings, selectNames});
  const int page = TB_Main->currentIndex();
  cModelIDListbox* list = getRecordsListbox();
  if (!list)
    return;
  list->setColumnCount(int(set.headings.size()));
  if (!set.headings.isEmpty())
    list->setHeading(-1, set.headings.join(QLatin1Char('\t')));
  // The design's widths were drawn for another font and leave the later columns too narrow for
  // their headings; until rows come, each column is at least as wide as its heading.
  if (page == kPageSentHistory || page == kPageProjects) {
    for (int column = 0; column < list->ColumnCount(); ++column)
      list->setWidthActual(column,
                           std::max<qint64>(list->WidthActual(column), list->header()->sectionSizeHint(column)));
  }

  QStringList selectList;
  switch (page) {
  case kPageCRM:
    cListViewRecordSet::SetDisplayedFields(set.selectNames);
    break;
  case kPageClippings:
    cClippingsRecordSet::SetDisplayedFields(set.selectNames);
    selectList = cClippingsRecordSet::SelectFields();
    break;
  case kPageSentHistory:
    cVersandAktionenRecordSet::SetDisplayedFields(set.selectNames);
    selectList =
      ListSQL::AppendMissing(cVersandAktionenRecordSet::SelectFields(), cVersandAktionenRecordSet::TreeFields());
    break;
  case kPageProjects:
    cProjectsRecordSet::SetDisplayedFields(set.selectNames);
    selectList = ListSQL::AppendMissing(cProjectsRecordSet::SelectFields(), cProjectsRecordSet::TreeFields());
    break;
  default:
    return;
  }
  cRecordSetDisplayer* displayer = RecordSetDisplayer();
  if (!displayer || !displayer->SQLQuery()) {
    list->OptimzeColumnWidths();
    return;
  }
  if (page == kPageCRM) {
    // A tree keeps the columns its rows are built from; a flat list selects none of them.
    const bool tree = qobject_cast<cHierarchicalRecordSetDisplayer*>(displayer) != nullptr;
    selectList = cListViewRecordSet::SelectFields(tree);
  }
  displayer->SetSelectFields(selectList);
}

cArray winMain::getAvailableUserFriendlyFieldNames() const
{
  return ArePersonsDisplayed() ? getAvailableUserFriendlyFieldNamesForPersons()
                               : getAvailableUserFriendlyFieldNamesForClippings();
}

cArray winMain::getAvailableUserFriendlyFieldNamesForPersons() { return cArray(ListColumnSets::CrmVocabulary()); }

cArray winMain::getAvailableUserFriendlyFieldNamesForClippings()
{
  const std::shared_ptr<cClippingsRecordSet> empty = cClippingsRecordSet::NewInstanceEmpty();
  return cArray(ListColumnSets::ClippingsVocabulary(*empty));
}

cArray winMain::getAlreadyDisplayedColumns() const
{
  const cModelIDListbox* list = ArePersonsDisplayed() ? LBData : LBClippings;
  return cArray(list->getHeadings(true));
}

QString winMain::getPrefsItemNameUserFriendlyFields() const
{
  return ListColumnSets::HeadingsKey(pageOf(TB_Main->currentIndex()));
}

QString winMain::getPrefsItemNameSQLFriendlyFields() const
{
  return ListColumnSets::SelectNamesKey(pageOf(TB_Main->currentIndex()));
}

void winMain::HandleDisplayOptionsRequest()
{
  if (AreVersandAktionenDisplayed() || AreProjectsDisplayed()) {
    UIStuff::gMessage(QStringLiteral("Diese Funktionalität steht hier nicht zur Verfügung."));
    return;
  }
  SaveColumnWidthsToPrefs();
  const cArray offered = getAvailableUserFriendlyFieldNames();
  const cArray shown = getAlreadyDisplayedColumns();
  QStringList selectNames;
  QStringList headings;
  bool cancelled = true;
  ModalDialog::run(new winDisplayOptions(offered, shown, getPrefsItemNameUserFriendlyFields(), this), this,
                   [&](winDisplayOptions& dialog) {
                     cancelled = dialog.mDialogCancelled;
                     selectNames = dialog.SQLFriendlySelectedFields();
                     headings = dialog.UserFriendlySelectedFields();
                   });
  if (cancelled || mIsClosing)
    return;
  // The clippings list selects the view's own column names, which its headings are.
  SetDisplayFields(AreClippingsDisplayed() ? headings : selectNames, headings);
  if (cRecordSetDisplayer* displayer = RecordSetDisplayer(); displayer && displayer->SQLQuery())
    displayer->Reload();
}

// Column widths follow the data at every display; there is nothing to keep.
void winMain::SaveColumnWidthsToPrefs() {}
