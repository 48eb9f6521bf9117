#pragma once

#include "ui/windows/detail/winDetail.h"

class QLabel;
class TB_winDetail;
class cModelEditField;

// The detail windows of a department ("Ressort") and a company type ("CompanyType"): the name in
// one bound field under the record windows' toolbar; saving, closing and the read-only state are
// the base's. The title never shows the record's name.
class winClassificationDetail : public winDetail
{
  Q_OBJECT

public:
  // Makes these the windows of departments and company types.
  static void Install();

  TB_winDetail* TBar = nullptr;
  QLabel* StaticText1 = nullptr;
  cModelEditField* TF_Bezeichnung = nullptr;

protected:
  // propertyName: the record property the field edits.
  winClassificationDetail(const QString& title, const QString& propertyName);

  // Whether the record is of the window's kind.
  virtual bool evAcceptsRecord(const cModel& record) const = 0;

  std::shared_ptr<cModel> evGetModel(bool) override { return mRecord; }
  QToolBar* evGetToolbar() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  void showEvent(QShowEvent* event) override;

  std::shared_ptr<cModel> mRecord;
};

class winRessort : public winClassificationDetail
{
  Q_OBJECT

public:
  winRessort();

protected:
  bool evAcceptsRecord(const cModel& record) const override;
};

class winCompanyType : public winClassificationDetail
{
  Q_OBJECT

public:
  winCompanyType();

protected:
  bool evAcceptsRecord(const cModel& record) const override;
};
