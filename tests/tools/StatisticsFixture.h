/*
 * Fills the test database with the fixed rows whose counts and sums the statistics tests expect.
 */
#pragma once

#include "TestDatabase.h"

// Customers 86001 and 86002 (names that differ only in case) and 86003 (no customer); contacts
// and clippings in 2023. Ids from 86000 on.
inline void createStatisticsFixture()
{
  // The function is inline, so this flag is one for the whole program, even if several test files
  // include the header.
  static bool done = false;
  if (done)
    return;
  // Set before the insert runs, so a call after a failed one does not insert the same ids again.
  done = true;
  // Contacts b and c lie on the first and last minute of July, and clipping 86201 has two rows in
  // clippings_companies, so sums and counts of clippings differ.
  TestDatabase::instance().exec(R"SQL(
INSERT INTO contacttypes (id, name) VALUES (86501, 'Anruf'), (86502, 'Besuch');
INSERT INTO companies (id, name, istkunde) VALUES (86001, 'Acme', true), (86002, 'ACME', true),
  (86003, 'Zeitung', false), (86004, 'Beta', true);
INSERT INTO contacts (name, datetimesentonat, customers_id, contacttype_id) VALUES
  ('a', '2023-05-20 10:00', 86001, 86501),
  ('b', '2023-07-01 00:00', 86001, 86501),
  ('c', '2023-07-31 23:59', 86001, 86502),
  ('d', '2023-07-10 12:00', NULL, 86501),
  ('e', '2023-04-30 23:59', 86001, 86501),
  ('f', '2023-09-01 00:00', 86001, 86501);
INSERT INTO clippings (id, headline, erscheinungsdatum, companies_id, medienoberkategorien_id) VALUES
  (86201, 'Eins', '2023-06-03', 86004, 1), (86202, 'Zwei', '2023-06-28', 86004, 2),
  (86203, 'Drei', '2023-08-15', 86004, 1), (86204, 'Ohne', '2023-06-10', NULL, 1);
INSERT INTO clippings_companies (companies_id, clippings_id, reichweite, anzeigenaequivalenzwert) VALUES
  (86003, 86201, 1000, 12.50), (86003, 86201, 500, 0.25), (86003, 86202, 20, 100.10),
  (86003, 86203, 7, 3.00), (86003, 86204, 1, 1.00);
)SQL");
}
