-- The rights of the users rows hold on the server as well as in the client: row-level security on
-- every record table that the client's rights checks know, with the same tables, classes and
-- rules, so that what the client refuses cannot be done with psql either. Administrators own the
-- tables and are not bound by these policies. Applied to the tables in 50_grants.sql, after every
-- table exists; a table added later is protected with f_rights_protect.

-- How each check sorts a table: 'core' (core records), 'list' (distribution lists and their
-- entries) or NULL (not checked). The three checks know different tables.
CREATE FUNCTION f_rights_class(p_action text, p_table text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE
    WHEN t = 'verteiler' THEN 'list'
    WHEN p_action = 'create' AND t IN ('jobs_verteiler', 'personen_verteiler', 'companyunits_verteiler') THEN 'list'
    WHEN p_action = 'create' AND t IN ('companyunits', 'companies', 'personen', 'jobs', 'events', 'events_personen',
                                        'events_jobs', 'contacts', 'hausadressen', 'postfachadressen', 'ressorts',
                                        'emailtemplates', 'emailsendings', 'companytypes', 'documents',
                                        'emailattachments', 'clippings', 'smtpmailservers', 'clippings_companies',
                                        'projects', 'workunits') THEN 'core'
    WHEN p_action = 'update' AND t IN ('companyunits', 'companies', 'personen', 'jobs', 'events', 'contacts',
                                        'hausadressen', 'postfachadressen', 'ressorts', 'emailtemplates',
                                        'emailsendings', 'companytypes', 'clippings', 'smtpmailservers',
                                        'clippings_companies', 'projects', 'workunits') THEN 'core'
    WHEN p_action = 'delete' AND t IN ('companyunits', 'companies', 'personen', 'jobs', 'contacts', 'hausadressen',
                                        'postfachadressen', 'ressorts', 'companytypes', 'emailattachments',
                                        'clippings', 'smtpmailservers', 'clippings_companies', 'projects',
                                        'workunits', 'jobs_verteiler', 'personen_verteiler',
                                        'companyunits_verteiler') THEN 'core'
  END
  FROM (SELECT lower(p_table) AS t) x;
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

-- Deleting is checked in a trigger rather than by a filtering policy: a refused row stops the
-- statement with an error, where a policy would skip it silently and the program would take the
-- delete for done. The trigger also holds for the rows a foreign key's cascade deletes, which run
-- as the owner of the tables and pass by every policy. Once per statement, over the deleted rows.
CREATE FUNCTION f_trg_rights_delete() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_may text;
  v_me integer;
BEGIN
  -- A cascade fires it for every table it looks into, mostly without a row to delete.
  IF NOT EXISTS (SELECT 1 FROM gone) OR pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN NULL;
  END IF;
  v_may := public.f_rvusers_may('delete', public.f_rights_class('delete', TG_TABLE_NAME));
  IF v_may = 'all' THEN
    RETURN NULL;
  END IF;
  v_me := CASE WHEN v_may = 'own' THEN public.f_personen_get_current_user_id() END;
  IF NOT EXISTS (SELECT 1 FROM gone WHERE v_me IS NULL OR gone.personen_create_id IS DISTINCT FROM v_me) THEN
    RETURN NULL;
  END IF;
  -- Named by its table, which for a cascade is the table of the rows that would go along.
  RAISE EXCEPTION 'Für das Löschen von %-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an '
                  'einen Administrator.', TG_TABLE_NAME USING ERRCODE = 'insufficient_privilege';
END
$$;

-- Turns row-level security on for a record table: its policies for creating and changing, and
-- the delete trigger above. A refused insert or change fails with an error, as the policies check
-- the new row (a change keeps the row's creator, 01_core.sql). Each right is asked once per
-- statement (the sub-selects), not once per row.
CREATE FUNCTION f_rights_protect(p_table text) RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_rel regclass := to_regclass('public.' || quote_ident(lower(p_table)));
  v_action text;
  v_class text;
  v_rule text;
BEGIN
  IF v_rel IS NULL THEN
    RAISE EXCEPTION 'Die Tabelle "%" gibt es nicht.', p_table;
  END IF;
  EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', v_rel);
  EXECUTE format('DROP POLICY IF EXISTS rights_select ON %s', v_rel);
  EXECUTE format('CREATE POLICY rights_select ON %s FOR SELECT USING (true)', v_rel);
  EXECUTE format('DROP POLICY IF EXISTS rights_delete ON %s', v_rel);
  EXECUTE format('CREATE POLICY rights_delete ON %s FOR DELETE USING (true)', v_rel);
  EXECUTE format('DROP TRIGGER IF EXISTS trg_rights_delete ON %s', v_rel);
  IF public.f_rights_class('delete', p_table) IS NOT NULL THEN
    EXECUTE format('CREATE TRIGGER trg_rights_delete AFTER DELETE ON %s REFERENCING OLD TABLE AS gone '
                   'FOR EACH STATEMENT EXECUTE FUNCTION public.f_trg_rights_delete()', v_rel);
  END IF;
  FOREACH v_action IN ARRAY ARRAY['create', 'update'] LOOP
    v_class := public.f_rights_class(v_action, p_table);
    IF v_class IS NULL THEN
      v_rule := 'true';
    ELSIF v_action = 'create' THEN
      v_rule := format('(SELECT public.f_rvusers_may(%L, %L)) = ''all''', v_action, v_class);
    ELSE
      v_rule := format('(SELECT public.f_rvusers_may(%1$L, %2$L)) = ''all'' OR '
                       '((SELECT public.f_rvusers_may(%1$L, %2$L)) = ''own'' '
                       'AND personen_create_id = (SELECT public.f_personen_get_current_user_id()))',
                       v_action, v_class);
    END IF;
    EXECUTE format('DROP POLICY IF EXISTS rights_%s ON %s', v_action, v_rel);
    EXECUTE format('CREATE POLICY rights_%s ON %s FOR %s %s WITH CHECK (%s)', v_action, v_rel,
                   CASE v_action WHEN 'create' THEN 'INSERT' ELSE 'UPDATE' END,
                   CASE v_action WHEN 'create' THEN '' ELSE 'USING (true)' END, v_rule);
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
