-- Clippings, the media that carried them, and stored documents.

CREATE TABLE documents (
  id serial PRIMARY KEY,
  name text,
  filetype text,
  data text,
  size_in_bytes bigint NOT NULL DEFAULT 0
) INHERITS (coretable);

ALTER TABLE contacts
  ADD FOREIGN KEY (emailsourcedocument_id) REFERENCES documents
    ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED;

-- The bytes a text of Base64 stands for, line breaks left out (padding counted as data: an upper
-- bound).
CREATE FUNCTION f_base64_size(p_text text) RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT octet_length(translate(p_text, E'\n\r', ''))::bigint * 3 / 4;
$$;

-- Files stored once and read by many are bounded where they are stored, whoever writes them: a
-- document is read whole by every window that opens its clipping or its contact.
CREATE FUNCTION f_trg_documents_bounds() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF public.f_base64_size(NEW.data) > 20971520 THEN
    RAISE EXCEPTION 'Das Dokument „%“ ist zu groß: höchstens 20 MB werden gespeichert.', coalesce(NEW.name, '')
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_documents_bounds BEFORE INSERT OR UPDATE OF data ON documents
  FOR EACH ROW EXECUTE FUNCTION f_trg_documents_bounds();

CREATE TABLE clippingarten (
  id serial PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE clippingtendenzen (
  id serial PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE medienoberkategorien (
  id serial PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE clippings (
  id serial PRIMARY KEY,
  headline text,
  erscheinungsdatum date,
  artikelgroesse text,
  ishighlight boolean NOT NULL DEFAULT false,
  brandingkunde integer NOT NULL DEFAULT 0,
  brandingkonkurrenz integer NOT NULL DEFAULT 0,
  textzitat text,
  notiz text,
  thema text,
  kennziffer text,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  sprache text,
  clippingtendenz_id integer REFERENCES clippingtendenzen DEFERRABLE INITIALLY DEFERRED,
  clippingarten_id integer REFERENCES clippingarten DEFERRABLE INITIALLY DEFERRED,
  medienoberkategorien_id integer NOT NULL DEFAULT 1
    REFERENCES medienoberkategorien DEFERRABLE INITIALLY DEFERRED,
  jobs_id integer REFERENCES jobs ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
  personen_id integer REFERENCES personen ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
  documents_id integer REFERENCES documents ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
  initiiertbyrvuser boolean NOT NULL DEFAULT false
) INHERITS (coretable);

CREATE TABLE clippings_companies (
  id serial PRIMARY KEY,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  clippings_id integer REFERENCES clippings ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  auflage integer,
  anzahlzuschauerhoerer integer,
  onlinevisits integer,
  reichweite integer,
  anzeigenaequivalenzwert numeric(14,2)
) INHERITS (coretable);
