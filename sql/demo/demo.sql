-- A small set of invented records for the local demonstration database and as a fixture of
-- tests: persons, companies with their unit trees, jobs, house and P.O.-box addresses. Every
-- name, address, number and e-mail address is made up (addresses under example.org/.com/.net).
-- Loaded after schema.sql, by a login of relavo_admin:
--   psql -v ON_ERROR_STOP=1 -f demo/demo.sql          (from inside sql/)
-- Ids lie from 5001 on; the sequences are set past them at the end.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
SET ROLE relavo_admin;

INSERT INTO hausadressen (id, street, street2, plz, city, region, country) VALUES
  (5001, 'Königsallee 12', NULL, '40212', 'Düsseldorf', 'Nordrhein-Westfalen', 'Deutschland'),
  (5002, 'Hohe Straße 88', '3. Etage', '50667', 'Köln', 'Nordrhein-Westfalen', 'Deutschland'),
  (5003, 'Schäferstraße 5', NULL, '80331', 'München', 'Bayern', 'Deutschland'),
  (5004, 'Färbergasse 17', NULL, '90403', 'Nürnberg', 'Bayern', 'Deutschland'),
  (5005, 'Große Bleichen 3', NULL, '20354', 'Hamburg', 'Hamburg', 'Deutschland'),
  (5006, 'Lößnitzgrundstraße 41', NULL, '01445', 'Radebeul', 'Sachsen', 'Deutschland'),
  (5007, 'Mühlweg 2', NULL, '79098', 'Freiburg im Breisgau', 'Baden-Württemberg', 'Deutschland'),
  (5008, 'Am Güterbahnhof 9', 'Haus B', '10557', 'Berlin', 'Berlin', 'Deutschland'),
  (5009, 'Wöhlertstraße 21', NULL, '10115', 'Berlin', 'Berlin', 'Deutschland'),
  (5010, 'Tübinger Straße 64', NULL, '70178', 'Stuttgart', 'Baden-Württemberg', 'Deutschland');

INSERT INTO postfachadressen (id, postfach, plz, city, country) VALUES
  (5001, '10 04 52', '50444', 'Köln', 'Deutschland'),
  (5002, '33 01 19', '80061', 'München', 'Deutschland');

INSERT INTO companies (id, name, companytypes_id, auflage, reichweite, erscheinungsweise, verlag, sprache,
                       anrede_brief, istkunde, notiz) VALUES
  (5001, 'Rheinischer Bote', 51, 84000, 210000, 'täglich', 'Bote Medienhaus GmbH', 'deutsch',
   'Sehr geehrte Damen und Herren', false, 'Regionale Tageszeitung für das Rheinland.'),
  (5002, 'Süddeutsche Fachpresse Verlag', 51, 12500, 40000, 'monatlich', 'Fachpresse Süd', 'deutsch',
   'Sehr geehrte Damen und Herren', false, NULL),
  (5003, 'Grünwald & Söhne Maschinenbau AG', NULL, 0, 0, NULL, NULL, 'deutsch',
   'Sehr geehrte Damen und Herren', true, 'Kunde seit 2019.'),
  (5004, 'Hansestadt Radio', 51, 0, 350000, 'täglich', NULL, 'deutsch',
   'Sehr geehrte Damen und Herren', false, NULL);

-- Head offices lie directly under their company (parent 1); departments and locations under them.
INSERT INTO companyunits (id, name, type, companies_id, parent_id, telefon, fax, emailadresse, url,
                          hausadressen_id, postfachadresse_id) VALUES
  (5001, 'Zentrale', 'Hauptstandort', 5001, 1, '+49 211 555 0100', '+49 211 555 0199',
   'redaktion@bote.example.org', 'https://bote.example.org', 5001, NULL),
  (5002, 'Lokalredaktion Köln', 'Standort', 5001, 5001, '+49 221 555 0200', NULL,
   'koeln@bote.example.org', NULL, 5002, 5001),
  (5003, 'Ressort Wirtschaft', 'Abteilung', 5001, 5001, '+49 211 555 0130', NULL,
   'wirtschaft@bote.example.org', NULL, 5001, NULL),
  (5004, 'Zentrale', 'Hauptstandort', 5002, 1, '+49 89 555 0300', NULL,
   'info@fachpresse.example.com', 'https://fachpresse.example.com', 5003, 5002),
  (5005, 'Redaktion Technik & Märkte', 'Abteilung', 5002, 5004, '+49 89 555 0310', NULL,
   'technik@fachpresse.example.com', NULL, 5003, NULL),
  (5006, 'Zentrale', 'Hauptstandort', 5003, 1, '+49 911 555 0400', '+49 911 555 0499',
   'kontakt@gruenwald.example.net', 'https://gruenwald.example.net', 5004, NULL),
  (5007, 'Unternehmenskommunikation', 'Abteilung', 5003, 5006, '+49 911 555 0420', NULL,
   'presse@gruenwald.example.net', NULL, 5004, NULL),
  (5008, 'Zentrale', 'Hauptstandort', 5004, 1, '+49 40 555 0500', NULL,
   'studio@hansestadt-radio.example.org', 'https://hansestadt-radio.example.org', 5005, NULL),
  (5009, 'Nachrichtenredaktion', 'Abteilung', 5004, 5008, '+49 40 555 0510', NULL,
   'nachrichten@hansestadt-radio.example.org', NULL, 5005, NULL);

INSERT INTO personen (id, vorname, nachname, anrede_adresse, anrede_brief, emailadresse, telefon, telefon_mobil,
                      funktion, sprache, hausadressen_id, birthdate, notiz) VALUES
  (5001, 'Demo', 'Demo', 'Herrn', 'Sehr geehrter Herr Demo', 'demo@relavo.example.org', NULL, NULL,
   'Pressesprecher', 'deutsch', 1, NULL, 'Der Benutzer des Demonstrationszugangs.'),
  (5002, 'Jürgen', 'Bäcker', 'Herrn', 'Sehr geehrter Herr Bäcker', 'juergen.baecker@example.org', '+49 211 555 1001',
   '+49 170 555 1001', NULL, 'deutsch', 5006, '1968-04-12', NULL),
  (5003, 'Änne', 'Schröder', 'Frau', 'Sehr geehrte Frau Schröder', NULL, NULL, '+49 171 555 1002', NULL, 'deutsch',
   1, '1985-11-30', 'Schreibt über Mittelstand und Export.'),
  (5004, 'Özlem', 'Yıldız', 'Frau', 'Sehr geehrte Frau Yıldız', 'oezlem.yildiz@example.com', NULL, NULL, NULL,
   'deutsch', 5009, NULL, NULL),
  (5005, 'Björn', 'Müller-Lüdenscheidt', 'Herrn', 'Sehr geehrter Herr Müller-Lüdenscheidt', NULL,
   '+49 89 555 1004', NULL, NULL, 'deutsch', 1, '1972-02-29', NULL),
  (5006, 'Grete', 'Weiß', 'Frau', 'Sehr geehrte Frau Weiß', 'grete.weiss@example.net', NULL, NULL, NULL, 'deutsch',
   5007, NULL, NULL),
  (5007, 'Lukas', 'Fröhlich', 'Herrn', 'Sehr geehrter Herr Fröhlich', NULL, NULL, NULL, NULL, 'deutsch', 1,
   NULL, NULL),
  (5008, 'Sören', 'Kühn', 'Herrn', 'Sehr geehrter Herr Kühn', NULL, NULL, '+49 160 555 1007', NULL, 'deutsch',
   5010, '1990-07-01', NULL),
  (5009, 'Zoë', 'Dąbrowska', 'Frau', 'Sehr geehrte Frau Dąbrowska', 'zoe.dabrowska@example.org', NULL, NULL, NULL,
   'deutsch', 5008, NULL, 'Freie Journalistin.'),
  (5010, 'Heinz-Günter', 'O''Brien', 'Herrn', 'Sehr geehrter Herr O''Brien', NULL, '+49 40 555 1009', NULL, NULL,
   'deutsch', 1, NULL, NULL);

INSERT INTO jobs (id, personen_id, companyunits_id, funktion, emailadresse, telefon, telefon_mobil, jobstatus_id,
                  hausadressen_id, startdate) VALUES
  (5001, 5002, 5001, 'Chefredakteur', 'j.baecker@bote.example.org', '+49 211 555 0101', NULL, 6, NULL, '2010-01-01'),
  (5002, 5003, 5003, 'Redakteurin Wirtschaft', 'a.schroeder@bote.example.org', '+49 211 555 0131', NULL, 6, NULL,
   '2016-03-01'),
  (5003, 5003, 5005, 'Freie Autorin', 'schroeder@fachpresse.example.com', NULL, NULL, 2, NULL, '2021-09-15'),
  (5004, 5004, 5002, 'Lokalreporterin', 'o.yildiz@bote.example.org', '+49 221 555 0201', NULL, 6, NULL,
   '2019-06-01'),
  (5005, 5005, 5005, 'Ressortleiter Technik & Märkte', 'b.mueller@fachpresse.example.com', '+49 89 555 0311',
   '+49 175 555 1004', 6, NULL, '2005-10-01'),
  (5006, 5006, 5007, 'Leiterin Unternehmenskommunikation', 'g.weiss@gruenwald.example.net', '+49 911 555 0421',
   NULL, 6, NULL, '2012-04-01'),
  (5007, 5007, 5007, 'Referent Presse', 'l.froehlich@gruenwald.example.net', '+49 911 555 0422', NULL, 6, NULL,
   '2022-01-15'),
  (5008, 5008, 5009, 'Nachrichtensprecher', 's.kuehn@hansestadt-radio.example.org', '+49 40 555 0511', NULL, 6,
   NULL, '2018-08-01'),
  (5009, 5010, 5008, 'Programmdirektor', 'h.obrien@hansestadt-radio.example.org', '+49 40 555 0501', NULL, 8, NULL,
   '1999-01-01'),
  (5010, 5001, 5006, 'Pressesprecher', 'demo@gruenwald.example.net', NULL, NULL, 6, NULL, '2020-01-01');

-- Distribution lists (plain ones below 3, a search-based one below 2), departments and company
-- types, with a few members.
INSERT INTO verteiler (id, bezeichnung, parent_id, verteilertyp_id, suchabfrage) VALUES
  (5001, 'Presse Rheinland', 3, 1, NULL),
  (5002, 'Lokalredaktionen', 5001, 1, NULL),
  (5003, 'Fachpresse Technik', 3, 1, NULL),
  (5004, 'Weihnachtskarten', 3, 1, NULL),
  (5005, 'Berliner Kontakte', 2, 2,
   '{"version": 1, "personen": {"rows": [{"field": "Ort", "comparator": "beginnt mit", "value": "Berlin", "join": "und"}]}}');
INSERT INTO personen_verteiler (verteiler_id, personen_id) VALUES (5001, 5003), (5003, 5005), (5004, 5009),
  (5004, 5010);
INSERT INTO jobs_verteiler (verteiler_id, jobs_id) VALUES (5001, 5001), (5002, 5004), (5003, 5003);
SELECT f_verteiler_fixeintraegecount();

INSERT INTO ressorts (id, name, parent_id) VALUES
  (5001, 'Wirtschaft', 1), (5002, 'Mittelstand', 5001), (5003, 'Technik', 1), (5004, 'Lokales', 1);
INSERT INTO personen_ressorts (ressorts_id, personen_id) VALUES (5001, 5003), (5004, 5004);
INSERT INTO jobs_ressorts (ressorts_id, jobs_id) VALUES (5002, 5002), (5003, 5005);

INSERT INTO companytypes (id, name, parent_id) VALUES
  (5001, 'Tageszeitungen', 51), (5002, 'Hörfunk', 51), (5003, 'Industrie', 1);
UPDATE companies SET companytypes_id = 5001 WHERE id = 5001;
UPDATE companies SET companytypes_id = 5002 WHERE id = 5004;
UPDATE companies SET companytypes_id = 5003 WHERE id = 5003;

-- Two running projects of the customer, with some booked time.
INSERT INTO projects (id, name, parent_id, companies_id) VALUES
  (5001, 'Messeauftritt Hannover', 1, 5003), (5002, 'Pressearbeit Produktlaunch', 1, 5003);
INSERT INTO workunits (id, start_ts, end_ts, num_minutes, projects_id, description) VALUES
  (5001, '2026-03-02 09:00:00', '2026-03-02 10:30:00', 90, 5001, 'Standplanung'),
  (5002, '2026-03-03 14:00:00', '2026-03-03 14:45:00', 45, 5001, 'Abstimmung Messebau'),
  (5003, '2026-03-04 08:30:00', '2026-03-04 10:00:00', 90, 5002, 'Pressemitteilung');

-- A mailing not sent yet, to two persons, with one attachment.
INSERT INTO emailtemplates (id, senderadresse, subject, body, bodyashtml) VALUES
  (5001, 'Demo Benutzer <demo@example.org>', 'Einladung zur Frühjahrstagung', NULL,
   '&lt;Briefanrede&gt;,<p><p>wir laden Sie herzlich zu unserer Frühjahrstagung ein.<p><p>');
INSERT INTO emailsendings (id, emailtemplate_id, tracked) VALUES (5001, 5001, false);
INSERT INTO contacts (id, contacttype_id, name, anrede_brief, to_table, personen_id, emailsendings_id) VALUES
  (5001, 6, 'Einladung zur Frühjahrstagung', 'Sehr geehrter Herr Bäcker', 'personen', 5002, 5001),
  (5002, 6, 'Einladung zur Frühjahrstagung', 'Sehr geehrte Frau Yıldız', 'personen', 5004, 5001);
-- A few contacts already sent, to demonstration persons and their jobs.
INSERT INTO contacts (id, contacttype_id, name, notiz, datetimesentonat, to_table, personen_id, jobs_id,
                      customers_id) VALUES
  (5003, 1, 'Telefonat zur Messeplanung', 'Rückruf bis Freitag zugesagt.', '2026-03-05 10:15:00', 'personen', 5003,
   NULL, 5003),
  (5004, 3, 'Rückfrage zum Artikel über den Export', NULL, '2026-03-10 14:30:00', 'jobs', NULL, 5002, 5003),
  (5005, 1, 'Interview Mittelstand', 'Fragen vorab geschickt.', '2026-02-20 09:00:00', 'jobs', NULL, 5003, NULL),
  (5006, 3, 'Pressemitteilung Frühjahrsbilanz', NULL, '2026-03-12 08:45:00', 'jobs', NULL, 5001, 5003);
INSERT INTO emailattachments (id, emailtemplate_id, name, file, size_in_bytes, inline) VALUES
  (5001, 5001, 'Programm.txt', 'UHJvZ3JhbW0gZGVyIEZyw7xoamFocnN0YWd1bmcKMDk6MzAgQmVncsO8w591bmcKMTA6MDAgVm9ydHLDpGdlCjEyOjMwIE1pdHRhZ2Vzc2VuCg==', 82, false);

-- Salutation replacements the template window offers for its recipients.
INSERT INTO briefanreden_convert_set (id, name) VALUES (5001, 'Persönlich');
INSERT INTO briefanreden_convert_line (id, briefanreden_convert_set_id, old_briefanrede, new_briefanrede) VALUES
  (5001, 5001, 'Sehr geehrter Herr Bäcker', 'Lieber Herr Bäcker'),
  (5002, 5001, 'Sehr geehrte Frau Yıldız', 'Liebe Frau Yıldız');

INSERT INTO documents (id, name, filetype, data, size_in_bytes) VALUES
  (5001, 'Artikel Rheinischer Bote.txt', 'application/text', E'UmhlaW5pc2NoZXIgQm90ZSwgV2lydHNjaGFmdApHcsO8bndhbGQgJiBTw7ZobmUgbGllZmVydCBQ\ncmVzc2VuIG5hY2ggw5xiZXJzZWUKRGVyIE7DvHJuYmVyZ2VyIE1hc2NoaW5lbmJhdWVyIG1lbGRl\ndCBlaW5lbiBHcm/Dn2F1ZnRyYWcuCg==', 136);
INSERT INTO clippings (id, headline, erscheinungsdatum, artikelgroesse, ishighlight, thema, kennziffer, companies_id,
                       sprache, clippingtendenz_id, clippingarten_id, medienoberkategorien_id, personen_id, documents_id)
  VALUES (5001, 'Grünwald & Söhne liefert Pressen nach Übersee', '2026-03-12', '1/2 Seite', true, 'Export',
          'RB-0312', 5003, 'deutsch', 1, 1, 1, 5003, 5001);
INSERT INTO clippings_companies (id, companies_id, clippings_id, auflage, anzahlzuschauerhoerer, onlinevisits,
                                 reichweite, anzeigenaequivalenzwert) VALUES
  (5001, 5001, 5001, 84000, 0, 0, 210000, 1850.00);

-- A press conference with a job and a person taking part.
INSERT INTO events (id, name, eventtype_id, location, notiz, starts_on_at, ends_on_at) VALUES
  (5001, 'Pressekonferenz Frühjahrsbilanz', 1, 'Düsseldorf, Pressezentrum', 'Mit anschließendem Imbiss.',
   '2026-04-16 10:00:00', '2026-04-16 11:30:00');
INSERT INTO events_jobs (id, events_id, jobs_id, eventacceptancestates_id, notiz) VALUES
  (5001, 5001, 5001, 1, 'Kommt mit Fotograf.');
INSERT INTO events_personen (id, events_id, personen_id, eventacceptancestates_id, notiz) VALUES
  (5001, 5001, 5004, 3, NULL);

-- The records are the demonstration user's (person 5001, login "demo demo"), as if that user had
-- entered them, not the loading login's: lists and record information name a person, not a setup
-- login. Only a restoring transaction writes the creator it is given.
BEGIN;
INSERT INTO stamp_restoring (txid) VALUES (txid_current());
DO $$
DECLARE
  v_table regclass;
BEGIN
  FOR v_table IN
    SELECT i.inhrelid::regclass FROM pg_inherits i
     WHERE i.inhparent = 'coretable'::regclass
       AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = i.inhrelid AND a.attname = 'id' AND NOT a.attisdropped)
  LOOP
    EXECUTE format('UPDATE %s SET create_user = %L, personen_create_id = 5001 WHERE id BETWEEN 5001 AND 5099',
                   v_table, 'demo demo');
  END LOOP;
END
$$;
UPDATE workunits SET personen_create_name = 'Demo Demo' WHERE id BETWEEN 5001 AND 5099;
DELETE FROM stamp_restoring WHERE txid = txid_current();
COMMIT;

DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['hausadressen', 'postfachadressen', 'companies', 'companyunits', 'personen', 'jobs',
                                 'verteiler', 'ressorts', 'companytypes', 'emailtemplates', 'emailsendings',
                                 'contacts', 'emailattachments', 'projects', 'workunits', 'documents',
                                 'clippings', 'clippings_companies', 'briefanreden_convert_set',
                                 'briefanreden_convert_line', 'events', 'events_jobs', 'events_personen']
  LOOP
    EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, ''id''), greatest((SELECT max(id) FROM %I), 5100))',
                   v_table, v_table);
  END LOOP;
END
$$;
