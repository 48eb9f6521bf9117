#pragma once

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class cIDList;
class cModelIDSelection;

// The per-user settings: text values by text key, kept in one text file (one "key TAB value"
// line per entry, UTF-8). Keys are compared without regard to letter case. Values are never
// empty (an empty value removes the key) and hold no line breaks; a value of several elements
// holds them joined by TAB. The typed getters take the caller's default in their out-parameter
// and leave it unchanged when the key is missing.
//
// Main thread only. Reached through Preferences::Prefs(); tests make their own.
class NamedStrings
{
public:
  // 24-bit colour; written as RRGGBB.
  struct Color
  {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Color&) const = default;
  };

  // What the frame restore needs of a window, with the screen's work area injected so that it
  // can be computed without a screen (see getWindowPos).
  struct WindowFrame
  {
    QString className;
    QRect frame;  // content area in screen coordinates
    int toolbarHeight = 0;
    bool resizable = false;
    QSize minimumSize;
    QSize maximumSize;
    QSize available;  // the main screen's work area
  };

  NamedStrings() = default;
  // Reads the file (see Read).
  explicit NamedStrings(const QFileInfo& file);

  // Replaces the content by the file's entries. A missing or unreadable file gives an empty
  // store. The file becomes LastFileUsed in any case.
  void Read(const QFileInfo& file);
  // Writes all entries to the file (or, with an empty one, to LastFileUsed; with neither nothing
  // happens). The old file is replaced only once the new one is complete on disk, so a failed or
  // interrupted save leaves it as it was. On failure the user is told and false comes back; the
  // entries stay in memory.
  bool Save(const QFileInfo& file = QFileInfo());
  const QFileInfo& LastFileUsed() const { return mLastFileUsed; }

  void Clear() { mItems.clear(); }
  void Clear(const QString& key) { mItems.remove(key.toLower()); }

  // The stored text, or the empty text for a missing key.
  QString Value(const QString& key) const;
  bool Has(const QString& key) const { return mItems.contains(key.toLower()); }
  // The keys as they were last set, in the file's order.
  QStringList Keys() const;
  static QChar Separator() { return QChar('\t'); }

  // Every setter refuses (RuntimeException) a key that the file could not give back: an empty
  // one, one with a TAB or a line break, one that starts with a byte-order mark.
  // Text values. An empty text removes the key; a text holding a TAB raises RuntimeException
  // ("NamedStrings.Set: Separator found in "key" string") and keeps the old value; every line
  // break becomes a blank.
  void get(const QString& key, QString& value) const;
  void Set(const QString& key, const QString& value);
  // A literal would otherwise pick the Boolean setter.
  void Set(const QString& key, const char* value) { Set(key, QString::fromUtf8(value)); }
  void get(const QString& key, QStringList& value) const;
  void Set(const QString& key, const QStringList& value);

  // true is stored as "true"; false removes the key, so that reading it gives the default back.
  void get(const QString& key, bool& value) const;
  void Set(const QString& key, bool value);

  // The number at the start of the text (a fraction cut toward zero); 0 when it holds none.
  void get(const QString& key, qint64& value) const;
  void get(const QString& key, int& value) const;
  void get(const QString& key, double& value) const;
  void Set(const QString& key, double value);

  // Only exactly six hexadecimal digits (either case) change the colour.
  void get(const QString& key, Color& value) const;
  void Set(const QString& key, const Color& value);

  // Arrays are stored TAB-joined; integer and single arrays as double arrays.
  void get(const QString& key, QList<qint64>& value) const;
  void get(const QString& key, QList<double>& value) const;
  void Set(const QString& key, const QList<qint64>& value);
  void Set(const QString& key, const QList<float>& value);
  void Set(const QString& key, const QList<double>& value);

  // A file as Base64 of its absolute path; an empty QFileInfo stands for "no file" and removes
  // the key. A stored text that names no absolute path reads as "no file".
  void get(const QString& key, QFileInfo& value) const;
  void Set(const QString& key, const QFileInfo& value);

  // Id lists and record-id selections as their init strings ("personen;1,2,3",
  // "personen;12,15#companies;3"), written as they are. Getting adds to the caller's list or
  // selection; an empty stored text leaves it as it is.
  void get(const QString& key, cIDList& value) const;
  void Set(const QString& key, const cIDList& value);
  void get(const QString& key, cModelIDSelection& value) const;
  void Set(const QString& key, const cModelIDSelection& value);
  // The raw form behind the init-string setters: stored unchanged, but like every text a TAB is
  // refused, a line break becomes a blank and an empty text removes the key.
  void SetInitString(const QString& key, const QString& initString);

  // Window frames under "<class name>_LeftTopWidthHeight": left, top, width, height.
  void SetWindowPos(const QString& className, const QRect& frame);
  // The frame restored from the stored value: a left edge off the work area becomes 50, a top
  // edge under the toolbar (plus 20) or below the work area becomes 100; the size changes only
  // for a resizable window and must lie within its limits, else it becomes the minimum.
  QRect getWindowPos(const WindowFrame& window) const;
  static QString WindowPosKey(const QString& className);

  // The number form of the file: "." as decimal point, no grouping, integral values without
  // a fraction. Reading is independent of the user's locale.
  static QString NumberText(double value);
  static double LeadingDouble(const QString& text);
  static qint64 LeadingInteger(const QString& text);

private:
  struct Entry
  {
    QString key;
    QString value;
  };
  void store(const QString& key, const QString& value);
  QList<double> doubles(const QString& key, bool& present) const;

  // By lower-case key.
  QMap<QString, Entry> mItems;
  QFileInfo mLastFileUsed;
};
