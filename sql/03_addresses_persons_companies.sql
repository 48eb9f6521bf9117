-- Addresses, persons, jobs, companies and company units. Keys are deferred: one unit of work
-- may insert a row before the row it points to.

CREATE TABLE adressenprefmodes (
  id integer PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE jobstatus (
  id serial PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE hausadressen (
  id serial PRIMARY KEY,
  street text,
  street2 text,
  plz text,
  city text,
  region text,
  country text
) INHERITS (coretable);

CREATE TABLE postfachadressen (
  id serial PRIMARY KEY,
  postfach text,
  plz text,
  city text,
  country text
) INHERITS (coretable);

CREATE TABLE personen (
  id serial PRIMARY KEY,
  vorname text,
  nachname text,
  emailadresse text,
  fax text,
  telefon text,
  funktion text,
  telefon_mobil text,
  anrede_adresse text,
  anrede_brief text,
  sprache text,
  notiz text,
  facebook_url text,
  xing_url text,
  linkedin_url text,
  youtube_url text,
  blogger_url text,
  twitter_url text,
  hausadressen_id integer NOT NULL DEFAULT 1
    REFERENCES hausadressen DEFERRABLE INITIALLY DEFERRED,
  adressenprefmodes_id integer NOT NULL DEFAULT 1
    REFERENCES adressenprefmodes DEFERRABLE INITIALLY DEFERRED,
  anschrift_manuell text,
  url text,
  skype text,
  -- The display name of the user who hid the person's personal data from everybody else; the
  -- server keeps the login that did it in anonymized_by (37_persons_anonymisation.sql).
  anonymizeforeverybodyexcept text,
  anonymized_by text,
  birthdate date,
  ruvidivo_id integer,
  picture text
) INHERITS (coretable);

CREATE INDEX personen_hausadressen_id_idx ON personen (hausadressen_id);

-- What the views show in place of the personal data of an anonymised person.
CREATE FUNCTION f_personen_anonymized_mask() RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT text '••••••••' $$;

-- A value that no mask text fits (an address on the web, a photo) as a view shows it: NULL when
-- the person's data is hidden from the caller.
CREATE FUNCTION f_personen_unless(p_hidden boolean, p_value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_hidden THEN NULL ELSE p_value END $$;

-- The value as a view shows it: the mask when the person's data is hidden from the caller.
CREATE FUNCTION f_personen_masked(p_hidden boolean, p_value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_hidden THEN f_personen_anonymized_mask() ELSE p_value END $$;

-- True when a person with this marker and owner is anonymised and the caller is not the login
-- that anonymised it. Rows anonymised before the login was kept name their owner by the marker
-- alone.
CREATE FUNCTION f_personen_hidden(p_marker text, p_owner text) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT coalesce(p_marker, '') <> '' AND coalesce(p_owner, p_marker) IS DISTINCT FROM session_user::text
$$;

-- The same for a row of personen.
CREATE FUNCTION f_personen_anonymized_for_currentuser(p personen) RETURNS boolean
LANGUAGE sql STABLE AS $$ SELECT f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by) $$;

-- The columns of a table that an anonymisation hides: a person's personal data, salutations,
-- social-media addresses and photo, the street, postcode and city of its private address, how
-- to reach it at work, and the salutation a contact with it (a mailing's delivery record) used.
-- Users may not select them from the tables (50_grants.sql); they read them through views that
-- mask them, such as the two below.
CREATE FUNCTION f_anonymised_columns(p_table text) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE lower(p_table)
    WHEN 'personen' THEN ARRAY['vorname', 'nachname', 'emailadresse', 'fax', 'telefon', 'funktion', 'telefon_mobil',
                               'notiz', 'anschrift_manuell', 'url', 'skype', 'birthdate', 'anrede_adresse',
                               'anrede_brief', 'facebook_url', 'xing_url', 'linkedin_url', 'youtube_url',
                               'blogger_url', 'twitter_url', 'picture']
    WHEN 'hausadressen' THEN ARRAY['street', 'street2', 'plz', 'city']
    WHEN 'jobs' THEN ARRAY['emailadresse', 'emailadresse_manuell', 'telefon', 'telefon_mobil', 'telefon_manuell',
                           'skype', 'anschrift_manuell']
    WHEN 'contacts' THEN ARRAY['anrede_brief']
    ELSE ARRAY[]::text[]
  END
$$;

-- Every column of personen as the caller may see it: the personal data of a person anonymised for
-- the caller as the mask, its e-mail address and birth date, which no mask text fits, as NULL.
-- Whatever reads persons and is no view of its own (functions, the program's own queries, joins
-- for the name of a creator) reads them here.
CREATE VIEW vw_personen_masked AS
SELECT p.create_user, p.created_on_at, p.mod_user, p.modified_on_at, p.personen_create_id, p.personen_mod_id,
       p.visible_only_to_person_id, p.id, f_personen_masked(a.hidden, p.vorname) AS vorname,
       f_personen_masked(a.hidden, p.nachname) AS nachname,
       CASE WHEN a.hidden THEN NULL ELSE p.emailadresse END AS emailadresse, f_personen_masked(a.hidden, p.fax) AS fax,
       f_personen_masked(a.hidden, p.telefon) AS telefon, f_personen_masked(a.hidden, p.funktion) AS funktion,
       f_personen_masked(a.hidden, p.telefon_mobil) AS telefon_mobil,
       f_personen_masked(a.hidden, p.anrede_adresse) AS anrede_adresse,
       f_personen_masked(a.hidden, p.anrede_brief) AS anrede_brief, p.sprache,
       f_personen_masked(a.hidden, p.notiz) AS notiz, f_personen_unless(a.hidden, p.facebook_url) AS facebook_url,
       f_personen_unless(a.hidden, p.xing_url) AS xing_url, f_personen_unless(a.hidden, p.linkedin_url) AS linkedin_url,
       f_personen_unless(a.hidden, p.youtube_url) AS youtube_url,
       f_personen_unless(a.hidden, p.blogger_url) AS blogger_url,
       f_personen_unless(a.hidden, p.twitter_url) AS twitter_url, p.hausadressen_id, p.adressenprefmodes_id,
       f_personen_masked(a.hidden, p.anschrift_manuell) AS anschrift_manuell, f_personen_masked(a.hidden, p.url) AS url,
       f_personen_masked(a.hidden, p.skype) AS skype, p.anonymizeforeverybodyexcept, p.anonymized_by,
       CASE WHEN a.hidden THEN NULL ELSE p.birthdate END AS birthdate, p.ruvidivo_id,
       f_personen_unless(a.hidden, p.picture) AS picture
  FROM personen p
  CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a;

-- Every column of hausadressen as the caller may see it: street, postcode and city masked when the
-- address is the private one of a person anonymised for the caller, whoever else points to it (a
-- job or unit pointed at it must not show it). Every view reads addresses here; it is also the
-- detail view of a house address record.
CREATE VIEW vw_hausadressen_detail AS
SELECT h.create_user, h.created_on_at, h.mod_user, h.modified_on_at, h.personen_create_id, h.personen_mod_id,
       h.visible_only_to_person_id, h.id, f_personen_masked(a.hidden, h.street) AS street,
       f_personen_masked(a.hidden, h.street2) AS street2, f_personen_masked(a.hidden, h.plz) AS plz,
       f_personen_masked(a.hidden, h.city) AS city, h.region, h.country
  FROM hausadressen h
  CROSS JOIN LATERAL (
    SELECT EXISTS (SELECT 1 FROM personen p
                    WHERE p.hausadressen_id = h.id AND h.id <> 1
                      AND f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by)) AS hidden) a;

CREATE TABLE companies (
  id serial PRIMARY KEY,
  name text NOT NULL,
  companytypes_id integer,  -- key added with companytypes
  auflage integer NOT NULL DEFAULT 0,
  reichweite integer NOT NULL DEFAULT 0,
  anzahlzuschauerhoerer integer NOT NULL DEFAULT 0,
  onlinevisits integer NOT NULL DEFAULT 0,
  erscheinungsweise text,
  verlag text,
  sprache text,
  notiz text,
  anrede_brief text,
  istkunde boolean NOT NULL DEFAULT false,
  istlieferant boolean NOT NULL DEFAULT false,
  picture text
) INHERITS (coretable);

-- Row 1 is a placeholder that no view lists: parent_id 1 marks a unit directly under its company.
CREATE TABLE companyunits (
  id serial PRIMARY KEY,
  name text,
  telefon text,
  fax text,
  emailadresse text,
  url text,
  type text,
  companies_id integer REFERENCES companies ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  parent_id integer REFERENCES companyunits ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  hausadressen_id integer NOT NULL DEFAULT 1
    REFERENCES hausadressen DEFERRABLE INITIALLY DEFERRED,
  adressenprefmodes_id integer NOT NULL DEFAULT 1
    REFERENCES adressenprefmodes DEFERRABLE INITIALLY DEFERRED,
  anschrift_manuell text,
  postfachadresse_id integer REFERENCES postfachadressen DEFERRABLE INITIALLY DEFERRED,
  sprache text,
  CHECK (id = 1 OR companies_id IS NOT NULL)
) INHERITS (coretable);

CREATE TABLE jobs (
  id serial PRIMARY KEY,
  personen_id integer NOT NULL REFERENCES personen ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companyunits_id integer NOT NULL
    REFERENCES companyunits ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  emailadresse text,
  emailadresse_manuell text,
  fax text,
  telefon text,
  telefon_mobil text,
  telefon_manuell text,
  funktion text,
  skype text,
  notiz text,
  hausadressen_id integer REFERENCES hausadressen DEFERRABLE INITIALLY DEFERRED,
  jobstatus_id integer REFERENCES jobstatus DEFERRABLE INITIALLY DEFERRED,
  adressenprefmodes_id integer NOT NULL DEFAULT 1
    REFERENCES adressenprefmodes DEFERRABLE INITIALLY DEFERRED,
  anschrift_manuell text,
  ruvidivo_id integer NOT NULL DEFAULT 0,
  startdate date,
  enddate date
) INHERITS (coretable);

-- Every column of jobs as the caller may see it: for a job of a person anonymised for the caller,
-- the ways to reach the person at work (phones, Skype, the typed address) masked and its e-mail
-- addresses, which no mask text fits, NULL, as the person window shows them. What reads jobs and
-- is no view of its own reads them here.
CREATE VIEW vw_jobs_masked AS
SELECT j.create_user, j.created_on_at, j.mod_user, j.modified_on_at, j.personen_create_id, j.personen_mod_id,
       j.visible_only_to_person_id, j.id, j.personen_id, j.companyunits_id,
       f_personen_unless(a.hidden, j.emailadresse) AS emailadresse,
       f_personen_unless(a.hidden, j.emailadresse_manuell) AS emailadresse_manuell, j.fax,
       f_personen_masked(a.hidden, j.telefon) AS telefon, f_personen_masked(a.hidden, j.telefon_mobil) AS telefon_mobil,
       f_personen_masked(a.hidden, j.telefon_manuell) AS telefon_manuell, j.funktion,
       f_personen_masked(a.hidden, j.skype) AS skype, j.notiz, j.hausadressen_id, j.jobstatus_id,
       j.adressenprefmodes_id, f_personen_masked(a.hidden, j.anschrift_manuell) AS anschrift_manuell, j.ruvidivo_id,
       j.startdate, j.enddate, a.hidden
  FROM jobs j
  JOIN personen p ON p.id = j.personen_id
  CROSS JOIN LATERAL (SELECT f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by) AS hidden) a;

-- A person or job that is a user cannot be deleted before the user is dropped.
ALTER TABLE rvusers
  ADD FOREIGN KEY (personen_id) REFERENCES personen DEFERRABLE INITIALLY DEFERRED,
  ADD FOREIGN KEY (jobs_id) REFERENCES jobs DEFERRABLE INITIALLY DEFERRED;
