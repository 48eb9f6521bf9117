#pragma once

#include <QList>
#include <QWidget>

class AnchorLayout;
class QLabel;

// A small floating panel in dark colours that shows labels in a grid. The application knows every
// open panel (OpenPanels); a closed panel leaves that list and goes away. Positions and sizes are in design units
// (AnchorLayout); a label whose text is longer than its column widens the panel.
class winHUDPanel : public QWidget
{
  Q_OBJECT

public:
  static constexpr int kColumnWidth = 100;
  static constexpr int kRowHeight = 40;
  static constexpr int kLabelWidth = 100;
  static constexpr int kLabelHeight = 20;

  // A panel with that frame (screen coordinates of its content, top-left origin; the size in
  // design units) and title.
  winHUDPanel(const QRect& frame, const QString& title);
  ~winHUDPanel() override;

  // The panels open now, in the order they were made.
  static const QList<winHUDPanel*>& OpenPanels();

  // A label in the grid: column 0 for captions, 1 for values; row 0 at the top.
  QLabel* addLabel(int column, int row, const QString& text);
  const QList<QLabel*>& Labels() const { return mLabels; }

private:
  AnchorLayout* mLayout = nullptr;
  QList<QLabel*> mLabels;
};
