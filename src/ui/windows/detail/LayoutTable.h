#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class AnchorLayout;
class QTabWidget;

// One control of a record window's layout table: what it is, where it lies and how it is reached
// from the keyboard. Positions and sizes are design units in window coordinates, also for
// controls on a tab page or inside another control.
struct LayoutEntry
{
  QString name;
  // The control's class as the layout tables name it ("cModelEditField", "Label", "TabPanel",
  // "TextArea", "BevelButton", "ImageWell", "DisclosureTriangle", "ActionBar", ...).
  QString className;
  // "window", or the name of the control it lies in.
  QString parent;
  // The page (from 1) of the nearest tab panel that holds it; 0 outside every tab panel.
  int page = 0;
  QRect rect;
  // L, T, R and B; empty or "none" for no edge.
  QString locks;
  // The place in the keyboard order among the controls of the same parent.
  int tab = 0;
  bool tabStop = true;
  // The caption or initial text; the page captions of a tab panel, separated by tabs.
  QString text;
  QString helpTag;
  bool visible = true;
};

// Builds a window from its layout table and keeps what the table says of each control: creates
// each control by class and name, places it with the anchoring layout of its container (the
// window's content, a tab page or another control) so that it follows its locks and the font's
// design unit, and chains the keyboard order per parent in ascending tab index (creation order
// among equal ones), children after their container.
//
// Shared by the record windows whose layouts come as tables (person and company windows).
class LayoutTable
{
public:
  // The window's content widget, designSize its size in design units.
  LayoutTable(QWidget* content, QSize designSize);

  // Creates, names, places and labels the control of the entry; its parent must exist.
  QWidget* add(const LayoutEntry& entry);
  // Keeps a control made elsewhere (a window's toolbar) under its name, without placing it.
  void adopt(const LayoutEntry& entry, QWidget* control);
  // Every entry in creation order.
  void addAll(const std::vector<LayoutEntry>& entries);
  // Chains the keyboard order of every control made so far.
  void applyTabOrder() const;
  // Gives each field the label just above it or just left of it as buddy, so that a screen
  // reader names the field by its label.
  void applyBuddies() const;

  // The control of that name; none for an unknown name.
  QWidget* control(const QString& name) const { return mControls.value(name); }
  template <class Control>
  Control* get(const QString& name) const
  {
    return qobject_cast<Control*>(control(name));
  }
  const std::vector<LayoutEntry>& entries() const { return mEntries; }
  const LayoutEntry* entry(const QString& name) const;
  QWidget* content() const { return mContent; }
  AnchorLayout* contentLayout() const { return mRoot; }

  // Moves a control into the page of a tab panel at the place its entry gives in window
  // coordinates, under the panel's present size (its locks apply from there on).
  void moveToPage(const QString& name, const QString& tabPanel, int page);
  // The Qt class that stands for a class of the tables.
  static const char* qtClassOf(const QString& className);

private:
  // The layout that places the children of a container, made on first use.
  AnchorLayout* layoutOf(QWidget* container, const QRectF& designRect);
  QWidget* make(const LayoutEntry& entry) const;
  QWidget* containerOf(const LayoutEntry& entry);
  void addPages(QTabWidget* panel, const LayoutEntry& entry);
  // The tab panel's pages take their place from the panel's design rectangle and its frame.
  QRectF pageDesignRect(QTabWidget* panel, const QRect& panelRect) const;

  QPointer<QWidget> mContent;
  AnchorLayout* mRoot = nullptr;
  std::vector<LayoutEntry> mEntries;
  QHash<QString, QWidget*> mControls;
  QHash<QWidget*, AnchorLayout*> mLayouts;
};
