#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class IF_MainWindowHost;
class QLineEdit;
class QToolButton;
class QWidget;

// The quick search of the main window: the text typed into the toolbar's search field finds the
// records of the page shown by the field chosen in the menu in front of it.
class MainWindowQuickSearch : public QObject
{
public:
  explicit MainWindowQuickSearch(IF_MainWindowHost& host);

  // The search field with the menu of its field choices in front, as one item of the toolbar.
  QWidget* BuildSearchFieldItem(QWidget* toolbar);
  // The field's edits and the "Schnellsuche" menu items search from now on.
  void ConnectRequests();

  QLineEdit* SearchField() const { return mSearchField; }
  const QStringList& SearchFieldCaptions() const { return mSearchFieldCaptions; }
  int SearchFieldIndex() const { return mSearchFieldIndex; }
  // Puts the keyboard focus into the search field.
  void SetFocusToSearchfield();
  // The caption of the field chosen; the search of the text by it, shown in the list of the page
  // shown (an empty text finds nothing); the choice of the caption of that name (letter case
  // ignored), which puts the focus into the search field.
  QString CurrentQuickSearchSetting() const;
  void HandleQuickSearchRequest(const QString& text);
  void InitSearchFieldMenu(const QString& name);
  // The fields of the page shown in the field menu, the first one chosen.
  void InitSearchFields();
  // The search field and its menu on or off (off on the sent-history page).
  void EnableQuickSearch(bool enabled);

private:
  void initSearchFieldsCaptions();
  void chooseSearchField(int index);

  IF_MainWindowHost& mHost;
  int mSearchFieldIndex = 0;
  QStringList mSearchFieldCaptions;
  QLineEdit* mSearchField = nullptr;
  QToolButton* mSearchFieldChoice = nullptr;
};
