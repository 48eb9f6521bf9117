-- Lookup tables of the edit windows, mail templates and sendings, projects and work units: the
-- tables the list views and the lookup caches read.

CREATE TABLE companyunit_types (
  id serial PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE eventtypes (
  id serial PRIMARY KEY,
  name text NOT NULL
);

CREATE TABLE sprachen (
  id serial PRIMARY KEY,
  name text NOT NULL
);

-- Salutations for the address block and for the letter, offered in the order of their ids.
CREATE TABLE anreden (
  id serial PRIMARY KEY,
  anrede_adresse text,
  anrede_brief text
);

CREATE TABLE emailtemplates (
  id serial PRIMARY KEY,
  senderadresse text,
  subject text,
  body text,
  bodyashtml text,
  link_data text,
  bodyasrtf text,
  bodyasxml text
) INHERITS (coretable);

-- The files attached to a mail template. The content is one line of standard Base64; the list
-- view leaves it out, so that showing a template's attachments transfers none of it. Rows are
-- only inserted and deleted. A file without a template would be nobody's to bound or to guard.
CREATE TABLE emailattachments (
  id serial PRIMARY KEY,
  emailtemplate_id integer NOT NULL REFERENCES emailtemplates ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  name text,
  file text,
  size_in_bytes bigint NOT NULL DEFAULT 0,
  inline boolean NOT NULL DEFAULT false
) INHERITS (coretable);

CREATE INDEX emailattachments_emailtemplate_id_idx ON emailattachments (emailtemplate_id);

-- The turn of a template's files: every write of a file changes its template's row here before it
-- counts the files, so that two sessions cannot each add what fits alone. A second session waits
-- for the first and then counts its files too, or, when its snapshot is older than the first's
-- files (REPEATABLE READ, SERIALIZABLE), fails to serialise instead of counting without them.
-- Written only by the bounds trigger below.
CREATE TABLE emailattachments_turns (
  emailtemplate_id integer PRIMARY KEY REFERENCES emailtemplates ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  writes bigint NOT NULL DEFAULT 1
);

-- A template and its files are read by every window that opens it and by every sending of it, so
-- both are bounded where they are stored, whoever writes them: the texts of a template together
-- (a pasted picture may stand in its HTML), and the files attached to one template together, each
-- with a name of a file's length.
CREATE FUNCTION f_trg_emailtemplates_bounds() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF coalesce(octet_length(NEW.senderadresse), 0) + coalesce(octet_length(NEW.subject), 0)
     + coalesce(octet_length(NEW.body), 0) + coalesce(octet_length(NEW.bodyashtml), 0)
     + coalesce(octet_length(NEW.link_data), 0) + coalesce(octet_length(NEW.bodyasrtf), 0)
     + coalesce(octet_length(NEW.bodyasxml), 0) > 5242880 THEN
    RAISE EXCEPTION 'Die Vorlage „%“ ist zu groß: höchstens 5 MB Text werden gespeichert.', coalesce(NEW.subject, '')
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_emailtemplates_bounds
  BEFORE INSERT OR UPDATE OF senderadresse, subject, body, bodyashtml, link_data, bodyasrtf, bodyasxml
  ON emailtemplates FOR EACH ROW EXECUTE FUNCTION f_trg_emailtemplates_bounds();

-- Runs with its owner's rights, which alone write the turns.
CREATE FUNCTION f_trg_emailattachments_bounds() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_file_text_bound(NEW.name, 'Der Name eines Anhangs');
  IF NEW.emailtemplate_id IS NOT NULL THEN
    INSERT INTO public.emailattachments_turns AS t (emailtemplate_id) VALUES (NEW.emailtemplate_id)
      ON CONFLICT (emailtemplate_id) DO UPDATE SET writes = t.writes + 1;
  END IF;
  IF public.f_base64_size(NEW.file)
     + coalesce((SELECT sum(public.f_base64_size(a.file)) FROM public.emailattachments a
                  WHERE a.emailtemplate_id = NEW.emailtemplate_id AND a.id <> NEW.id), 0) > 10485760 THEN
    RAISE EXCEPTION 'Die Anhänge der Vorlage sind zu groß: zusammen höchstens 10 MB werden gespeichert („%“ ist zu viel).',
                    coalesce(NEW.name, '') USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_emailattachments_bounds BEFORE INSERT OR UPDATE OF file, emailtemplate_id, name ON emailattachments
  FOR EACH ROW EXECUTE FUNCTION f_trg_emailattachments_bounds();

CREATE VIEW vw_emailtemplates_detail WITH (security_invoker = true) AS
SELECT t.id, t.senderadresse, t.subject, t.body, t.bodyashtml, t.link_data, t.bodyasrtf, t.bodyasxml,
       t.create_user, t.created_on_at, t.mod_user, t.modified_on_at, t.personen_create_id, t.personen_mod_id,
       t.visible_only_to_person_id
  FROM emailtemplates t;

CREATE VIEW vw_emailattachments_list WITH (security_invoker = true) AS
SELECT a.id, a.emailtemplate_id, a.name, a.size_in_bytes, a.inline,
       a.create_user, a.created_on_at, a.mod_user, a.modified_on_at, a.personen_create_id, a.personen_mod_id,
       a.visible_only_to_person_id
  FROM emailattachments a
 ORDER BY a.id;

-- Sets of salutation replacements that the template window offers for its recipients; a set may
-- be private to one person. Maintained by administrators, read by the users.
CREATE TABLE briefanreden_convert_set (
  id serial PRIMARY KEY,
  name text NOT NULL
) INHERITS (coretable);

CREATE TABLE briefanreden_convert_line (
  id serial PRIMARY KEY,
  briefanreden_convert_set_id integer NOT NULL REFERENCES briefanreden_convert_set ON DELETE CASCADE
    DEFERRABLE INITIALLY DEFERRED,
  old_briefanrede text,
  new_briefanrede text
);

CREATE INDEX briefanreden_convert_line_set_idx ON briefanreden_convert_line (briefanreden_convert_set_id);

-- A mailing. Its id is drawn before the row is written, since its delivery records (contacts)
-- name it in the same transaction. The customer reference is re-pointed by the company merge
-- after the merged company is deleted, so it is checked only at commit. sentonat is when it was
-- last sent, with its time of day.
CREATE TABLE emailsendings (
  id serial PRIMARY KEY,
  emailtemplate_id integer NOT NULL REFERENCES emailtemplates DEFERRABLE INITIALLY DEFERRED,
  tracked boolean NOT NULL DEFAULT false,
  customers_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  sentonat timestamp
) INHERITS (coretable);

ALTER TABLE contacts
  ADD FOREIGN KEY (emailsendings_id) REFERENCES emailsendings
    ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED;

-- Row 1 is the root of the project tree; top-level projects have parent 1.
CREATE TABLE projects (
  id serial PRIMARY KEY,
  name text,
  parent_id integer REFERENCES projects ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  status text NOT NULL DEFAULT 'läuft' CHECK (status IN ('läuft', 'abgeschlossen', 'ruht')),
  -- Time is booked for a customer: only the root stands without one.
  CONSTRAINT projects_customer_check CHECK (id = 1 OR companies_id IS NOT NULL)
) INHERITS (coretable);

CREATE TABLE workunits (
  id serial PRIMARY KEY,
  start_ts timestamp,
  end_ts timestamp,
  num_minutes integer NOT NULL DEFAULT 0,
  projects_id integer NOT NULL REFERENCES projects ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  description text,
  rvusers_id integer DEFAULT f_rvusers_get_current_id()
    REFERENCES rvusers ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
  personen_create_name text,
  CONSTRAINT workunits_minutes_check CHECK (num_minutes >= 0),
  CONSTRAINT workunits_span_check CHECK (end_ts >= start_ts)
) INHERITS (coretable);

CREATE INDEX emailsendings_customers_id_idx ON emailsendings (customers_id);
CREATE INDEX projects_companies_id_idx ON projects (companies_id);
CREATE INDEX workunits_projects_id_idx ON workunits (projects_id);

-- A work unit keeps its creator's name, since it has no view that could look it up, as every
-- login may see it (the mask for a creator anonymised for the caller: it is stored for all). Runs
-- after the stamp trigger (triggers fire in name order), which has set the creator's person. The
-- user the time is booked for is the creator too, whatever a statement writes: nobody books time
-- in another's name. Like the other stamps, only a restoring transaction writes a name it is given.
CREATE FUNCTION f_trg_workunits_creator() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF TG_OP = 'UPDATE' AND NEW.personen_create_name IS DISTINCT FROM OLD.personen_create_name
     AND public.f_stamp_restoring() THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' THEN
    NEW.personen_create_name := coalesce(
      (SELECT nullif(trim(coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '')), '')
         FROM public.vw_personen_masked p WHERE p.id = NEW.personen_create_id),
      NEW.create_user);
    NEW.rvusers_id := public.f_rvusers_get_current_id();
  ELSE
    NEW.personen_create_name := OLD.personen_create_name;
    -- Cleared only when that user is removed.
    NEW.rvusers_id := CASE WHEN EXISTS (SELECT 1 FROM public.rvusers u WHERE u.id = OLD.rvusers_id)
                           THEN OLD.rvusers_id END;
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_workunits_creator BEFORE INSERT OR UPDATE ON workunits
  FOR EACH ROW EXECUTE FUNCTION f_trg_workunits_creator();

-- The project tree stays one tree below its root: no project below itself or one of its own
-- sub-projects (whose time would drop out of every list), and the root is neither deleted, which
-- would take every project and its time along, nor moved.
CREATE CONSTRAINT TRIGGER trg_tree_acyclic AFTER INSERT OR UPDATE OF parent_id ON projects
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_trg_tree_acyclic();

CREATE FUNCTION f_trg_projects_root() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF TG_OP = 'DELETE' OR NEW.id <> 1 OR NEW.parent_id IS NOT NULL THEN
    RAISE EXCEPTION 'Die oberste Ebene der Projekte kann weder gelöscht noch verschoben werden.'
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_projects_root BEFORE UPDATE OR DELETE ON projects
  FOR EACH ROW WHEN (OLD.id = 1) EXECUTE FUNCTION f_trg_projects_root();

INSERT INTO companyunit_types (name) VALUES ('Hauptstandort'), ('Standort'), ('Abteilung');
INSERT INTO sprachen (name) VALUES ('deutsch'), ('englisch'), ('französisch'), ('italienisch'), ('spanisch');
INSERT INTO anreden (anrede_adresse, anrede_brief) VALUES
  ('Herrn', 'Sehr geehrter Herr <Nachname>'),
  ('Frau', 'Sehr geehrte Frau <Nachname>'),
  (NULL, 'Sehr geehrte Damen und Herren');
INSERT INTO eventtypes (name) VALUES ('Pressekonferenz'), ('Messe'), ('Veranstaltung');
INSERT INTO projects (id, name, parent_id) VALUES (1, 'Projekte', NULL);
SELECT setval(pg_get_serial_sequence('projects', 'id'), 1000);
