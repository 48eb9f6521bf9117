#pragma once

#include <QDialog>

#include <memory>

class AnchorLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class cModel;

// The record information sheet: a record's name, who made it and when, who changed it last and
// when, and its record id. Read-only; a new sheet for every showing.
class winRecInfo : public QDialog
{
  Q_OBJECT

public:
  // The layout size, and the height once a long name has taken a second line.
  static constexpr int kWidth = 413;
  static constexpr int kHeight = 376;
  static constexpr int kNameLabelWidth = 368;

  explicit winRecInfo(QWidget* parent = nullptr);

  // Fills the sheet from the record (creation and change data loaded from the server when the
  // record does not know them yet). A record that is none raises the assertion "Model isa cModel".
  void Fill(cModel* model);
  // Fills a new sheet and shows it on the parent's window; returns when it has been closed.
  static void Init(const std::shared_ptr<cModel>& model, QWidget* parent);
  // Makes cModel::ShowInfo open this sheet.
  static void Install();

  QPushButton* PB_Close = nullptr;
  QLabel* ST_ModelId = nullptr;
  QLabel* ST_Bezeichnung = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* LS_createdBy = nullptr;
  QLabel* st_created_on = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* LS_modifiedBy = nullptr;
  QLabel* st_modified_on = nullptr;

private:
  QLabel* label(const QString& name, const QString& text, const QRect& place, const QString& locks);

  AnchorLayout* mLayout = nullptr;
};
