-- Who may link records to a department: linking and unlinking change the department's members,
-- so they need the right to change the department (own departments only for a login that may
-- change only its own records), as the program asks before it offers the command. A link never
-- moves to another department; the merges of persons, jobs, units and companies move links to
-- the kept record and keep their department.

CREATE FUNCTION f_ressorts_may_link(p_ressorts_id integer) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT public.f_rights_allow('update', 'ressorts',
                               (SELECT r.personen_create_id FROM public.ressorts r WHERE r.id = p_ressorts_id));
$$;

-- Unlinking is checked over the deleted rows, once per statement, with an error rather than a
-- policy that would skip rows silently. Links that go because their department or their record
-- went with it (a cascade) were the delete's business, whose right was asked there.
CREATE FUNCTION f_trg_ressorts_links_delete() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_name text;
BEGIN
  -- EXECUTE leaves FOUND alone: a refused link gives a name, at least the empty one.
  EXECUTE format('SELECT coalesce(r.name, '''') FROM gone g JOIN public.ressorts r ON r.id = g.ressorts_id '
                 'JOIN public.%I m ON m.id = g.%I WHERE NOT public.f_ressorts_may_link(g.ressorts_id) LIMIT 1',
                 TG_ARGV[0], TG_ARGV[0] || '_id')
    INTO v_name;
  IF v_name IS NOT NULL THEN
    RAISE EXCEPTION 'Für das Ändern des Ressorts „%“ fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an '
                    'einen Administrator.', v_name USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NULL;
END
$$;

CREATE FUNCTION f_trg_ressorts_links_keep_department() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF NEW.ressorts_id IS DISTINCT FROM OLD.ressorts_id THEN
    RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
      MESSAGE = 'Eine Ressortzuteilung wird nicht auf ein anderes Ressort umgehängt.';
  END IF;
  RETURN NEW;
END
$$;

DO $$
DECLARE
  v_member text;
  v_table text;
BEGIN
  FOREACH v_member IN ARRAY ARRAY['personen', 'jobs', 'companyunits', 'companies'] LOOP
    v_table := v_member || '_ressorts';
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', v_table);
    EXECUTE format('CREATE POLICY links_select ON %I FOR SELECT USING (true)', v_table);
    EXECUTE format('CREATE POLICY links_insert ON %I FOR INSERT WITH CHECK (public.f_ressorts_may_link(ressorts_id))',
                   v_table);
    EXECUTE format('CREATE POLICY links_update ON %I FOR UPDATE USING (true) WITH CHECK (true)', v_table);
    EXECUTE format('CREATE POLICY links_delete ON %I FOR DELETE USING (true)', v_table);
    EXECUTE format('CREATE TRIGGER trg_links_delete AFTER DELETE ON %I REFERENCING OLD TABLE AS gone '
                   'FOR EACH STATEMENT EXECUTE FUNCTION f_trg_ressorts_links_delete(%L)', v_table, v_member);
    EXECUTE format('CREATE TRIGGER trg_keep_department BEFORE UPDATE OF ressorts_id ON %I '
                   'FOR EACH ROW EXECUTE FUNCTION f_trg_ressorts_links_keep_department()', v_table);
  END LOOP;
END
$$;
