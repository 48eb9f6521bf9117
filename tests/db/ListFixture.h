#pragma once

#include "TestDatabase.h"

// A small world for the list tests: persons, companies with a unit tree, jobs, distribution lists,
// departments, company types, clippings with their media, mailings with delivery records and
// projects with work units. Ids from 70000 on, apart from what other tests of the program make.
//
//   company 70201 "Beispiel GmbH" (type 70050): head office 70301 München, 70302 Redaktion below
//     it, 70306 Lokales below that, 70303 Außenstelle Köln beside the head office
//   company 70202 "Bau AG" (type 70052 below 70050): head office 70304
//   company 70203 "Agentur Nord" (type 70060): head office 70305
//   persons 70101 Anna Beispiel (Berlin; jobs 70401 at 70301, 70402 at 70302, ended),
//     70102 Moritz O'Neil (job 70403 at 70304), 70103 Erik Mei_er, 70104 Emil Meier (job 70404 at
//     70306), 70105 Rosa "50% Rabatt"
//   lists 70010 Presse (70011 Lokal below it): Anna, job 70403, units 70302 and 70301 on 70010;
//     Anna and job 70401 on 70011
//   departments 70020 Wirtschaft (Moritz, job 70401, unit 70303, company 70202), 70021 Kultur
//     (Anna, unit 70302)
inline void createListFixture()
{
  static bool done = false;
  if (done)
    return;
  TestDatabase::instance().exec(R"SQL(
INSERT INTO companytypes (id, name, parent_id) VALUES
  (70050, 'Testmedien', 1), (70052, 'Print', 70050), (70060, 'Agenturen', 1);
INSERT INTO hausadressen (id, street, plz, city, country) VALUES
  (70011, 'Hauptstraße 1', '10115', 'Berlin', 'Deutschland'),
  (70012, 'Am Markt 2', '80331', 'München', 'Deutschland'),
  (70013, 'Ringstraße 3', '50667', 'Köln', 'Deutschland');
INSERT INTO personen (id, vorname, nachname, emailadresse, hausadressen_id, birthdate) VALUES
  (70101, 'Anna', 'Beispiel', 'anna@example.org', 70011, '1980-05-17'),
  (70102, 'Moritz', 'O''Neil', NULL, 1, NULL),
  (70103, 'Erik', 'Mei_er', NULL, 1, NULL),
  (70104, 'Emil', 'Meier', NULL, 1, NULL),
  (70105, 'Rosa', '50% Rabatt', NULL, 1, NULL);
INSERT INTO companies (id, name, companytypes_id, auflage) VALUES
  (70201, 'Beispiel GmbH', 70050, 1000), (70202, 'Bau AG', 70052, 5000), (70203, 'Agentur Nord', 70060, 0);
INSERT INTO companyunits (id, name, type, companies_id, parent_id, hausadressen_id) VALUES
  (70301, 'Zentrale', 'Hauptstandort', 70201, 1, 70012),
  (70302, 'Redaktion', 'Abteilung', 70201, 70301, 1),
  (70303, 'Außenstelle', 'Standort', 70201, 1, 70013),
  (70304, 'Zentrale', 'Hauptstandort', 70202, 1, 1),
  (70305, 'Zentrale', 'Hauptstandort', 70203, 1, 1),
  (70306, 'Lokales', 'Abteilung', 70201, 70302, 1);
INSERT INTO jobs (id, personen_id, companyunits_id, funktion, jobstatus_id) VALUES
  (70401, 70101, 70301, 'Chefin', 6), (70402, 70101, 70302, 'Redakteurin', 8), (70403, 70102, 70304, 'Volontär', NULL),
  (70404, 70104, 70306, 'Reporter', NULL);
INSERT INTO verteiler (id, bezeichnung, parent_id) VALUES (70010, 'Presse', 3), (70011, 'Lokal', 70010);
INSERT INTO personen_verteiler (personen_id, verteiler_id) VALUES (70101, 70010), (70101, 70011);
INSERT INTO jobs_verteiler (jobs_id, verteiler_id) VALUES (70403, 70010), (70401, 70011);
INSERT INTO companyunits_verteiler (companyunits_id, verteiler_id) VALUES (70302, 70010), (70301, 70010);
INSERT INTO ressorts (id, name, parent_id) VALUES (70020, 'Wirtschaft', 1), (70021, 'Kultur', 1);
INSERT INTO personen_ressorts (ressorts_id, personen_id) VALUES (70020, 70102), (70021, 70101);
INSERT INTO jobs_ressorts (ressorts_id, jobs_id) VALUES (70020, 70401);
INSERT INTO companyunits_ressorts (ressorts_id, companyunits_id) VALUES (70020, 70303), (70021, 70302);
INSERT INTO companies_ressorts (ressorts_id, companies_id) VALUES (70020, 70202);
INSERT INTO clippingtendenzen (id, name) VALUES (70001, 'positiv');
INSERT INTO clippingarten (id, name) VALUES (70001, 'Bericht');
INSERT INTO clippings (id, headline, erscheinungsdatum, thema, companies_id, clippingtendenz_id, clippingarten_id,
                       medienoberkategorien_id, brandingkunde) VALUES
  (70501, 'Große Überraschung', '2024-02-01', 'Bauwirtschaft', 70201, 70001, 70001, 1, 2),
  (70502, 'Zweite Meldung', '2024-03-15', 'Kultur', 70202, NULL, NULL, 2, 0);
INSERT INTO clippings_companies (id, companies_id, clippings_id, auflage, onlinevisits, reichweite,
                                 anzeigenaequivalenzwert) VALUES
  (70601, 70202, 70501, 5000, 10, 20000, 1234.50), (70602, 70203, 70501, 100, 0, 300, NULL),
  (70603, 70202, 70502, 5000, 777, 0, NULL);
INSERT INTO emailtemplates (id, senderadresse, subject) VALUES
  (70701, 'Presse <presse@example.org>', 'Einladung zur Messe 70701'),
  (70702, 'Info <info@example.org>', 'Newsletter März 70702');
INSERT INTO emailsendings (id, emailtemplate_id, customers_id, sentonat) VALUES
  (70801, 70701, 70201, '2024-03-01'), (70802, 70702, NULL, '2023-01-10');
INSERT INTO contacts (emailsendings_id, to_table, personen_id, jobs_id, datetimesentonat) VALUES
  (70801, 'personen', 70101, NULL, '2024-03-01 10:00'), (70801, 'jobs', NULL, 70403, NULL);
INSERT INTO projects (id, name, parent_id, companies_id) VALUES
  (70901, 'Relaunch', 1, 70201), (70902, 'Phase 1', 70901, 70201), (70903, 'Kampagne', 1, 70202);
INSERT INTO workunits (id, projects_id, description, start_ts, end_ts, num_minutes) VALUES
  (71001, 70902, 'Konzept', '2024-01-10 09:00', '2024-01-10 10:30', 90),
  (71002, 70902, 'Abstimmung', '2024-01-11 14:00', '2024-01-11 14:45', 45);
)SQL");
  done = true;
}
