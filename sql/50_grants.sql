-- Privileges. relavo_admin made every object (schema.sql sets the role), so it owns them and its
-- members (the administrators) can change the schema; relavo_users gets what every user needs.
-- No client logs in as a superuser. Runs after every file that makes tables, views or functions.

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO relavo_users;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO relavo_users;

-- Views are read only: a view runs with its owner's rights, so a write through it would pass by
-- the row rules and grants of its tables. Link tables (their columns, besides id and the create
-- and modify data, are all keys to other tables) are written by adding and removing rows only: a
-- change of a link row would move an entry without the rights that adding and removing it take.
-- Both rules hold for every view and link table of the schema, whoever adds it.
DO $$
DECLARE
  v_rel regclass;
BEGIN
  FOR v_rel IN
    SELECT c.oid::regclass
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind IN ('v', 'm')
  LOOP
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %s FROM relavo_users, PUBLIC', v_rel);
  END LOOP;
  FOR v_rel IN
    SELECT c.oid::regclass
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p')
       AND (SELECT count(*) FROM pg_catalog.pg_constraint k
             WHERE k.conrelid = c.oid AND k.contype = 'f' AND cardinality(k.conkey) = 1) >= 2
       AND NOT EXISTS (
         SELECT 1 FROM pg_catalog.pg_attribute a
          WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'id'
            AND a.attname NOT IN (SELECT b.attname FROM pg_catalog.pg_attribute b
                                   WHERE b.attrelid = 'public.coretable'::regclass AND b.attnum > 0)
            AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k
                             WHERE k.conrelid = c.oid AND k.contype = 'f' AND k.conkey = ARRAY[a.attnum]))
  LOOP
    EXECUTE format('REVOKE UPDATE ON %s FROM relavo_users, PUBLIC', v_rel);
  END LOOP;
END
$$;

-- Installation-wide data and the user table are written only by administrators (schema updates,
-- user management); users read them, except the columns that hold secrets (handed out by the
-- functions of 42_secrets.sql). The personal data of persons, their private addresses and how to
-- reach them at work, and the salutations contacts with them used, users select only through the
-- views that mask it for persons anonymised for them (vw_personen_masked, vw_hausadressen_detail,
-- vw_jobs_masked, vw_contacts_masked and the record and list views), never from the tables, so
-- that no select, COPY or function of the caller's reaches it; writing stays with the row rules
-- and the anonymisation's triggers. Columns are granted one by one, so a column added later to these
-- tables stays unreadable until it is granted.
REVOKE INSERT, UPDATE, DELETE ON system, rv_customers, rvusers FROM relavo_users;
DO $$
DECLARE
  v_table text;
  v_columns text;
BEGIN
  FOR v_table, v_columns IN
    SELECT c.relname, string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)
      FROM pg_catalog.pg_class c
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
      JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
     WHERE n.nspname = 'public' AND c.relname IN ('system', 'rvusers', 'personen', 'hausadressen', 'jobs', 'contacts')
       AND (c.relname, a.attname) NOT IN (('system', 'fp'), ('rvusers', 'smtppassword'))
       AND a.attname <> ALL (f_anonymised_columns(c.relname))
     GROUP BY c.relname
  LOOP
    EXECUTE format('REVOKE SELECT ON public.%I FROM relavo_users', v_table);
    EXECUTE format('GRANT SELECT (%s) ON public.%I TO relavo_users', v_columns, v_table);
  END LOOP;
END
$$;

-- The salutation replacements are only read by the program; administrators maintain them.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON briefanreden_convert_set, briefanreden_convert_line FROM relavo_users;

-- The log is written only through f_log, which names login and process itself and counts what
-- each login wrote, and read only by administrators.
REVOKE ALL ON rv_log, rv_log_written FROM relavo_users;

-- Written and read only by the server functions that put removed list entries back.
REVOKE ALL ON stamp_restoring, verteiler_removed_entries FROM relavo_users;
-- Written only by the bounds of a template's files.
REVOKE ALL ON emailattachments_turns FROM relavo_users;
-- The turns and the marker of rows checked as a set are the server functions' alone: a login that
-- could lock or write them would hold up every import or change of a tree, or pass by the rights
-- checks.
REVOKE ALL ON turns, rights_checked_inserts FROM relavo_users;

-- Functions that run with their owner's rights are for users only. (The one the setup role owns,
-- f_rvusers_limit_login, keeps its own grant.)
DO $$
DECLARE
  v_fn regprocedure;
BEGIN
  FOR v_fn IN
    SELECT p.oid::regprocedure
      FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname = 'public' AND p.prosecdef AND p.proowner = 'relavo_admin'::regrole
  LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', v_fn);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO relavo_users, relavo_admin', v_fn);
  END LOOP;
END
$$;

-- Countries, regions and cities are reference data: users read them, administrators keep them.
REVOKE INSERT, UPDATE, DELETE ON countries, regionen, cities FROM relavo_users;
-- So are the lookup lists the windows choose from (types of contacts, events, clippings and units,
-- the answers to an invitation, job states, languages, salutations): a renamed entry would change
-- what every stored record says ("Zusage" read as "Absage").
REVOKE INSERT, UPDATE, DELETE ON adressenprefmodes, jobstatus, contacttypes, companyunit_types, eventtypes,
  eventacceptancestates, clippingarten, clippingtendenzen, medienoberkategorien, sprachen, anreden FROM relavo_users;

-- Preferences: SMTP servers, signatures. A server's password is read only through
-- f_smtpmailservers_password; users may write it (insert, update) but not select it.
REVOKE SELECT ON smtpmailservers FROM relavo_users;
GRANT SELECT (id, address, username, port, usessl, create_user, created_on_at, mod_user, modified_on_at,
              personen_create_id, personen_mod_id, visible_only_to_person_id)
  ON smtpmailservers TO relavo_users;
-- A signature goes into its owner's mails: a login sees and writes only its own person's rows.
ALTER TABLE signatures ENABLE ROW LEVEL SECURITY;
CREATE POLICY signatures_own ON signatures
  USING (personen_id = f_personen_get_current_user_id())
  WITH CHECK (personen_id = f_personen_get_current_user_id());

-- The clients and sessions of the one-login rule are written only through their functions.
REVOKE ALL ON rv_clients, rv_sessions FROM relavo_users;
-- A send's claims on delivery records are made and ended only through their functions, which
-- bind each to the caller's session; users may read them, but not their runs: a run is named only
-- by the send that made it, so no other client of a shared login takes it over or ends it.
REVOKE ALL ON contacts_sendclaims FROM relavo_users;
GRANT SELECT (contacts_id, usename, pid, backend_start, claimed_at, sent_at) ON contacts_sendclaims TO relavo_users;

-- Persons: the first names behind the salutation guess are reference data, kept by administrators.
REVOKE INSERT, UPDATE, DELETE ON vornamen_anreden FROM relavo_users;

-- What the program only adds and removes, never changes: the files attached to a mail template
-- and stored documents. A replaced file is a new row, so no row takes another's content in its
-- place.
REVOKE UPDATE ON emailattachments, documents FROM relavo_users;

-- Users and rights. Users change no users row (rights and logins go through the administrators'
-- functions of 26_users.sql), and write no record through the parent table coretable, which would
-- pass by the rights of its child tables. The record tables that the rights checks know get their
-- row-level security (27_rights.sql).
REVOKE INSERT, UPDATE, DELETE ON coretable FROM relavo_users;
DO $$
DECLARE
  v_table text;
BEGIN
  FOR v_table IN
    SELECT c.relname
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind = 'r'
       AND coalesce(f_rights_class('create', c.relname), f_rights_class('update', c.relname),
                    f_rights_class('delete', c.relname)) IS NOT NULL
  LOOP
    PERFORM f_rights_protect(v_table);
  END LOOP;
END
$$;

-- The department and company-type trees are read through their views, never written.
REVOKE INSERT, UPDATE, DELETE ON vw_ressorts, vw_companytypes_tree FROM relavo_users;
-- The contact and mailing views only read: records are written to their tables.
REVOKE INSERT, UPDATE, DELETE ON vw_contacts_detail, vw_contacts_list, vw_contacts_list_company,
  vw_emailsendings_detail FROM relavo_users;
-- The clipping views only read: clippings and their media are written to their tables.
REVOKE INSERT, UPDATE, DELETE ON vw_clippings_detail, vw_clippings_companies FROM relavo_users;

-- Every login keeps its own signatures and open tree entries, but changes and removes them only
-- through f_signatures_set and f_tree_collapse: a login that may change or delete rows of a table
-- may lock it, and these are every user's.
REVOKE UPDATE, DELETE ON signatures, verteiler_expanded, ressorts_expanded, companytypes_expanded FROM relavo_users;
-- Whatever else the users could change or delete (the links to departments) only the writers may.
DO $$
DECLARE
  v_rel regclass;
BEGIN
  FOR v_rel IN
    SELECT c.oid::regclass
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p')
       AND (has_table_privilege('relavo_users', c.oid, 'UPDATE') OR has_table_privilege('relavo_users', c.oid, 'DELETE'))
  LOOP
    PERFORM f_rights_writers_only(v_rel);
  END LOOP;
END
$$;
