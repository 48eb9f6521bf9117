#pragma once

#include "ui/lists/IF_CC_ListboxHost.h"
#include "ui/windows/detail/LayoutTable.h"
#include "ui/windows/detail/winDetail.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CC_Listbox;
class QLabel;
class QLineEdit;
class TB_winDetail;
class cAutoIconButton;
class cClipping;
class cClippingCompany;
class cModelComboBox;
class cModelDateEditField;
class cModelEditField;
class cModelPopup;
class cModelTextArea;

// The window in which a press clipping is created and edited: head fields bound to the clipping,
// the media that carried it with their figures edited in place, the journalist and the attached
// document. Everything goes into the window's unit of work and is written by its save in one
// transaction. A medium's row opens the window of its clipping.
class winClipping : public winDetail, public IF_CC_ListboxHost
{
  Q_OBJECT

public:
  winClipping();
  ~winClipping() override;

  // The window for a clipping or a medium of one; none for other records.
  static IF_DetailWindow* MakeFor(cModel& record);

  // What the window asks a picker for: a medium (a company) or a journalist (a person, or one of
  // a person's jobs).
  enum class Pick { Medium, Journalist };
  // The picker of a record; none when cancelled. An empty picker puts the program's own pickers
  // back: the company picker and the person picker with jobs.
  using RecordPicker = std::function<std::optional<cModelID>(QWidget* parent, Pick what)>;
  static void setRecordPicker(RecordPicker picker);

  const LayoutTable& Layout() const { return *mLayout; }
  const std::shared_ptr<cClipping>& Clipping() const { return mClipping; }
  // The figure column the media list's count column edits: "auflage", "onlinevisits" or
  // "anzahlzuschauerhoerer"; empty until a category 1, 2 or 3 was shown.
  const QString& FigureColumn() const { return mcurContactZahlFeldName; }

  // --- controls
  TB_winDetail* TBar() const { return mToolbar; }
  cModelEditField* TF_Headline() const;
  cModelDateEditField* TF_Erscheinungsdatum() const;
  CC_Listbox* cc_Medien() const;
  QLineEdit* TF_Journalist() const;
  cModelPopup* PU_Clipping_Art() const;
  cModelPopup* PU_ClippingTendenz() const;
  cModelEditField* TF_Artikelgroesse() const;
  QLabel* ST_Artikelgroesse() const;
  cModelEditField* TF_DocumentName() const;
  QLabel* cv_DocIcon() const;
  cModelTextArea* TF_Zitat() const;
  cModelEditField* TF_BrandingKunde() const;
  cModelEditField* TF_BrandingKonkurrenz() const;
  cModelTextArea* TF_Thema() const;
  cModelPopup* pu_customer() const;
  cModelTextArea* TF_Notiz() const;
  cModelPopup* PU_Medienoberkategorien() const;
  cModelEditField* TF_Kennziffer() const;
  cAutoIconButton* BT_AssignJournalist() const;
  cAutoIconButton* BT_DocAction() const;
  cModelComboBox* cb_sprachen() const;

  // --- actions
  void SetupWindowAccordingToMedienOberkategorie();
  void DisplayClippingCompany(const std::shared_ptr<cClippingCompany>& medium);
  void DisplayDoc();
  void DisplayJournalist();
  // Attaches the file; a document stored or assigned before is deleted with the save.
  void AssignDoc(const QString& path);
  void DeleteDoc();
  void OpenDoc();
  void SaveDocLocally(const QString& folder);
  void BT_DocAction_evAction();
  // The journalist's menu: "Journalist zuteilen", and with a journalist "Journalistenzuteilung
  // löschen" and "Journalist öffnen".
  void BT_AssignJournalist_evAction();
  // A person or job picked becomes the journalist, the other kind none; false when nothing changed.
  bool AssignJournalist();
  void ClearJournalist();
  // Opens the journalist's window: a job's (the person window), else the person's; nothing for a
  // journalist that no longer exists.
  void OpenJournalist();
  // Adds a medium picked by the record picker.
  bool AddMedium();

protected:
  std::shared_ptr<cModel> evGetModel(bool) override;
  QToolBar* evGetToolbar() override;
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;

public:
  // --- the media list (answers to cc_Medien)
  QString evGetInitSQL(CC_Listbox&) override;
  bool evHasAddButton(CC_Listbox&) override { return true; }
  bool evHasRemoveButton(CC_Listbox&) override { return true; }
  QString evGetUserFriendlyTableName(CC_Listbox&) override { return QStringLiteral("Medien"); }
  bool evAddButtonPressedSpecialCase(CC_Listbox&) override;
  QStringList evGetHeaders(CC_Listbox&) override;
  std::vector<int> evColumnNumbersWithInlineEditing(CC_Listbox&) override { return {1, 3, 5}; }
  QStringList evGetSQLFriendlyFieldNames(CC_Listbox&) override;
  QString evGetSQLFriendlyTableName(CC_Listbox&) override { return QStringLiteral("clippings_companies"); }
  std::shared_ptr<cUnitOfWork> evGetUnitOfWork(CC_Listbox&) override { return UnitOfWork(); }
  bool evCellLostFocus(CC_Listbox&, int row, int column) override;
  QString evGetInputProblem(CC_Listbox&) override;
  void evCellAction(CC_Listbox&, int row, int column) override;
  std::vector<int> evColumnNumbersWithCheckBoxType(CC_Listbox&) override { return {2, 4}; }
  QString evGetLBColumnWidths(CC_Listbox&) override;
  std::vector<int> evColumnNumbersWithRightAlignment(CC_Listbox&) override { return {1, 3, 5}; }
  void evDoubleClick(CC_Listbox&) override;

private:
  template <class Control>
  Control* typed(const char* name) const
  {
    return mLayout->get<Control>(QString::fromLatin1(name));
  }
  void CreateControls();
  void bindControls();
  void fillPopups();
  void PU_Medienoberkategorien_Change();
  void pu_customer_LostFocus();
  void showCustomerTip();
  qint64 mediumIdOfRow(int row) const;
  // Whether the user may change the clipping; a refusal is told.
  bool mayChangeClipping() const;
  void dropNewDocuments();
  // The message about a cell of the media list that holds what cannot be stored.
  QString cellProblem(int row, int column, const QString& text, const QString& reason) const;
  // Queues the statement of a media cell in place of the cell's former one; an empty statement
  // only withdraws that.
  void queueCellStatement(qint64 medium, int column, const QString& statement);

  std::unique_ptr<LayoutTable> mLayout;
  TB_winDetail* mToolbar = nullptr;
  std::shared_ptr<cClipping> mClipping;
  QString mcurContactZahlFeldName;
  // By medium row id and column: the statement queued for the cell, and why a cell was refused.
  QHash<QPair<qint64, int>, QString> mCellStatements;
  QHash<QPair<qint64, int>, QString> mRefusedCells;
};
