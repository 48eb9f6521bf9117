/*
 * Registers cTestType for the table dd_types during static initialization and refills that table
 * with the same four rows on each call.
 */
#include "TestTypeRecord.h"

#include "TestDatabase.h"

#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cTestType> registration(kTable, ModelMadeBy::IDAndRow);
}  // namespace

void cTestType::CreateTable()
{
  TestDatabase::instance().exec(QStringLiteral(
    "drop table if exists dd_types cascade;"
    "create table dd_types (id int primary key, name text, parent_id int);"
    "insert into dd_types values (1, 'Alle', null), (3, 'Medien', 1), (7, 'Print', 1), (8, 'Tageszeitung', 7);"));
  // Static, so a test's change would otherwise carry over to the next one.
  sGender = 1;
}
