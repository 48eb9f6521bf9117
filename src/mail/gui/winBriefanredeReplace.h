#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class LayoutTable;
class QPushButton;
class cModelIDListbox;
class cPopup;

// The dialog in which the recipients' salutations of a template window are replaced at once: one
// row per salutation with its replacement, typed in or taken from a stored conversion set.
class winBriefanredeReplace : public QDialog
{
  Q_OBJECT

public:
  // The salutation and its replacement, in the order of the rows.
  using Replacements = QList<std::pair<QString, QString>>;

  explicit winBriefanredeReplace(QWidget* parent = nullptr);
  ~winBriefanredeReplace() override;

  // Runs the dialog for the salutations as a sheet of the parent: the replacements chosen, none
  // after Cancel (or when the dialog went away with its window).
  static Replacements Run(const QStringList& salutations, QWidget* parent);

  // One row per salutation, each proposed unchanged.
  void init(const QStringList& salutations);
  const Replacements& Result() const { return mResult; }

  cModelIDListbox* Listbox1() const;
  cPopup* PU_Sets() const;
  QPushButton* PB_OK() const;
  QPushButton* PB_Cancel() const;

  // A set chosen: the proposal restored, then the set's lines applied ("Templates": no set).
  void PU_Sets_evChange();
  void PB_OK_Action();
  void PB_Cancel_Action();

private:
  void fillSets();

  std::unique_ptr<LayoutTable> mLayout;
  Replacements mResult;
};
