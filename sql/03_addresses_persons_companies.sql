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

-- The value as a view shows it: the mask when the person's data is hidden from the caller.
CREATE FUNCTION f_personen_masked(p_hidden boolean, p_value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_hidden THEN f_personen_anonymized_mask() ELSE p_value END $$;

-- True when the person is anonymised and the caller is not the login that anonymised it. Rows
-- anonymised before the login was kept name their owner by the marker alone.
CREATE FUNCTION f_personen_anonymized_for_currentuser(p personen) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT coalesce(p.anonymizeforeverybodyexcept, '') <> ''
     AND coalesce(p.anonymized_by, p.anonymizeforeverybodyexcept) IS DISTINCT FROM session_user::text
$$;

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

-- A person or job that is a user cannot be deleted before the user is dropped.
ALTER TABLE rvusers
  ADD FOREIGN KEY (personen_id) REFERENCES personen DEFERRABLE INITIALLY DEFERRED,
  ADD FOREIGN KEY (jobs_id) REFERENCES jobs DEFERRABLE INITIALLY DEFERRED;
