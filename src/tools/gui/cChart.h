#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class IF_WebView;

// A chart of labelled values, drawn as an HTML page by the bundled chart library in a web view
// that fills the control. Subclasses supply the page (evGetHTML); Init keeps the data, ShowChart
// loads the page. The page runs no remote script and has no way into the program.
class cChart : public QWidget
{
  Q_OBJECT

public:
  explicit cChart(QWidget* parent = nullptr);
  ~cChart() override;

  // A width or height of 0 stands for the control's own.
  void Init(const QString& title, const QStringList& labels, const QVector<double>& values, int width, int height);
  void ShowChart();
  // The drawn chart as the view renders it, whether or not it is covered on the screen.
  QImage ToPicture();

  const QString& Title() const { return mTitle; }
  const QStringList& ItemNames() const { return mItemNames; }
  const QVector<double>& ItemValues() const { return mItemValues; }
  int ChartWidth() const { return mChartWidth; }
  int ChartHeight() const { return mChartHeight; }

  // What the last ShowChart handed to the view.
  const QByteArray& LoadedPage() const { return mLoadedPage; }
  const QString& LoadedMimeType() const { return mLoadedMimeType; }
  // The page has been drawn since the last ShowChart.
  bool IsDrawn() const { return mDrawn; }

Q_SIGNALS:
  void drawn();

protected:
  virtual QString evGetHTML() { return QString(); }
  // Where the chart library lies, for the page's script element.
  static QString ScriptAddress();

  void resizeEvent(QResizeEvent* event) override;

private:
  IF_WebView* view();

  QString mTitle;
  QStringList mItemNames;
  QVector<double> mItemValues;
  int mChartWidth = 0;
  int mChartHeight = 0;
  QByteArray mLoadedPage;
  QString mLoadedMimeType;
  bool mDrawn = false;
  IF_WebView* mView = nullptr;
};
