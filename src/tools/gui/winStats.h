#pragma once

#include "tools/StatisticsQuery.h"

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>

class ActionBar;
class AnchorLayout;
class ListLoader;
class Listbox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class TB_Chart;
class cBarChart;
class cChart;
class cPieChart;
class cPopup;

// "Chart": one monthly statistic of the server (contacts or clippings, chosen by the server
// function it is made for) for a customer, a contact type or media category and a period, as an
// editable list of values and as a pie or bar chart of that list, which can be printed and saved
// as a JPEG picture. The statistic loads through the connection's query thread. The window
// deletes itself when closed; whoever opens it keeps no reference.
class winStats : public QMainWindow
{
  Q_OBJECT

public:
  explicit winStats(const QString& functionToObtainDataFrom, QWidget* parent = nullptr);
  ~winStats() override;

  // Fills the list (the months as the tags of column 0) and draws the chart from it.
  void Init(const QString& title, const QStringList& labels, const QVector<QDate>& months,
            const QVector<double>& values);
  // Draws the chart from the list as it stands, with the user's edits.
  void InitChart();
  // Shows the wait label and starts a load shortly.
  void Reload();
  // A field was left: reloads when the title, size or a date changed since the last load.
  void HandleReloadRequest();

  cChart* CurChartDisplayer();
  void setCurChartDisplayer(cChart* chart) { mCurChartDisplayer = chart; }

  // The statement the next load sends.
  QString StatisticsStatement() const;
  // Prints the current chart, into the PDF file when one is given (else through the print
  // dialog).
  void PrintChart(const QString& pdfFile = QString());
  // Asks for a file (suggesting "<title>.jpg") and saves the current chart there as JPEG.
  void SaveChartAsJPEG();
  // A load is under way (waiting for the timer or for the server).
  bool IsLoading() const;

  // Values as the list holds them and as the chart reads them.
  static QString ValueText(double value);
  static double ValueOf(const QString& cell);

  // The controls, named as in the design.
  QGroupBox* GB_DisplayWhat = nullptr;
  QRadioButton* RB_Aequivalenzwert = nullptr;
  QRadioButton* RB_Reichweite = nullptr;
  QRadioButton* RB_Anzahl = nullptr;
  QLabel* lbl_Titel = nullptr;
  QLineEdit* TF_Title = nullptr;
  QLabel* lbl_width = nullptr;
  QLineEdit* TF_Width = nullptr;
  QLabel* lbl_Height = nullptr;
  QLineEdit* tf_height = nullptr;
  Listbox* LB_Values = nullptr;
  cPieChart* PC = nullptr;
  ActionBar* ActionBar1 = nullptr;
  TB_Chart* TB_Chart1 = nullptr;
  QLabel* ST_Kunde = nullptr;
  cPopup* pu_customer = nullptr;
  QLabel* lbl_Startdatum = nullptr;
  QLineEdit* TF_Startdate = nullptr;
  QLabel* lbl_Enddatum = nullptr;
  QLineEdit* TF_Enddate = nullptr;
  QRadioButton* RB_PieChart = nullptr;
  QRadioButton* RB_BarChart = nullptr;
  cPopup* pu_contacttype = nullptr;
  QLabel* ST_contacttype = nullptr;
  cBarChart* BC = nullptr;
  QTimer* TI_Reload = nullptr;
  QLabel* lbl_Wait = nullptr;

  const QString& FunctionToObtainDataFrom() const { return mFunctionToObtainDataFrom; }
  bool DataHasBeenModifiedByUserSinceLastReload() const { return mDataHasBeenModifiedByUserSinceLastReload; }

Q_SIGNALS:
  // A load has ended, with its rows shown or its failure told.
  void loadFinished();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void buildControls();
  void fillCustomers();
  void fillFilter();
  StatisticsQuery::ValueKind valueKind() const;
  StatisticsQuery::Customer customer() const;
  void TI_Reload_Action();
  void chartKindChosen(cChart* chart);
  void ActionBar1_AddButtonPressed();
  void ActionBar1_RemoveButtonPressed();
  void TB_Chart1_Action(const QString& itemName);
  void markModified() { mDataHasBeenModifiedByUserSinceLastReload = true; }

  QString mFunctionToObtainDataFrom;
  cChart* mCurChartDisplayer = nullptr;
  bool mDataHasBeenModifiedByUserSinceLastReload = false;
  bool mWindowIsClosing = false;
  bool mListed = false;
  AnchorLayout* mLayout = nullptr;
  ListLoader* mLoader = nullptr;
};
