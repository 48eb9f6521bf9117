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

-- The bytes a text of Base64 stands for (padding counted as data: an upper bound). The line breaks
-- of lines of 76 characters (up to a CR LF after each) are left out; any more count as data, so
-- that a text of line breaks is bounded as what it is stored as.
CREATE FUNCTION f_base64_size(p_text text) RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT (x.chars + greatest(x.breaks - 2 * ((x.chars + 75) / 76), 0)) * 3 / 4
    FROM (SELECT octet_length(p_text)::bigint - b.n AS chars, b.n AS breaks
            FROM (SELECT octet_length(p_text)::bigint - octet_length(translate(p_text, E'\n\r', ''))::bigint AS n) b) x;
$$;

-- The names of stored files and the other texts beside them are shown in lists and go into mails;
-- a file system holds no longer name.
CREATE FUNCTION f_file_text_bound(p_text text, p_what text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF char_length(p_text) > 255 THEN
    RAISE EXCEPTION '% ist zu lang: höchstens 255 Zeichen werden gespeichert.', p_what
      USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- Files stored once and read by many are bounded where they are stored, whoever writes them: a
-- document is read whole by every window that opens its clipping or its contact.
CREATE FUNCTION f_trg_documents_bounds() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_file_text_bound(NEW.name, 'Der Name eines Dokuments');
  PERFORM public.f_file_text_bound(NEW.filetype, 'Der Dateityp des Dokuments „' || coalesce(NEW.name, '') || '“');
  IF public.f_base64_size(NEW.data) > 20971520 THEN
    RAISE EXCEPTION 'Das Dokument „%“ ist zu groß: höchstens 20 MB werden gespeichert.', coalesce(NEW.name, '')
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_documents_bounds BEFORE INSERT OR UPDATE OF data, name, filetype ON documents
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
