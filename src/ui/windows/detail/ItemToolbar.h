#pragma once

#include <QIcon>
#include <QString>
#include <QToolBar>

class QAction;

// A window toolbar made from a fixed table of named items: each item a QAction of its own whose
// object name is the item's name (TI_Save, TI_Next, ...), with its caption under its icon and its
// help text as tool tip. The toolbar does nothing itself when an item is clicked: the window that
// carries it acts on the item's name (actionTriggered). Items are reached by position or by name.
class ItemToolbar : public QToolBar
{
  Q_OBJECT

public:
  enum class Style { PushButton, Separator };

  struct ItemSpec
  {
    const char* name;
    Style style;
    bool enabled;
    const char* caption;
    const char* helpTag;
    QIcon (*icon)();
  };

  // The items in table order; position 0 first.
  int Count() const;
  // The item at the position; nullptr outside the items.
  QAction* Item(int position) const;
  // The item of that name (letter case ignored); the first of two of the same name.
  QAction* ItemNamed(const QString& name) const;

protected:
  ItemToolbar(const QString& toolbarName, QWidget* parent);
  template <std::size_t N>
  void AppendItems(const ItemSpec (&items)[N])
  {
    for (const ItemSpec& item : items)
      Append(item);
  }

private:
  void Append(const ItemSpec& item);
};
