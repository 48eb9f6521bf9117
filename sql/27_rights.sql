-- The rights of the users rows hold on the server as well as in the client: row-level security on
-- every record table that the client's rights checks know, with the same tables, classes and
-- rules, so that what the client refuses cannot be done with psql either. Administrators own the
-- tables and are not bound by these policies. Applied to the tables in 50_grants.sql, after every
-- table exists; a table added later is protected with f_rights_protect.

-- How each check sorts a table: 'core' (core records), 'list' (distribution lists and their
-- entries) or NULL (not checked). The three checks know different tables. Besides the client's
-- tables, deleting knows events, mail templates and mailings, and the unsubscribers (which the
-- program writes without a record of its own) are core records for every command.
CREATE FUNCTION f_rights_class(p_action text, p_table text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE
    WHEN t = 'verteiler' THEN 'list'
    WHEN p_action = 'create' AND t IN ('jobs_verteiler', 'personen_verteiler', 'companyunits_verteiler') THEN 'list'
    WHEN t = 'unsubscriber' THEN 'core'
    WHEN p_action = 'create' AND t IN ('companyunits', 'companies', 'personen', 'jobs', 'events', 'events_personen',
                                        'events_jobs', 'contacts', 'hausadressen', 'postfachadressen', 'ressorts',
                                        'emailtemplates', 'emailsendings', 'companytypes', 'documents',
                                        'emailattachments', 'clippings', 'smtpmailservers', 'clippings_companies',
                                        'projects', 'workunits') THEN 'core'
    WHEN p_action = 'update' AND t IN ('companyunits', 'companies', 'personen', 'jobs', 'events', 'contacts',
                                        'hausadressen', 'postfachadressen', 'ressorts', 'emailtemplates',
                                        'emailsendings', 'companytypes', 'clippings', 'smtpmailservers',
                                        'clippings_companies', 'projects', 'workunits') THEN 'core'
    WHEN p_action = 'delete' AND t IN ('companyunits', 'companies', 'personen', 'jobs', 'events', 'contacts',
                                        'hausadressen', 'postfachadressen', 'ressorts', 'emailtemplates',
                                        'emailsendings', 'companytypes', 'emailattachments', 'clippings',
                                        'smtpmailservers', 'clippings_companies', 'projects', 'workunits',
                                        'jobs_verteiler', 'personen_verteiler', 'companyunits_verteiler') THEN 'core'
  END
  FROM (SELECT lower(p_table) AS t) x;
$$;

-- The rows that belong to a record of another table: a template's attachments, an event's
-- participants, a mailing's delivery records, a clipping's media, a project's work units and
-- sub-projects, a company's units and a person's jobs. Such a row is written, changed, moved or
-- deleted only by whoever may change the record it belongs to (p_key names it), before and after
-- a change; the fixed rows in p_free (the root of the projects) belong to nobody.
CREATE FUNCTION f_rights_dependents()
RETURNS TABLE (child text, key text, parent text, free integer[])
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  VALUES ('emailattachments', 'emailtemplate_id', 'emailtemplates', '{}'::integer[]),
         ('events_personen', 'events_id', 'events', '{}'),
         ('events_jobs', 'events_id', 'events', '{}'),
         ('contacts', 'emailsendings_id', 'emailsendings', '{}'),
         ('clippings_companies', 'clippings_id', 'clippings', '{}'),
         ('workunits', 'projects_id', 'projects', '{}'),
         ('projects', 'parent_id', 'projects', '{1}'),
         ('companyunits', 'companies_id', 'companies', '{}'),
         ('jobs', 'personen_id', 'personen', '{}');
$$;

-- What the logged-in user may do with records of a class: 'all', 'own' (only the records it
-- created) or 'none'. A login without an active users row may do nothing. Changing: the
-- own-records flag alone allows the own records and narrows a general right to them. Deleting:
-- the general right is needed, and the own-records flag narrows it.
CREATE FUNCTION f_rvusers_may(p_action text, p_class text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_right boolean;
  v_own boolean;
BEGIN
  SELECT CASE p_action || '/' || p_class
           WHEN 'create/core' THEN u.maycreatecorerecords
           WHEN 'create/list' THEN u.maycreateverteiler
           WHEN 'update/core' THEN u.mayupdatecorerecords
           WHEN 'update/list' THEN u.mayupdateverteiler
           WHEN 'delete/core' THEN u.maydeletecorerecords
           WHEN 'delete/list' THEN u.maydeleteverteiler
         END,
         CASE p_action || '/' || p_class
           WHEN 'update/core' THEN u.mayupdatecorerecordsownonly
           WHEN 'update/list' THEN u.mayupdateverteilerownonly
           WHEN 'delete/core' THEN u.maydeletecorerecordsownonly
           WHEN 'delete/list' THEN u.maydeleteverteilerownonly
         END
    INTO v_right, v_own
    FROM public.rvusers u
   WHERE u.name = session_user AND u.active;
  IF NOT FOUND OR p_class IS NULL THEN
    RETURN CASE WHEN FOUND THEN 'all' ELSE 'none' END;
  END IF;
  v_right := coalesce(v_right, false);
  v_own := coalesce(v_own, false);
  IF p_action = 'update' THEN
    RETURN CASE WHEN v_own THEN 'own' WHEN v_right THEN 'all' ELSE 'none' END;
  ELSIF p_action = 'delete' THEN
    RETURN CASE WHEN NOT v_right THEN 'none' WHEN v_own THEN 'own' ELSE 'all' END;
  END IF;
  RETURN CASE WHEN v_right THEN 'all' ELSE 'none' END;
END
$$;

-- The group of this database's logins that have a right to write records (00_settings.sql). Only
-- it may change and delete rows of the record tables (f_rights_writers_only); what each of its
-- members may do is then the rule of its rights. A login without any right so cannot lock such a
-- table beyond reading it (LOCK TABLE), nor any of its rows (SELECT ... FOR UPDATE and its kin),
-- and holds up nobody.
CREATE FUNCTION f_rights_writers() RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT 'relavo_writers_' || d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database();
$$;

-- Whether the caller may write records at all: an administrator, or one of the writers.
CREATE FUNCTION f_rights_writes() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT pg_has_role(session_user, 'relavo_admin', 'MEMBER')
      OR pg_has_role(session_user, public.f_rights_writers(), 'MEMBER');
$$;

-- A users row's rights hold as its login's membership of the writers: an active user with any
-- right to create, change or delete records is a member, every other login is none.
CREATE FUNCTION f_trg_rvusers_writer() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.name IS DISTINCT FROM NEW.name) THEN
    PERFORM public.f_rvusers_role_set_writer(OLD.name, false);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    PERFORM public.f_rvusers_role_set_writer(NEW.name, NEW.active AND (
      NEW.maycreatecorerecords OR NEW.mayupdatecorerecords OR NEW.mayupdatecorerecordsownonly
      OR NEW.maydeletecorerecords OR NEW.maycreateverteiler OR NEW.mayupdateverteiler
      OR NEW.mayupdateverteilerownonly OR NEW.maydeleteverteiler));
  END IF;
  RETURN NULL;
END
$$;

CREATE TRIGGER trg_rvusers_writer AFTER INSERT OR UPDATE OR DELETE ON rvusers
  FOR EACH ROW EXECUTE FUNCTION f_trg_rvusers_writer();

-- Takes the right to change and delete rows of p_rel from every login but the writers: whatever
-- of UPDATE and DELETE the users had, the writers get instead.
CREATE FUNCTION f_rights_writers_only(p_rel regclass) RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_privilege text;
BEGIN
  FOREACH v_privilege IN ARRAY ARRAY['UPDATE', 'DELETE'] LOOP
    IF has_table_privilege('relavo_users', p_rel, v_privilege) THEN
      EXECUTE format('GRANT %s ON %s TO %I', v_privilege, p_rel, public.f_rights_writers());
    END IF;
  END LOOP;
  EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE ON %s FROM relavo_users, PUBLIC', p_rel);
END
$$;

-- Whether the logged-in user may do p_action with a row of p_table that the person p_created_by
-- created; administrators may do everything.
CREATE FUNCTION f_rights_allow(p_action text, p_table text, p_created_by integer) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_may text;
BEGIN
  IF pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN true;
  END IF;
  v_may := public.f_rvusers_may(p_action, public.f_rights_class(p_action, p_table));
  RETURN v_may = 'all' OR (v_may = 'own' AND p_created_by IS NOT DISTINCT FROM public.f_personen_get_current_user_id());
END
$$;

-- Whether the logged-in user may change the record p_id of p_table, for a row that belongs to it:
-- true or false, NULL when there is no such record. A record the caller made in this very
-- transaction is the caller's to fill, whatever its right to change records (the stamp trigger
-- dates a new row to the start of its transaction), so that a new person comes with its jobs.
-- A login that may change every record of the class needs no look at the record: it runs for
-- every row an import writes, and the foreign keys hold that the record is there.
CREATE FUNCTION f_rights_may_change(p_table regclass, p_id integer) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_may text;
  v_creator integer;
  v_made timestamp;
  v_rows integer;
BEGIN
  IF pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN true;
  END IF;
  v_may := public.f_rvusers_may('update', public.f_rights_class('update', (SELECT c.relname FROM pg_catalog.pg_class c
                                                                             WHERE c.oid = p_table)));
  IF v_may = 'all' THEN
    RETURN true;
  END IF;
  EXECUTE format('SELECT r.personen_create_id, r.created_on_at FROM %s r WHERE r.id = $1', p_table)
    INTO v_creator, v_made USING p_id;
  GET DIAGNOSTICS v_rows = ROW_COUNT;
  IF v_rows = 0 THEN
    RETURN NULL;
  END IF;
  RETURN v_creator = public.f_personen_get_current_user_id() AND (v_may = 'own' OR v_made = localtimestamp);
END
$$;

-- The refusal of a change to a record of p_table, also of one made through a row that belongs
-- to it.
CREATE FUNCTION f_rights_refuse(p_action text, p_table text) RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RAISE EXCEPTION 'Für das % von %-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an '
                  'einen Administrator.', CASE p_action WHEN 'delete' THEN 'Löschen' ELSE 'Ändern' END, p_table
    USING ERRCODE = 'insufficient_privilege';
END
$$;

-- The rule of f_rights_dependents for a row written or changed: the record it belongs to after
-- the change, and the one it belonged to before, must be the caller's to change. Checked at
-- commit, since a unit of work may write a row before the record it belongs to (a new person's
-- job before the person); by then that record must be there. Arguments: the key column, the
-- record's table and the fixed rows that belong to nobody.
CREATE FUNCTION f_trg_rights_belongs() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_parent regclass := ('public.' || TG_ARGV[1])::regclass;
  v_free integer[] := TG_ARGV[2]::integer[];
  v_new integer := (to_jsonb(NEW) ->> TG_ARGV[0])::integer;
  v_old integer := CASE WHEN TG_OP = 'UPDATE' THEN (to_jsonb(OLD) ->> TG_ARGV[0])::integer END;
BEGIN
  IF v_new IS NOT NULL AND v_new <> ALL (v_free)
     AND NOT coalesce(public.f_rights_may_change(v_parent, v_new), false) THEN
    PERFORM public.f_rights_refuse('update', TG_ARGV[1]);
  END IF;
  -- The record it belonged to may have gone in the same transaction.
  IF v_old IS DISTINCT FROM v_new AND v_old IS NOT NULL AND v_old <> ALL (v_free)
     AND NOT coalesce(public.f_rights_may_change(v_parent, v_old), true) THEN
    PERFORM public.f_rights_refuse('update', TG_ARGV[1]);
  END IF;
  RETURN NULL;
END
$$;

-- Rows whose records the caller was checked for as one set, by the import (f_import_insert_jobs
-- and f_import_insert_units, 65_import.sql) and by a send's claims (the sent times of
-- f_emailsendings_claim, 66_mailing_contacts.sql), are not checked again one by one: while such a
-- function, running as the schema's owner, writes them, it keeps a marker of its transaction and
-- table here, and the trigger above is not even queued for them (its WHEN, f_rights_protect). No
-- login may read, write or lock this table (50_grants.sql), so every other statement, a login's own
-- or another function's, is checked as before.
CREATE TABLE rights_checked_inserts (xid xid8 NOT NULL, tbl text NOT NULL, PRIMARY KEY (xid, tbl));

-- Whether rows of p_table written now want the check above: always, unless the marker is there.
-- Asked only as the schema's owner (the WHEN asks current_user first).
CREATE FUNCTION f_rights_unchecked(p_table text) RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN NOT EXISTS (SELECT 1 FROM public.rights_checked_inserts c
                      WHERE c.xid = pg_catalog.pg_current_xact_id() AND c.tbl = p_table);
END
$$;

-- Deleting is checked in a trigger rather than by a filtering policy: a refused row stops the
-- statement with an error, where a policy would skip it silently and the program would take the
-- delete for done. The trigger also holds for the rows a foreign key's cascade deletes, which run
-- as the owner of the tables and pass by every policy. Once per statement, over the deleted rows.
-- A row that belongs to a record (f_rights_dependents) needs the right to change that record as
-- well, unless it goes along with a record it depends on (a cascade: that record is gone). Only a
-- key that names a record counts for that: an empty one (a delivery record names a person, a job
-- or a unit, and leaves the other two empty) names nothing that went.
CREATE FUNCTION f_trg_rights_delete() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_may text;
  v_me integer;
  v_dependent record;
  v_gone_along text;
  v_records integer[];
  v_record integer;
BEGIN
  -- A cascade fires it for every table it looks into, mostly without a row to delete.
  IF NOT EXISTS (SELECT 1 FROM gone) OR pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN NULL;
  END IF;
  v_may := public.f_rvusers_may('delete', public.f_rights_class('delete', TG_TABLE_NAME));
  v_me := CASE WHEN v_may = 'own' THEN public.f_personen_get_current_user_id() END;
  IF v_may <> 'all' AND EXISTS (SELECT 1 FROM gone WHERE v_me IS NULL OR gone.personen_create_id IS DISTINCT FROM v_me) THEN
    -- Named by its table, which for a cascade is the table of the rows that would go along.
    PERFORM public.f_rights_refuse('delete', TG_TABLE_NAME);
  END IF;
  FOR v_dependent IN SELECT d.key, d.parent, d.free FROM public.f_rights_dependents() d WHERE d.child = TG_TABLE_NAME LOOP
    SELECT string_agg(format('(g.%3$I IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %1$s r WHERE r.%2$I = g.%3$I))',
                             k.confrelid::regclass, fa.attname, ca.attname), ' OR ')
      INTO v_gone_along
      FROM pg_catalog.pg_constraint k
      JOIN pg_catalog.pg_attribute ca ON ca.attrelid = k.conrelid AND ca.attnum = k.conkey[1]
      JOIN pg_catalog.pg_attribute fa ON fa.attrelid = k.confrelid AND fa.attnum = k.confkey[1]
     WHERE k.conrelid = TG_RELID AND k.contype = 'f' AND k.confdeltype = 'c' AND cardinality(k.conkey) = 1;
    EXECUTE format('SELECT array_agg(DISTINCT g.%1$I) FROM gone g WHERE g.%1$I IS NOT NULL AND g.%1$I <> ALL ($1) '
                   'AND NOT (%2$s)', v_dependent.key, coalesce(v_gone_along, 'false'))
      INTO v_records USING v_dependent.free;
    FOREACH v_record IN ARRAY coalesce(v_records, '{}') LOOP
      IF NOT coalesce(public.f_rights_may_change(('public.' || v_dependent.parent)::regclass, v_record), true) THEN
        PERFORM public.f_rights_refuse('update', v_dependent.parent);
      END IF;
    END LOOP;
  END LOOP;
  RETURN NULL;
END
$$;

-- Turns row-level security on for a record table: its policies for creating and changing, the
-- delete trigger above and the checks of the rows that belong to a record; only the writers may
-- change and delete its rows. A refused insert or change fails with an error, as the policies
-- check the new row (a change keeps the row's creator, 01_core.sql). Each right is asked once per
-- statement (the sub-selects), not once per row. The policies of the rights narrow what the table
-- allows: a table with rules of its own for which rows a login may write (the unsubscribers: its
-- customer's) keeps them.
CREATE FUNCTION f_rights_protect(p_table text) RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_rel regclass := to_regclass('public.' || quote_ident(lower(p_table)));
  v_action text;
  v_class text;
  v_rule text;
  v_dependent record;
BEGIN
  IF v_rel IS NULL THEN
    RAISE EXCEPTION 'Die Tabelle "%" gibt es nicht.', p_table;
  END IF;
  EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', v_rel);
  PERFORM public.f_rights_writers_only(v_rel);
  EXECUTE format('DROP POLICY IF EXISTS rights_all ON %s', v_rel);
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_policy p WHERE p.polrelid = v_rel AND p.polpermissive) THEN
    EXECUTE format('CREATE POLICY rights_all ON %s USING (true) WITH CHECK (true)', v_rel);
  END IF;
  EXECUTE format('DROP TRIGGER IF EXISTS trg_rights_delete ON %s', v_rel);
  IF public.f_rights_class('delete', p_table) IS NOT NULL
     OR EXISTS (SELECT 1 FROM public.f_rights_dependents() d WHERE d.child = lower(p_table)) THEN
    EXECUTE format('CREATE TRIGGER trg_rights_delete AFTER DELETE ON %s REFERENCING OLD TABLE AS gone '
                   'FOR EACH STATEMENT EXECUTE FUNCTION public.f_trg_rights_delete()', v_rel);
  END IF;
  FOREACH v_action IN ARRAY ARRAY['create', 'update'] LOOP
    v_class := public.f_rights_class(v_action, p_table);
    EXECUTE format('DROP POLICY IF EXISTS rights_%s ON %s', v_action, v_rel);
    CONTINUE WHEN v_class IS NULL;
    IF v_action = 'create' THEN
      v_rule := format('(SELECT public.f_rvusers_may(%L, %L)) = ''all''', v_action, v_class);
    ELSE
      v_rule := format('(SELECT public.f_rvusers_may(%1$L, %2$L)) = ''all'' OR '
                       '((SELECT public.f_rvusers_may(%1$L, %2$L)) = ''own'' '
                       'AND personen_create_id = (SELECT public.f_personen_get_current_user_id()))',
                       v_action, v_class);
      -- A mailing's delivery records are the mailing's: whoever may change the mailing changes
      -- them, whoever made them, as its send stamps them (f_emailsendings_claim).
      IF lower(p_table) = 'contacts' THEN
        v_rule := v_rule || ' OR (emailsendings_id IS NOT NULL AND '
                            'coalesce(public.f_rights_may_change(''public.emailsendings'', emailsendings_id), false))';
      END IF;
    END IF;
    EXECUTE format('CREATE POLICY rights_%s ON %s AS RESTRICTIVE FOR %s %s WITH CHECK (%s)', v_action, v_rel,
                   CASE v_action WHEN 'create' THEN 'INSERT' ELSE 'UPDATE' END,
                   CASE v_action WHEN 'create' THEN '' ELSE 'USING (true)' END, v_rule);
  END LOOP;
  FOR v_dependent IN SELECT d.key, d.parent, d.free FROM public.f_rights_dependents() d WHERE d.child = lower(p_table) LOOP
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON %s', 'trg_rights_belongs_' || v_dependent.key, v_rel);
    -- Not queued for rows checked as a set (rights_checked_inserts).
    EXECUTE format('CREATE CONSTRAINT TRIGGER %I AFTER INSERT OR UPDATE ON %s DEFERRABLE INITIALLY DEFERRED '
                   'FOR EACH ROW WHEN (current_user <> ''relavo_admin'' OR public.f_rights_unchecked(%L)) '
                   'EXECUTE FUNCTION public.f_trg_rights_belongs(%L, %L, %L)',
                   'trg_rights_belongs_' || v_dependent.key, v_rel, lower(p_table), v_dependent.key, v_dependent.parent,
                   v_dependent.free::text);
  END LOOP;
END
$$;

-- For the merges, which run with their owner's rights so that they may move link rows (users may
-- not change those): refuses with an error naming the table when the caller may not do p_action
-- with a row of p_table whose p_column is one of p_ids. What the merge moves besides the link rows
-- the caller must be allowed to change, as if it changed the rows itself.
CREATE FUNCTION f_rights_require(p_action text, p_table regclass, p_column text, p_ids integer[]) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_name text := (SELECT c.relname FROM pg_catalog.pg_class c WHERE c.oid = p_table);
  v_refused boolean;
BEGIN
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s r WHERE r.%I = ANY ($1) '
                 'AND NOT public.f_rights_allow(%L, %L, r.personen_create_id))', p_table, p_column, p_action, v_name)
    INTO v_refused USING p_ids;
  IF v_refused THEN
    RAISE EXCEPTION 'Für das % von %-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an '
                    'einen Administrator.', CASE p_action WHEN 'delete' THEN 'Löschen' ELSE 'Ändern' END, v_name
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

-- For the merges: refuses when the members p_ids of kind p_member ('personen', 'jobs' or
-- 'companyunits') have contacts private to another person or entries on lists hidden from the
-- caller. Those rows are their owner's alone, and the merge would move or delete them.
CREATE FUNCTION f_merge_require_no_hidden_rows(p_member text, p_ids integer[]) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_me integer := public.f_personen_get_current_user_id();
  v_hidden boolean;
BEGIN
  IF pg_has_role(session_user, 'relavo_admin', 'USAGE') OR p_member NOT IN ('personen', 'jobs', 'companyunits') THEN
    RETURN;
  END IF;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM public.contacts c WHERE c.%1$I = ANY ($1) '
                 'AND c.visible_only_to_person_id IS NOT NULL AND c.visible_only_to_person_id IS DISTINCT FROM $2) '
                 'OR EXISTS (SELECT 1 FROM public.%2$I e WHERE e.%1$I = ANY ($1) '
                 'AND public.f_verteiler_hidden_from_caller(e.verteiler_id))',
                 p_member || '_id', p_member || '_verteiler')
    INTO v_hidden USING p_ids, v_me;
  IF v_hidden THEN
    RAISE EXCEPTION 'Zu den zusammenzulegenden Datensätzen gehören private Kontakte oder Verteilereinträge eines '
                    'anderen Benutzers; sie werden nicht zusammengelegt.' USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

-- A stored document is part of the records that refer to it (a clipping, the stored mail of a
-- contact). It is deleted only by whoever may change each of them (one that no record refers to
-- any more, such as the one a clipping's new document replaces, by whoever may write records),
-- and one that belongs to a contact private to another person is that person's alone, also to
-- read. Decided before the row goes, while the references, which the delete then clears, still
-- name it; they are looked up with the owner's rights, so that a private contact counts too.
CREATE FUNCTION f_documents_refusal(p_id integer, p_action text, p_creator integer DEFAULT NULL) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_me integer := public.f_personen_get_current_user_id();
BEGIN
  IF pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN NULL;
  END IF;
  IF EXISTS (SELECT 1 FROM public.contacts c WHERE c.emailsourcedocument_id = p_id
                AND c.visible_only_to_person_id IS NOT NULL AND c.visible_only_to_person_id IS DISTINCT FROM v_me) THEN
    RETURN 'contacts';
  END IF;
  IF p_action = 'delete' THEN
    IF EXISTS (SELECT 1 FROM public.clippings cl WHERE cl.documents_id = p_id
                  AND NOT coalesce(public.f_rights_may_change('public.clippings', cl.id), true)) THEN
      RETURN 'clippings';
    END IF;
    IF EXISTS (SELECT 1 FROM public.contacts c WHERE c.emailsourcedocument_id = p_id
                  AND NOT coalesce(public.f_rights_may_change('public.contacts', c.id), true)) THEN
      RETURN 'contacts';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.clippings cl WHERE cl.documents_id = p_id)
       AND NOT EXISTS (SELECT 1 FROM public.contacts c WHERE c.emailsourcedocument_id = p_id)
       AND NOT coalesce(p_creator = v_me, false) AND public.f_rvusers_may('create', 'core') <> 'all'
       AND public.f_rvusers_may('update', 'core') <> 'all' THEN
      RETURN 'documents';
    END IF;
  END IF;
  RETURN NULL;
END
$$;

CREATE FUNCTION f_trg_documents_delete() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_refused text := public.f_documents_refusal(OLD.id, 'delete', OLD.personen_create_id);
BEGIN
  IF v_refused IS NOT NULL THEN
    PERFORM public.f_rights_refuse('update', v_refused);
  END IF;
  RETURN OLD;
END
$$;

CREATE TRIGGER trg_documents_delete BEFORE DELETE ON documents
  FOR EACH ROW EXECUTE FUNCTION f_trg_documents_delete();

ALTER TABLE documents ENABLE ROW LEVEL SECURITY;
CREATE POLICY documents_private ON documents AS RESTRICTIVE
  USING (public.f_documents_refusal(id, 'read') IS NULL);

-- The rule of contacts' rights_update that lets whoever may change a mailing change its delivery
-- records holds for the mailing a record leaves as for the one it comes into: the policy sees only
-- the new row, so a record moved into the caller's own mailing would be a road to any record. A
-- record changes its mailing only where the caller may change the record itself or the mailing it
-- was in.
CREATE FUNCTION f_trg_contacts_mailing_moved() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF NOT coalesce(public.f_rights_may_change('public.contacts', OLD.id), false)
     AND NOT (OLD.emailsendings_id IS NOT NULL
              AND coalesce(public.f_rights_may_change('public.emailsendings', OLD.emailsendings_id), false)) THEN
    PERFORM public.f_rights_refuse('update', 'contacts');
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_contacts_mailing_moved BEFORE UPDATE OF emailsendings_id ON contacts
  FOR EACH ROW WHEN (NEW.emailsendings_id IS DISTINCT FROM OLD.emailsendings_id AND current_user <> 'relavo_admin')
  EXECUTE FUNCTION f_trg_contacts_mailing_moved();
