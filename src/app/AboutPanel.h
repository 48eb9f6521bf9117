#pragma once

#include <QDialog>

class QLabel;

// The about panel: the program's icon, name, version and copyright, and the version of the
// database's structure. One at a time; showing it again brings it to the front.
class AboutPanel : public QDialog
{
  Q_OBJECT

public:
  // Reads the structure version from the user connection (its failures reach the caller) and
  // shows the panel.
  static AboutPanel* ShowPanel();

  QString Credits() const;

  static QString CreditsFor(int structureVersion);

private:
  explicit AboutPanel(int structureVersion);

  QLabel* mCredits = nullptr;
};
