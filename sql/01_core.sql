-- Core tables and functions: the system row, the server log and defaults(table).

CREATE TABLE system (
  id integer PRIMARY KEY,
  structure_version integer NOT NULL,
  fp text,
  path_to_send_script text
);

CREATE TABLE rv_log (
  id serial PRIMARY KEY,
  logged_at timestamp NOT NULL DEFAULT localtimestamp,
  usename text NOT NULL DEFAULT session_user,
  backend_pid integer NOT NULL DEFAULT pg_backend_pid(),
  message text
);

-- What each login wrote into the log in its current 24 hours, which begin with its first entry
-- after the last ones ended (f_log).
CREATE TABLE rv_log_written (
  usename text PRIMARY KEY,
  since timestamptz NOT NULL,
  entries integer NOT NULL,
  bytes bigint NOT NULL
);

-- A line of text from a client into the server's log table; an empty text is stored as NULL.
-- The only way into the log: it names the login and the process itself, so no line can be
-- written in someone else's name. Every login may call it, so what one login writes is bounded,
-- or a few calls with texts of many MB would fill the server's disk: an entry holds at most
-- 10 000 characters, and one login writes at most 1 000 entries and 1 MB of text in 24 hours,
-- all its sessions together; the program's own lines (cPGDatabase::Log) are short. A refused
-- entry is not stored and not counted. The login's row of rv_log_written stays locked
-- until the caller's transaction ends, so that its sessions count in turn; nobody else waits.
CREATE FUNCTION f_log(p_message text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_message text := nullif(p_message, '');
  v_now timestamptz := statement_timestamp();
  v_written public.rv_log_written%ROWTYPE;
BEGIN
  IF length(v_message) > 10000 THEN
    RAISE EXCEPTION 'Ein Eintrag des Protokolls hat höchstens 10 000 Zeichen, dieser hat %.', length(v_message)
      USING ERRCODE = 'string_data_right_truncation';
  END IF;
  INSERT INTO public.rv_log_written AS w (usename, since, entries, bytes)
  VALUES (session_user, v_now, 1, coalesce(octet_length(v_message), 0))
  ON CONFLICT (usename) DO UPDATE
    SET since = CASE WHEN w.since > v_now - interval '24 hours' THEN w.since ELSE v_now END,
        entries = CASE WHEN w.since > v_now - interval '24 hours' THEN w.entries + 1 ELSE 1 END,
        bytes = CASE WHEN w.since > v_now - interval '24 hours' THEN w.bytes + excluded.bytes ELSE excluded.bytes END
  RETURNING * INTO v_written;
  IF v_written.entries > 1000 OR v_written.bytes > 1000000 THEN
    RAISE EXCEPTION 'Das Protokoll nimmt von »%« bis % keinen Eintrag mehr an: ein Zugang schreibt dort höchstens '
                    '1 000 Einträge und 1 MB Text in 24 Stunden.',
      session_user, to_char(v_written.since + interval '24 hours', 'DD.MM.YYYY HH24:MI')
      USING ERRCODE = 'configuration_limit_exceeded';
  END IF;
  INSERT INTO public.rv_log (usename, backend_pid, message) VALUES (session_user, pg_backend_pid(), v_message);
  RETURN true;
END
$$;

-- The check of a record's own change or delete in a unit of work: a statement that touched no row
-- (another client deleted the record, or a row rule hides it from the caller) must not pass for
-- saved, so it stops the transaction with a message that names the record.
CREATE FUNCTION f_unitofwork_require_row(p_rows bigint, p_action text, p_record text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF coalesce(p_rows, 0) = 0 THEN
    RAISE EXCEPTION '% wurde nicht %: den Datensatz gibt es nicht mehr, oder er ist Ihnen nicht zugänglich.',
      coalesce('»' || nullif(p_record, '') || '«', 'Der Datensatz'),
      CASE p_action WHEN 'delete' THEN 'gelöscht' ELSE 'gespeichert' END
      USING ERRCODE = 'no_data_found';
  END IF;
END
$$;

-- One row per live column of a table, with its default expression evaluated now. The id row
-- therefore yields a fresh id at every call.
CREATE FUNCTION defaults(p_table text) RETURNS TABLE (attname text, default_val text)
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v_rel regclass := to_regclass(lower(p_table));
  v_col record;
  v_val text;
BEGIN
  IF v_rel IS NULL THEN
    RAISE EXCEPTION 'Die Tabelle "%" gibt es nicht.', p_table;
  END IF;
  FOR v_col IN
    SELECT a.attname AS name, pg_get_expr(d.adbin, d.adrelid) AS expr
      FROM pg_attribute a
      LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
     WHERE a.attrelid = v_rel AND a.attnum > 0 AND NOT a.attisdropped
     ORDER BY a.attnum
  LOOP
    v_val := NULL;
    IF v_col.expr IS NOT NULL THEN
      EXECUTE 'SELECT (' || v_col.expr || ')::text' INTO v_val;
    END IF;
    attname := v_col.name;
    default_val := v_val;
    RETURN NEXT;
  END LOOP;
END
$$;

INSERT INTO system (id, structure_version) VALUES (1, 1);

-- The create and modify columns of every record table. A parent without rows: record tables
-- inherit it, so that x.*::coretable casts work and functions of a coretable argument accept
-- every record row.
CREATE TABLE coretable (
  create_user text,
  created_on_at timestamp,
  mod_user text,
  modified_on_at timestamp,
  personen_create_id integer,
  personen_mod_id integer,
  visible_only_to_person_id integer
);

-- The organisations that use this installation; row 1 is the own one. Each fetches its own
-- unsubscriptions from the tracking service: the time of the newest one it took in so far is its
-- own (53_unsubscriber.sql).
CREATE TABLE rv_customers (
  id serial PRIMARY KEY,
  name text NOT NULL,
  unsubscribeurl text,
  lastcheckedforunsubscribers timestamp NOT NULL DEFAULT '2000-01-01 00:00:00'
);
INSERT INTO rv_customers (id, name) VALUES (1, 'Eigene Organisation');
DO $$ BEGIN PERFORM setval('rv_customers_id_seq', 1000); END $$;

-- One row per user; the role named in "name" is the user's login. The keys to personen and
-- jobs are added with those tables.
CREATE TABLE rvusers (
  id serial PRIMARY KEY,
  name text NOT NULL UNIQUE,
  jobs_id integer,
  personen_id integer,
  active boolean NOT NULL DEFAULT true,
  smtpusername text,
  smtppassword text,
  maycreatecorerecords boolean NOT NULL DEFAULT false,
  mayupdatecorerecords boolean NOT NULL DEFAULT false,
  mayupdatecorerecordsownonly boolean NOT NULL DEFAULT false,
  maydeletecorerecords boolean NOT NULL DEFAULT false,
  maydeletecorerecordsownonly boolean NOT NULL DEFAULT false,
  maycreateverteiler boolean NOT NULL DEFAULT false,
  mayupdateverteiler boolean NOT NULL DEFAULT false,
  mayupdateverteilerownonly boolean NOT NULL DEFAULT false,
  maydeleteverteiler boolean NOT NULL DEFAULT false,
  maydeleteverteilerownonly boolean NOT NULL DEFAULT false,
  rv_customers_id integer NOT NULL DEFAULT 1 REFERENCES rv_customers (id) DEFERRABLE INITIALLY DEFERRED,
  CHECK (jobs_id IS NOT NULL OR personen_id IS NOT NULL)
);

CREATE FUNCTION f_rvusers_get_current_id() RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT id FROM rvusers WHERE name = session_user;
$$;

CREATE FUNCTION f_personen_get_current_rv_customers_id() RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT rv_customers_id FROM rvusers WHERE name = session_user),
                  (SELECT min(id) FROM rv_customers));
$$;

CREATE FUNCTION f_personen_get_current_rv_customers_name() RETURNS TABLE (name text)
LANGUAGE sql STABLE AS $$
  SELECT c.name FROM rv_customers c WHERE c.id = f_personen_get_current_rv_customers_id();
$$;

-- True when the caller has the administrator right.
CREATE FUNCTION f_is_admin() RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT pg_has_role(session_user, 'relavo_admin', 'member');
$$;

-- The transactions in which a server function puts back rows as they were, with their creators
-- and times: only such a function (with the owner's rights) writes here, so no statement of a
-- user can claim it.
CREATE TABLE stamp_restoring (
  txid bigint PRIMARY KEY
);

CREATE FUNCTION f_stamp_restoring() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM public.stamp_restoring r WHERE r.txid = txid_current_if_assigned());
$$;

-- Work that must not run twice at once waits for its turn: an import, a change of one of the trees
-- (named after its table). A turn is its row, written by the transaction that holds it until that
-- transaction ends. No login may read, write or lock this table (50_grants.sql), and only the
-- server's own functions for that work take a turn, so a login that may not do the work holds up
-- nobody. The row is written rather than only locked: a transaction whose snapshot is older than
-- the last holder's commit (REPEATABLE READ) then fails to serialise instead of going on without
-- seeing what that holder did.
CREATE TABLE turns (
  name text PRIMARY KEY,
  holder xid8
);
INSERT INTO turns (name) VALUES ('import'), ('ressorts'), ('companytypes'), ('projects'), ('verteiler'),
  ('companyunits');

-- Takes the turn p_name for the rest of the transaction: waits for its holder (the lock time-out
-- ends a long wait), or with p_wait false answers false at once when another transaction holds
-- it. Held already, it answers true without writing again. For the server's functions only: no
-- login may execute it.
CREATE FUNCTION f_turn_take(p_name text, p_wait boolean DEFAULT true) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM public.turns t WHERE t.name = p_name AND t.holder = pg_current_xact_id()) THEN
    RETURN true;
  END IF;
  IF NOT p_wait THEN
    PERFORM 1 FROM public.turns t WHERE t.name = p_name FOR UPDATE SKIP LOCKED;
    IF NOT FOUND THEN
      RETURN false;
    END IF;
  END IF;
  UPDATE public.turns t SET holder = pg_current_xact_id() WHERE t.name = p_name;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Es gibt keine Reihenfolge „%“.', p_name;
  END IF;
  RETURN true;
END
$$;
REVOKE ALL ON FUNCTION f_turn_take(text, boolean) FROM PUBLIC;

-- The create and modify columns of every record row are the database's: whatever a statement
-- writes into them, an insert stamps the creator and an update keeps the creator and stamps the
-- modifier; only an update of a restoring transaction (above) writes the stamps it was given.
-- Its search path is fixed, with the session's temporary tables last, so that no table a user
-- makes can stand in for the user table and credit someone else.
CREATE FUNCTION f_trg_coretable_stamp() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  -- Asked only of an update that writes other create values than the row has.
  IF TG_OP = 'UPDATE' AND (NEW.create_user, NEW.created_on_at, NEW.personen_create_id)
                          IS DISTINCT FROM (OLD.create_user, OLD.created_on_at, OLD.personen_create_id)
     AND public.f_stamp_restoring() THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' THEN
    NEW.create_user := session_user;
    NEW.created_on_at := localtimestamp;
    NEW.personen_create_id := public.f_personen_get_current_user_id();
    NEW.mod_user := NULL;
    NEW.modified_on_at := NULL;
    NEW.personen_mod_id := NULL;
  ELSE
    NEW.create_user := OLD.create_user;
    NEW.created_on_at := OLD.created_on_at;
    NEW.personen_create_id := OLD.personen_create_id;
    NEW.mod_user := session_user;
    NEW.modified_on_at := localtimestamp;
    NEW.personen_mod_id := public.f_personen_get_current_user_id();
  END IF;
  RETURN NEW;
END
$$;
