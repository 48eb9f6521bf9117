#pragma once

#include "db/cModelID.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class IF_BusyStateDisplayerControl;
class IF_MainWindowHost;
class QStackedWidget;
class Splitter;
class cBusyStateTimer;
class cFlatRecordSetDisplayer;
class cHierarchicalRecordSetDisplayer;
class cModelIDListbox;
class cRecordSetDisplayer;

// The main window's four module pages and their lists: which page is shown and what it loads when
// it is shown, the road of a list query through the connection's query thread back to its list,
// the pages' displayers and busy indicators, the other clients' changes to the lists, entry counts,
// row copy, opening a record and the divider between the tree and the data list. The window owns
// it and is the host of its lists through it.
class MainWindowPageLists
{
public:
  explicit MainWindowPageLists(IF_MainWindowHost& host);
  ~MainWindowPageLists();
  MainWindowPageLists(const MainWindowPageLists&) = delete;
  MainWindowPageLists& operator=(const MainWindowPageLists&) = delete;

  bool ArePersonsDisplayed() const;
  bool AreClippingsDisplayed() const;
  bool AreVersandAktionenDisplayed() const;
  bool AreProjectsDisplayed() const;
  // The page of that name shown, the listening to "clippings" and "contacts" following it.
  void HandleShowHideModulRequest(const QString& name);
  // The page panel has shown another page: that page's loader runs.
  void TB_Main_Change(QStackedWidget* panel);
  void LoadCRMPage();
  void LoadClippingsPage();
  void LoadVersandaktionenPage();
  void LoadProjectsPage();
  void LoadClippingsToListBox();
  void LoadVersandaktionenToListbox(bool all);
  void LoadProjectsToListbox();

  // Other clients' changes.
  void HandleClippingNotification();
  void HandleContactsNotification(const QString& payload);
  void HandleRecordsNotification();

  void ExecuteSQL(const QString& sql, bool newList);
  void ExecuteSQLForPage(int page, const QString& sql, bool newList);
  void CancelPageLoads();
  bool IsLoadingPage(int page) const;
  bool CRMReloadOwed() const;
  IF_BusyStateDisplayerControl* getBusyStateDisplayer() const;
  cBusyStateTimer* getBusyStateTimer();
  cBusyStateTimer* getBusyStateTimer(int page);

  cRecordSetDisplayer* RecordSetDisplayer();
  cRecordSetDisplayer* RecordSetDisplayerOf(const cModelIDListbox* list);
  cFlatRecordSetDisplayer* FlatRecordsetDisplayer();
  cHierarchicalRecordSetDisplayer* HierarchicalRecordSetDisplayer();
  cFlatRecordSetDisplayer* ClippingRecordSetDisplayer();
  cHierarchicalRecordSetDisplayer* VersandaktionenRecordSetDisplayer();
  cHierarchicalRecordSetDisplayer* ProjectsRecordSetDisplayer();

  void UpdateNumOfEntriesDisplayer(cModelIDListbox* list);
  void CopyHighlightedRowsToClipboard(cModelIDListbox* list);
  void ShowSelectedModel(const std::optional<cModelID>& id, const QList<cModelID>& navigation);

  void Splitter1_evSetBoundaries(Splitter* splitter);
  bool Splitter1_evHandleVerticalSplit(Splitter* splitter, int offset);
  void SetLBVerteilerWidth(int width);
  void CenterBusyIndicators();
  // Makes the part the host of one of the four page lists.
  void ConnectListHost(cModelIDListbox* list);
  void TB_Main_ChangeGuarded();

private:
  class ListHost;
  struct State;
  // quiet: no busy indicator (a reload the user did not ask for).
  void runPageQuery(int page, const QString& sql, bool quiet, bool newList = false);
  void reloadCRMListForOthersChanges();
  void pageShown();

  IF_MainWindowHost& mHost;
  std::unique_ptr<State> mState;
  State& mLists;
};
