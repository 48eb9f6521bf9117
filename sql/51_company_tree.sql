-- Companies and the tree of their units: type paths, the medium test, the rules that keep every
-- unit tree sound whatever a client sends, and the merge of units. Runs before the detail views,
-- which name the type path.

-- The names of a tree record and its ancestors, from the top down, joined with the separator.
-- The fixed top rows (row 1 of every tree, and the three roots of the distribution lists) are
-- left out when asked, so company type 51 reads "Medien". NULL for an unknown record. The id
-- comes as text (from a column cast) or as a number (the integer form below).
CREATE FUNCTION f_getcompletepathbezeichnung(p_table text, p_id text, p_parentcol text, p_sep text,
                                             p_skiproot boolean)
RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_table regclass := to_regclass(lower(p_table));
  v_namecol text := CASE WHEN lower(p_table) = 'verteiler' THEN 'bezeichnung' ELSE 'name' END;
  v_fixed integer[] := CASE WHEN lower(p_table) = 'verteiler' THEN ARRAY[1, 2, 3] ELSE ARRAY[1] END;
  v_id integer;
  v_name text;
  v_parent integer;
  v_names text[] := '{}';
  v_steps integer := 0;
  v_rows integer;
BEGIN
  IF v_table IS NULL THEN
    RAISE EXCEPTION 'Die Tabelle „%“ gibt es nicht.', p_table;
  END IF;
  IF p_id IS NULL OR btrim(p_id) !~ '^[0-9]+$' THEN
    RETURN NULL;
  END IF;
  v_id := btrim(p_id)::integer;
  -- A broken tree (a cycle) must not hang the caller: the walk stops after as many steps as a
  -- tree can be deep.
  WHILE v_id IS NOT NULL AND v_steps < 1000 LOOP
    EXECUTE format('SELECT %I::text, %I::integer FROM %s WHERE id = $1', v_namecol, p_parentcol, v_table)
      INTO v_name, v_parent USING v_id;
    GET DIAGNOSTICS v_rows = ROW_COUNT;
    IF v_rows = 0 THEN
      EXIT;
    END IF;
    IF NOT (p_skiproot AND v_id = ANY (v_fixed)) THEN
      v_names := coalesce(v_name, '') || v_names;
    END IF;
    v_id := v_parent;
    v_steps := v_steps + 1;
  END LOOP;
  IF v_steps = 0 THEN
    RETURN NULL;
  END IF;
  RETURN array_to_string(v_names, coalesce(p_sep, ''));
END
$$;

CREATE FUNCTION f_getcompletepathbezeichnung(p_table text, p_id integer, p_parentcol text, p_sep text,
                                             p_skiproot boolean)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT f_getcompletepathbezeichnung(p_table, p_id::text, p_parentcol, p_sep, p_skiproot);
$$;

-- A company is a medium when its type is "Medien" (51) or lies below it.
CREATE FUNCTION f_companytypes_is_medium(p_id integer)
RETURNS boolean
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE up (id, parent_id, depth) AS (
    SELECT t.id, t.parent_id, 1 FROM companytypes t WHERE t.id = p_id
    UNION ALL
    SELECT t.id, t.parent_id, up.depth + 1 FROM companytypes t JOIN up ON t.id = up.parent_id WHERE up.depth < 1000
  )
  SELECT coalesce(bool_or(id = 51), false) FROM up;
$$;

-- The unit tree stays a tree of one company: no unit below itself or below one of its own
-- descendants, and no parent in another company. Checked at commit, so that one transaction may
-- move a whole subtree row by row (the company merge, assigning units to another company), and
-- one mover at a time (the tree's turn), so that two crossing moves cannot both pass; a new unit
-- has no sub-units of another transaction and needs no turn. Runs with the owner's rights: the
-- check must see every unit, whatever a login may see, and only the owner takes a turn.
CREATE FUNCTION f_trg_companyunits_tree() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp SET enable_seqscan = off AS $$
DECLARE
  v_unit public.companyunits%ROWTYPE;
  v_parent_company integer;
  v_ancestor integer;
  v_steps integer := 0;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    PERFORM public.f_turn_take('companyunits');
  END IF;
  SELECT * INTO v_unit FROM public.companyunits WHERE id = NEW.id;
  IF NOT FOUND OR v_unit.id = 1 THEN
    RETURN NULL;
  END IF;
  IF EXISTS (SELECT 1 FROM public.companyunits c
              WHERE c.parent_id = v_unit.id AND c.id <> 1 AND c.companies_id IS DISTINCT FROM v_unit.companies_id) THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = format('Die Einheit „%s“ hat Untereinheiten in einer anderen Firma.', v_unit.name);
  END IF;
  IF v_unit.parent_id IS NULL OR v_unit.parent_id = 1 THEN
    RETURN NULL;
  END IF;
  IF v_unit.parent_id = v_unit.id THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = format('Die Einheit „%s“ kann sich nicht selbst untergeordnet werden.', v_unit.name);
  END IF;
  SELECT companies_id INTO v_parent_company FROM public.companyunits WHERE id = v_unit.parent_id;
  IF v_parent_company IS DISTINCT FROM v_unit.companies_id THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = format('Die Einheit „%s“ kann keiner Einheit einer anderen Firma untergeordnet werden.', v_unit.name);
  END IF;
  v_ancestor := v_unit.parent_id;
  WHILE v_ancestor IS NOT NULL AND v_ancestor <> 1 LOOP
    IF v_ancestor = v_unit.id OR v_steps > 10000 THEN
      RAISE EXCEPTION USING ERRCODE = 'check_violation',
        MESSAGE = format('Die Einheit „%s“ kann keiner ihrer eigenen Untereinheiten untergeordnet werden.',
                         v_unit.name);
    END IF;
    SELECT parent_id INTO v_ancestor FROM public.companyunits WHERE id = v_ancestor;
    v_steps := v_steps + 1;
  END LOOP;
  RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER trg_companyunits_tree AFTER INSERT OR UPDATE OF parent_id, companies_id ON companyunits
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_trg_companyunits_tree();
-- The sub-units of a unit, which the check above asks for with each unit it checks (an import of
-- thousands of departments checks each) and the unit tree with each unit it opens.
CREATE INDEX companyunits_parent_id_idx ON companyunits (parent_id);

-- A company that goes on existing keeps its head office: a head office (type "Hauptstandort"
-- directly under its company) may be deleted, moved or retyped only when the company has
-- another one at commit, or is deleted itself.
CREATE FUNCTION f_trg_companyunits_headoffice() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_company text;
BEGIN
  IF lower(coalesce(OLD.type, '')) <> 'hauptstandort' OR OLD.parent_id IS DISTINCT FROM 1 THEN
    RETURN NULL;
  END IF;
  SELECT name INTO v_company FROM public.companies WHERE id = OLD.companies_id;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM public.companyunits u
                  WHERE u.companies_id = OLD.companies_id AND u.parent_id = 1
                    AND lower(coalesce(u.type, '')) = 'hauptstandort') THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = format('Die Firma „%s“ hätte danach keinen Hauptstandort mehr.', v_company);
  END IF;
  RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER trg_companyunits_headoffice AFTER DELETE OR UPDATE OF parent_id, companies_id, type
  ON companyunits DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_trg_companyunits_headoffice();

-- The first table, other than the excepted ones, whose rows still name one of the ids through a
-- key to the given table; NULL when none does. Merges ask it before they delete the merged
-- records, so that rows of a table they do not know never go with them.
CREATE FUNCTION f_referencing_table(p_table regclass, p_ids integer[], p_except regclass[])
RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_reference record;
  v_referenced boolean;
BEGIN
  FOR v_reference IN
    SELECT c.conrelid::regclass AS tab, a.attname AS col
      FROM pg_catalog.pg_constraint c
      JOIN pg_catalog.pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
     WHERE c.contype = 'f' AND c.confrelid = p_table AND c.conrelid <> ALL (coalesce(p_except, '{}'))
     ORDER BY c.conrelid::regclass::text, a.attname
  LOOP
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I = ANY ($1))', v_reference.tab, v_reference.col)
      INTO v_referenced USING p_ids;
    IF v_referenced THEN
      RETURN v_reference.tab::text;
    END IF;
  END LOOP;
  RETURN NULL;
END
$$;

-- Merges the given units into the target: their jobs, contacts, list memberships, departments
-- and child units go to the target (memberships and departments the target has already are
-- dropped), the moved subtrees take the target's company, and with p_delete the merged units are
-- deleted. The target's own id and row 1 in the list are ignored; false when nothing is left to
-- merge. Refused: a head office (its company would lose it), a target that lies below one of
-- the merged units (its new children would include its own ancestor), and merged units that rows
-- of another table still name (a table this function does not know yet): they would go with them.
-- The caller must be allowed to change the target, to delete the merged units (to change them
-- when they stay) and to change the jobs, contacts and units that move. Runs with its owner's
-- rights, since users may not change link rows; the delete is checked for the caller as any is.
CREATE FUNCTION f_companyunits_merge_companyunits(p_target integer, p_ids integer[], p_delete boolean)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_target public.companyunits%ROWTYPE;
  v_ids integer[];
  v_moved integer[];
  v_name text;
  v_table text;
BEGIN
  SELECT * INTO v_target FROM public.companyunits WHERE id = p_target AND id <> 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'no_data_found', MESSAGE = format('Die Einheit %s gibt es nicht.', p_target);
  END IF;
  SELECT array_agg(DISTINCT u.id) INTO v_ids
    FROM public.companyunits u WHERE u.id = ANY (p_ids) AND u.id <> 1 AND u.id <> p_target;
  IF v_ids IS NULL THEN
    RETURN false;
  END IF;
  PERFORM public.f_rights_require('update', 'public.companyunits', 'id', ARRAY[p_target]);
  PERFORM public.f_rights_require(CASE WHEN p_delete THEN 'delete' ELSE 'update' END, 'public.companyunits', 'id',
                                  v_ids);
  PERFORM public.f_rights_require('update', 'public.jobs', 'companyunits_id', v_ids);
  PERFORM public.f_rights_require('update', 'public.contacts', 'companyunits_id', v_ids);
  PERFORM public.f_rights_require('update', 'public.companyunits', 'parent_id', v_ids);
  PERFORM public.f_merge_require_no_hidden_rows('companyunits', v_ids);
  SELECT u.name INTO v_name FROM public.companyunits u
   WHERE u.id = ANY (v_ids) AND u.parent_id = 1 AND lower(coalesce(u.type, '')) = 'hauptstandort' LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = format('Der Hauptstandort „%s“ kann nicht mit einer anderen Einheit zusammengelegt werden.', v_name);
  END IF;
  IF EXISTS (WITH RECURSIVE up (id, depth) AS (
               SELECT v_target.parent_id, 1
               UNION ALL
               SELECT u.parent_id, up.depth + 1 FROM public.companyunits u JOIN up ON u.id = up.id
                WHERE up.id <> 1 AND up.depth < 10000)
             SELECT 1 FROM up WHERE up.id = ANY (v_ids)) THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = format('Die Einheit „%s“ liegt unter einer der zusammenzulegenden Einheiten.', v_target.name);
  END IF;

  UPDATE public.jobs SET companyunits_id = p_target WHERE companyunits_id = ANY (v_ids);
  UPDATE public.contacts SET companyunits_id = p_target WHERE companyunits_id = ANY (v_ids);
  -- One row per list and per department: the first one moves, the others go with their unit.
  UPDATE public.companyunits_verteiler v SET companyunits_id = p_target
   WHERE v.id IN (SELECT DISTINCT ON (s.verteiler_id) s.id FROM public.companyunits_verteiler s
                   WHERE s.companyunits_id = ANY (v_ids)
                     AND NOT EXISTS (SELECT 1 FROM public.companyunits_verteiler t
                                      WHERE t.companyunits_id = p_target AND t.verteiler_id = s.verteiler_id)
                   ORDER BY s.verteiler_id, s.id);
  UPDATE public.companyunits_ressorts r SET companyunits_id = p_target
   WHERE r.id IN (SELECT DISTINCT ON (s.ressorts_id) s.id FROM public.companyunits_ressorts s
                   WHERE s.companyunits_id = ANY (v_ids)
                     AND NOT EXISTS (SELECT 1 FROM public.companyunits_ressorts t
                                      WHERE t.companyunits_id = p_target AND t.ressorts_id = s.ressorts_id)
                   ORDER BY s.ressorts_id, s.id);
  UPDATE public.companyunits SET parent_id = p_target
   WHERE parent_id = ANY (v_ids) AND id <> ALL (v_ids);
  WITH RECURSIVE below (id, depth) AS (
    SELECT u.id, 1 FROM public.companyunits u WHERE u.parent_id = p_target AND u.id <> ALL (v_ids)
    UNION ALL
    SELECT u.id, below.depth + 1 FROM public.companyunits u JOIN below ON u.parent_id = below.id
     WHERE below.depth < 10000
  )
  SELECT array_agg(u.id) INTO v_moved
    FROM below JOIN public.companyunits u ON u.id = below.id
   WHERE u.companies_id IS DISTINCT FROM v_target.companies_id;
  PERFORM public.f_rights_require('update', 'public.companyunits', 'id', v_moved);
  UPDATE public.companyunits u SET companies_id = v_target.companies_id WHERE u.id = ANY (v_moved);
  IF p_delete THEN
    -- What is left of the memberships and departments are those the target has already.
    v_table := f_referencing_table('public.companyunits', v_ids,
                                   ARRAY['public.companyunits', 'public.companyunits_verteiler',
                                         'public.companyunits_ressorts']::regclass[]);
    IF v_table IS NOT NULL THEN
      RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation',
        MESSAGE = format('Die Einheiten werden noch von "%s" verwendet; sie werden nicht zusammengelegt.', v_table);
    END IF;
    DELETE FROM public.companyunits WHERE id = ANY (v_ids);
  END IF;
  RETURN true;
END
$$;
