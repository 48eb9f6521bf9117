-- The detail views records are loaded from ("Select * from <view> where <id column>=<id>", and
-- for a one-table selection "... where id=any (<ids>)"). A row read with an empty column prefix
-- that has a column <table>_id makes the record read its own columns under the prefix
-- <table>_: so vw_personen_detail has no personen_id and vw_jobs_detail no jobs_id, while
-- vw_companies_detail deliberately has companies_id. House addresses come as the block of a
-- bare plz, hausadressen_id (1 = none, never NULL) and hausadressen_*; P.O. boxes as
-- postfachadressen_id and postfachadressen_*.

-- The personal data of a person anonymised for the caller comes masked, its salutations too; the
-- birth date, the e-mail address, the social-media addresses and the photo, which no mask text
-- fits, come as NULL. The language, region and country come as stored. anonymized_for_caller
-- says whether the row is masked for the caller: the owner is the login that anonymised it,
-- which a display name cannot tell.
CREATE VIEW vw_personen_detail AS
SELECT p.id, f_personen_masked(a.hidden, p.vorname) AS vorname, f_personen_masked(a.hidden, p.nachname) AS nachname,
       CASE WHEN a.hidden THEN NULL ELSE p.emailadresse END AS emailadresse, f_personen_masked(a.hidden, p.fax) AS fax,
       f_personen_masked(a.hidden, p.telefon) AS telefon, f_personen_masked(a.hidden, p.funktion) AS funktion,
       f_personen_masked(a.hidden, p.telefon_mobil) AS telefon_mobil,
       f_personen_masked(a.hidden, p.anrede_adresse) AS anrede_adresse,
       f_personen_masked(a.hidden, p.anrede_brief) AS anrede_brief, p.sprache,
       f_personen_masked(a.hidden, p.notiz) AS notiz, f_personen_unless(a.hidden, p.facebook_url) AS facebook_url,
       f_personen_unless(a.hidden, p.xing_url) AS xing_url, f_personen_unless(a.hidden, p.linkedin_url) AS linkedin_url,
       f_personen_unless(a.hidden, p.youtube_url) AS youtube_url,
       f_personen_unless(a.hidden, p.blogger_url) AS blogger_url,
       f_personen_unless(a.hidden, p.twitter_url) AS twitter_url,
       coalesce(p.hausadressen_id, 1) AS hausadressen_id, p.adressenprefmodes_id,
       f_personen_masked(a.hidden, p.anschrift_manuell) AS anschrift_manuell,
       f_personen_masked(a.hidden, p.url) AS url, f_personen_masked(a.hidden, p.skype) AS skype,
       f_personen_masked(a.hidden, p.url) AS url_privat, f_personen_masked(a.hidden, p.skype) AS skype_privat,
       p.anonymizeforeverybodyexcept, a.hidden AS anonymized_for_caller,
       CASE WHEN a.hidden THEN NULL ELSE p.birthdate END AS birthdate,
       p.ruvidivo_id, f_personen_unless(a.hidden, p.picture) AS picture,
       f_personen_masked(a.hidden, h.plz) AS plz, f_personen_masked(a.hidden, h.street) AS hausadressen_street,
       f_personen_masked(a.hidden, h.street2) AS hausadressen_street2,
       f_personen_masked(a.hidden, h.plz) AS hausadressen_plz, f_personen_masked(a.hidden, h.city) AS hausadressen_city,
       h.region AS hausadressen_region, h.country AS hausadressen_country,
       p.create_user, p.created_on_at, p.mod_user, p.modified_on_at,
       p.personen_create_id, p.personen_mod_id, p.visible_only_to_person_id
  FROM personen p
  CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a
  LEFT JOIN vw_hausadressen_detail h ON h.id = p.hausadressen_id;

-- The person's name and salutation come masked as in vw_personen_detail when the person is
-- anonymised for the caller, the job's phones and addresses as in vw_jobs_masked.
CREATE VIEW vw_jobs_detail AS
SELECT j.id, j.personen_id,
       coalesce(f_personen_masked(a.hidden, p.nachname), '') || ', ' ||
         coalesce(f_personen_masked(a.hidden, p.vorname), '') AS person,
       f_personen_masked(a.hidden, p.nachname) AS nachname, f_personen_masked(a.hidden, p.vorname) AS vorname,
       f_personen_masked(a.hidden, p.anrede_brief) AS anrede_brief,
       j.companyunits_id, u.name AS companyunits_name, u.companies_id, c.name AS companies_name,
       j.funktion, j.startdate, j.enddate, j.notiz, j.emailadresse, j.emailadresse_manuell,
       j.telefon, j.telefon_manuell, j.telefon_mobil, j.fax, j.skype, j.jobstatus_id,
       coalesce(j.hausadressen_id, 1) AS hausadressen_id, j.adressenprefmodes_id, j.anschrift_manuell,
       j.create_user, j.created_on_at, j.mod_user, j.modified_on_at,
       j.personen_create_id, j.personen_mod_id, j.visible_only_to_person_id
  FROM vw_jobs_masked j
  JOIN personen p ON p.id = j.personen_id
  CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a
  JOIN companyunits u ON u.id = j.companyunits_id
  LEFT JOIN companies c ON c.id = u.companies_id;

-- One row per company unit (the placeholder row 1 left out): the unit's own columns bare, the
-- company's with the prefix companies_. The level (1 directly under the company, one more per step
-- down, 1 for a unit no chain of parents leads to the company from) is walked up from each row's
-- unit, so that a read of some units by id costs those units, not a walk of every unit there is.
CREATE VIEW vw_companies_detail AS
SELECT u.id, u.name, u.telefon, u.fax, u.emailadresse, u.url, u.type, u.companies_id, u.parent_id,
       coalesce(d.level, 1) AS level,
       EXISTS (SELECT 1 FROM companyunits s WHERE s.parent_id = u.id AND s.id <> 1) AS hassubs,
       u.adressenprefmodes_id, u.anschrift_manuell, u.sprache,
       h.plz, coalesce(u.hausadressen_id, 1) AS hausadressen_id,
       h.street AS hausadressen_street, h.street2 AS hausadressen_street2, h.plz AS hausadressen_plz,
       h.city AS hausadressen_city, h.region AS hausadressen_region, h.country AS hausadressen_country,
       u.postfachadresse_id AS postfachadressen_id, b.postfach AS postfachadressen_postfach,
       b.plz AS postfachadressen_plz, b.city AS postfachadressen_city, b.country AS postfachadressen_country,
       u.create_user, u.created_on_at, u.mod_user, u.modified_on_at,
       u.personen_create_id, u.personen_mod_id, u.visible_only_to_person_id,
       c.name AS companies_name, c.companytypes_id AS companies_companytypes_id,
       f_getcompletepathbezeichnung('companytypes', c.companytypes_id, 'parent_id', '/', true)
         AS companies_companytypes_fullname,
       c.auflage AS companies_auflage, c.reichweite AS companies_reichweite,
       c.anzahlzuschauerhoerer AS companies_anzahlzuschauerhoerer,
       c.erscheinungsweise AS companies_erscheinungsweise, c.onlinevisits AS companies_onlinevisits,
       c.verlag AS companies_verlag, c.sprache AS companies_sprache, c.anrede_brief AS companies_anrede_brief,
       c.notiz AS companies_notiz, c.istkunde AS companies_istkunde, c.istlieferant AS companies_istlieferant,
       c.picture AS companies_picture
  FROM companyunits u
  LEFT JOIN LATERAL (
    WITH RECURSIVE up (parent_id, level) AS (
      SELECT u.parent_id, 1
      UNION ALL
      SELECT p.parent_id, up.level + 1 FROM up JOIN companyunits p ON p.id = up.parent_id
       WHERE up.parent_id <> 1 AND up.level < 1000
    )
    SELECT up.level FROM up WHERE up.parent_id = 1
  ) d ON true
  LEFT JOIN companies c ON c.id = u.companies_id
  LEFT JOIN vw_hausadressen_detail h ON h.id = u.hausadressen_id
  LEFT JOIN postfachadressen b ON b.id = u.postfachadresse_id
 WHERE u.id <> 1;

CREATE VIEW vw_companyunits_detail AS SELECT * FROM vw_companies_detail;
