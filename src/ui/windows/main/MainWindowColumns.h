#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

class IF_MainWindowHost;
class QTimer;
class cArray;

// The columns of the main window's page lists: the set each page shows, loaded from the
// preferences (or the page's default) whenever the page is loaded, and applied to the page's
// list, its record set and its displayer; and the open information the sent history shows.
class MainWindowColumns
{
public:
  explicit MainWindowColumns(IF_MainWindowHost& host);

  // Connects the column dialog's command of the window's dispatcher.
  void ConnectCommands();

  // Loads the column set of the page shown (stored, else the page's default) and applies it.
  void InitLoadedFields();
  // Applies a column set to the page shown: the list's headings, the select names of its record
  // set and its displayer's select list. An empty select-names list changes nothing.
  void SetDisplayFields(const QStringList& selectNames, const QStringList& headings);
  // The headings that can be chosen on the page shown: the CRM vocabulary, else the clippings one.
  cArray getAvailableUserFriendlyFieldNames() const;
  static cArray getAvailableUserFriendlyFieldNamesForPersons();
  static cArray getAvailableUserFriendlyFieldNamesForClippings();
  // The visible headings of the CRM list on the CRM page, else of the clippings list.
  cArray getAlreadyDisplayedColumns() const;
  QString getPrefsItemNameUserFriendlyFields() const;
  QString getPrefsItemNameSQLFriendlyFields() const;
  void SaveColumnWidthsToPrefs();
  // The column dialog for the CRM or clippings page ("displayoptions"); the other pages refuse.
  void HandleDisplayOptionsRequest();

  // The open information of one sending, as the tracking service keeps it.
  struct OpenInfo
  {
    qint64 sending = 0;
    QString trackdata;
  };
  // Where the sent history's open information comes from, for the installation's customer (named
  // on the main thread); called on a thread of its own. None: the column stays as it is.
  using OpenInfoSource = std::function<std::vector<OpenInfo>(const QString& customer)>;
  static void setOpenInfoSource(OpenInfoSource source);
  static OpenInfoSource getOpenInfoSource();
  void TI_OpenInfoDisplayTimer_Action(QTimer* timer);
  // Fetches the open information off the main thread and writes it into the "track data" cells
  // of the sendings shown when it arrives; a list without that column asks nothing.
  void getAndDisplayEmailOpenInfo();

private:
  IF_MainWindowHost& mHost;
};
