-- Distribution lists: who sees a list, the tree staying a tree, the detail view, and the server
-- functions through which every change of membership goes. The entry functions run with the
-- caller's rights, so the row rules and delete checks of the entry tables (27_rights.sql) hold for
-- them as for a plain INSERT or DELETE; only the entry counts, which are derived from the entries,
-- are written with the owner's rights.

-- A private list is seen, changed, filled and deleted only by its person, and no login makes a
-- list private to somebody else; administrators own the table and reach every list. Restrictive,
-- for every command: it narrows what the rights policies allow, also for a statement that names
-- no column (a DELETE or UPDATE without WHERE).
CREATE POLICY verteiler_private ON verteiler AS RESTRICTIVE
  USING (visible_only_to_person_id IS NULL
         OR visible_only_to_person_id = (SELECT f_personen_get_current_user_id()))
  WITH CHECK (visible_only_to_person_id IS NULL
              OR visible_only_to_person_id = (SELECT f_personen_get_current_user_id()));

-- Who is on a private list is as private as the list: the entries of lists the caller does not see
-- are not there for the caller (read, added, changed or deleted). An entry for a hidden list is
-- refused as one for a list that does not exist, before any key is looked at, so that a duplicate
-- key does not tell who is on it.
DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['jobs_verteiler', 'personen_verteiler', 'companyunits_verteiler'] LOOP
    EXECUTE format('CREATE POLICY verteiler_private ON %I AS RESTRICTIVE '
                   'USING (verteiler_id IN (SELECT v.id FROM public.verteiler v)) '
                   'WITH CHECK (verteiler_id IN (SELECT v.id FROM public.verteiler v))', v_table);
  END LOOP;
END
$$;

-- The tree stays a tree: no list below itself or below one of its own sub-lists, whoever moves it
-- and however. Checked at commit, one mover at a time (the tree's turn), so that two crossing moves
-- cannot both pass. Runs with the owner's rights: the walk must see every list, private ones too,
-- and only the owner takes a turn.
CREATE FUNCTION f_trg_verteiler_acyclic() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_name text;
  v_ancestor integer;
  v_steps integer := 0;
BEGIN
  PERFORM public.f_turn_take('verteiler');
  SELECT v.bezeichnung, v.parent_id INTO v_name, v_ancestor FROM public.verteiler v WHERE v.id = NEW.id;
  WHILE v_ancestor IS NOT NULL LOOP
    IF v_ancestor = NEW.id OR v_steps > 10000 THEN
      RAISE EXCEPTION USING ERRCODE = 'check_violation',
        MESSAGE = format('Der Verteiler „%s“ kann nicht sich selbst oder einem seiner Unterverteiler '
                         'untergeordnet werden.', v_name);
    END IF;
    SELECT v.parent_id INTO v_ancestor FROM public.verteiler v WHERE v.id = v_ancestor;
    v_steps := v_steps + 1;
  END LOOP;
  RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER trg_tree_acyclic AFTER INSERT OR UPDATE OF parent_id ON verteiler
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_trg_verteiler_acyclic();

-- The list's depth below the fixed rows 1 to 3: 1 for a top-level list, 0 for the fixed rows.
CREATE FUNCTION f_verteiler_level(p_id integer) RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  WITH RECURSIVE up (id, parent_id, n) AS (
    SELECT v.id, v.parent_id, 0 FROM public.verteiler v WHERE v.id = p_id AND v.id > 3
    UNION ALL
    SELECT p.id, p.parent_id, up.n + 1 FROM up JOIN public.verteiler p ON p.id = up.parent_id
     WHERE up.id > 3 AND up.n < 10000)
  SELECT coalesce(max(n), 0) FROM up;
$$;

-- A list as its record reads it.
CREATE VIEW vw_verteiler_detail WITH (security_invoker = true) AS
SELECT v.id, v.bezeichnung, v.parent_id, v.verteilertyp_id, f_verteiler_level(v.id) AS level, v.personenquery,
       v.companiesquery, v.suchabfrage, v.uniquesubs, v.visible_only_to_person_id, v.notiz, v.num_eintraege,
       v.create_user, v.created_on_at, v.mod_user, v.modified_on_at, v.personen_create_id, v.personen_mod_id
  FROM verteiler v;

-- The list's path below the fixed rows, the names joined by "/".
CREATE FUNCTION f_verteiler_getcompletepathname(p_id integer) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT public.f_getcompletepathbezeichnung('verteiler', p_id, 'parent_id', '/', true);
$$;

-- How many entries a list holds, of every kind.
CREATE FUNCTION f_verteiler_count_entries(p_list integer) RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT ((SELECT count(*) FROM public.personen_verteiler e WHERE e.verteiler_id = p_list)
          + (SELECT count(*) FROM public.jobs_verteiler e WHERE e.verteiler_id = p_list)
          + (SELECT count(*) FROM public.companyunits_verteiler e WHERE e.verteiler_id = p_list))::integer;
$$;

-- The entry counts of the lists, taken anew from the entry tables, for the lists whose stored
-- count differs. Derived data only, so it runs with the owner's rights: whoever may add or remove
-- an entry keeps the count right without the right to change the list itself. The lists to write
-- are locked before they are counted again, so that the count written is that of the entries
-- committed by then; what another transaction adds or removes later moves the count by its own
-- trigger (below). Nothing is written for a caller that may not write records: one without any
-- right changes no entry, and would only lock lists.
CREATE FUNCTION f_verteiler_recount(p_lists integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_lists integer[];
BEGIN
  SELECT array_agg(l.id ORDER BY l.id) INTO v_lists
    FROM public.verteiler l
   WHERE (p_lists IS NULL OR l.id = ANY (p_lists))
     AND l.num_eintraege IS DISTINCT FROM public.f_verteiler_count_entries(l.id);
  IF v_lists IS NULL OR NOT public.f_rights_writes() THEN
    RETURN;
  END IF;
  PERFORM 1 FROM public.verteiler l WHERE l.id = ANY (v_lists) ORDER BY l.id FOR UPDATE;
  UPDATE public.verteiler v
     SET num_eintraege = public.f_verteiler_count_entries(v.id)
   WHERE v.id = ANY (v_lists) AND v.num_eintraege IS DISTINCT FROM public.f_verteiler_count_entries(v.id);
END
$$;

-- After plain deletes on the entry tables.
CREATE FUNCTION f_verteiler_fixeintraegecount() RETURNS void
LANGUAGE sql SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT public.f_verteiler_recount(NULL);
$$;

-- A table of entries emptied at once: every count anew.
CREATE FUNCTION f_trg_verteiler_recount_all() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_verteiler_recount(NULL);
  RETURN NULL;
END
$$;

-- The counts follow the entries however they come and go: the functions below, an import,
-- another program, psql, a cascade. Once per statement, by the number of entries it added or
-- removed on each list, so that two transactions filling one list at once both count; the lists
-- are locked in the order of their ids, so that two statements over the same lists wait for each
-- other instead of deadlocking. Owner's rights, as the recount above.
CREATE FUNCTION f_trg_verteiler_count() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_lists integer[];
  v_changes integer[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT array_agg(c.id ORDER BY c.id), array_agg(c.n ORDER BY c.id) INTO v_lists, v_changes
      FROM (SELECT e.verteiler_id AS id, count(*)::integer AS n FROM added e GROUP BY e.verteiler_id) c;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(c.id ORDER BY c.id), array_agg(c.n ORDER BY c.id) INTO v_lists, v_changes
      FROM (SELECT e.verteiler_id AS id, -count(*)::integer AS n FROM removed e GROUP BY e.verteiler_id) c;
  ELSE
    SELECT array_agg(c.id ORDER BY c.id), array_agg(c.n ORDER BY c.id) INTO v_lists, v_changes
      FROM (SELECT m.id, sum(m.n)::integer AS n
              FROM (SELECT e.verteiler_id AS id, 1 AS n FROM added e
                    UNION ALL
                    SELECT e.verteiler_id, -1 FROM removed e) m
             GROUP BY m.id HAVING sum(m.n) <> 0) c;
  END IF;
  IF v_lists IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM 1 FROM public.verteiler l WHERE l.id = ANY (v_lists) ORDER BY l.id FOR UPDATE;
  UPDATE public.verteiler v SET num_eintraege = v.num_eintraege + c.n
    FROM unnest(v_lists, v_changes) AS c(id, n)
   WHERE v.id = c.id;
  RETURN NULL;
END
$$;

DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['jobs_verteiler', 'personen_verteiler', 'companyunits_verteiler'] LOOP
    EXECUTE format('CREATE TRIGGER trg_count_added AFTER INSERT ON %I REFERENCING NEW TABLE AS added '
                   'FOR EACH STATEMENT EXECUTE FUNCTION f_trg_verteiler_count()', v_table);
    EXECUTE format('CREATE TRIGGER trg_count_removed AFTER DELETE ON %I REFERENCING OLD TABLE AS removed '
                   'FOR EACH STATEMENT EXECUTE FUNCTION f_trg_verteiler_count()', v_table);
    EXECUTE format('CREATE TRIGGER trg_count_moved AFTER UPDATE ON %I '
                   'REFERENCING OLD TABLE AS removed NEW TABLE AS added '
                   'FOR EACH STATEMENT EXECUTE FUNCTION f_trg_verteiler_count()', v_table);
    EXECUTE format('CREATE TRIGGER trg_count_emptied AFTER TRUNCATE ON %I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION f_trg_verteiler_recount_all()', v_table);
  END LOOP;
END
$$;

-- The count is the server's alone: a list a login makes starts with none, as it holds none yet (an
-- entry names an existing list), and a login's change of a list keeps its count, so that the
-- triggers above move the true value. Only the functions with the owner's rights set it.
CREATE FUNCTION f_trg_verteiler_count_kept() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.num_eintraege := 0;
  ELSE
    NEW.num_eintraege := OLD.num_eintraege;
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_count_kept BEFORE INSERT OR UPDATE OF num_eintraege ON verteiler
  FOR EACH ROW WHEN (current_user <> 'relavo_admin') EXECUTE FUNCTION f_trg_verteiler_count_kept();

-- The list that entries may be put on or taken off: one the caller sees, neither a fixed root nor
-- a search-based list (whose members are what its search finds). Raises otherwise.
CREATE FUNCTION f_verteiler_require_plain_list(p_list integer) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_typ integer;
  v_name text;
BEGIN
  SELECT v.verteilertyp_id, v.bezeichnung INTO v_typ, v_name FROM public.verteiler v WHERE v.id = p_list;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Den Verteiler % gibt es nicht.', coalesce(p_list::text, '(ohne Nummer)')
      USING ERRCODE = 'no_data_found';
  END IF;
  IF v_typ <> 1 THEN
    RAISE EXCEPTION 'Der Verteiler „%“ nimmt keine Einträge auf.', coalesce(v_name, '')
      USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- A list with "Keine doppelten Einträge in Unterverteilern" (uniquesubs) takes no member into one
-- of its lists (itself or a list below it) that is already on another of them. Raises with the
-- names of the guarding list and of the list the member is on; members already on p_list pass.
CREATE FUNCTION f_verteiler_require_unique_in_subs(p_list integer, p_jobs integer[], p_personen integer[],
                                                   p_units integer[]) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_guards integer[];
  v_guard text;
  v_other text;
BEGIN
  WITH RECURSIVE up (id, parent_id, uniquesubs, n) AS (
    SELECT v.id, v.parent_id, v.uniquesubs, 0 FROM public.verteiler v WHERE v.id = p_list
    UNION ALL
    SELECT v.id, v.parent_id, v.uniquesubs, up.n + 1 FROM up JOIN public.verteiler v ON v.id = up.parent_id
     WHERE up.n < 10000)
  SELECT array_agg(up.id ORDER BY up.n) INTO v_guards FROM up WHERE up.uniquesubs;
  IF v_guards IS NULL THEN
    RETURN;
  END IF;
  WITH RECURSIVE down (guard, id, n) AS (
    SELECT g, g, 0 FROM unnest(v_guards) g
    UNION ALL
    SELECT down.guard, v.id, down.n + 1 FROM down JOIN public.verteiler v ON v.parent_id = down.id
     WHERE down.n < 10000),
  other (guard, verteiler_id) AS (
    SELECT d.guard, e.verteiler_id FROM down d JOIN public.jobs_verteiler e ON e.verteiler_id = d.id
     WHERE e.verteiler_id <> p_list AND e.jobs_id = ANY (p_jobs)
       AND NOT EXISTS (SELECT 1 FROM public.jobs_verteiler o WHERE o.verteiler_id = p_list AND o.jobs_id = e.jobs_id)
    UNION ALL
    SELECT d.guard, e.verteiler_id FROM down d JOIN public.personen_verteiler e ON e.verteiler_id = d.id
     WHERE e.verteiler_id <> p_list AND e.personen_id = ANY (p_personen)
       AND NOT EXISTS (SELECT 1 FROM public.personen_verteiler o
                        WHERE o.verteiler_id = p_list AND o.personen_id = e.personen_id)
    UNION ALL
    SELECT d.guard, e.verteiler_id FROM down d JOIN public.companyunits_verteiler e ON e.verteiler_id = d.id
     WHERE e.verteiler_id <> p_list AND e.companyunits_id = ANY (p_units)
       AND NOT EXISTS (SELECT 1 FROM public.companyunits_verteiler o
                        WHERE o.verteiler_id = p_list AND o.companyunits_id = e.companyunits_id))
  SELECT coalesce(g.bezeichnung, ''), coalesce(l.bezeichnung, '') INTO v_guard, v_other
    FROM other
    JOIN public.verteiler g ON g.id = other.guard
    JOIN public.verteiler l ON l.id = other.verteiler_id
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'Im Verteiler „%“ und seinen Unterverteilern steht jeder Eintrag nur einmal; er steht schon in „%“.',
                    v_guard, v_other USING ERRCODE = 'unique_violation';
  END IF;
END
$$;

-- Puts every named member on the list; NULL or an empty array names no member of that kind.
-- A member already on the list stays as it is.
CREATE FUNCTION f_verteiler_insert_entries(p_list integer, p_jobs integer[], p_personen integer[],
                                           p_units integer[]) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_verteiler_require_plain_list(p_list);
  PERFORM public.f_verteiler_require_unique_in_subs(p_list, p_jobs, p_personen, p_units);
  INSERT INTO public.jobs_verteiler (verteiler_id, jobs_id)
    SELECT p_list, m FROM unnest(p_jobs) m WHERE m IS NOT NULL ON CONFLICT DO NOTHING;
  INSERT INTO public.personen_verteiler (verteiler_id, personen_id)
    SELECT p_list, m FROM unnest(p_personen) m WHERE m IS NOT NULL ON CONFLICT DO NOTHING;
  INSERT INTO public.companyunits_verteiler (verteiler_id, companyunits_id)
    SELECT p_list, m FROM unnest(p_units) m WHERE m IS NOT NULL ON CONFLICT DO NOTHING;
END
$$;

-- Puts one member (exactly one of job, person and unit given) on every list of the array.
CREATE FUNCTION f_verteiler_insert_entries(p_lists integer[], p_job integer, p_person integer, p_unit integer)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_list integer;
BEGIN
  IF (p_job IS NOT NULL)::integer + (p_person IS NOT NULL)::integer + (p_unit IS NOT NULL)::integer <> 1 THEN
    RAISE EXCEPTION 'Es muss genau ein Job, eine Person oder eine Firmeneinheit angegeben werden.'
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  FOREACH v_list IN ARRAY coalesce(p_lists, '{}') LOOP
    PERFORM public.f_verteiler_insert_entries(v_list, CASE WHEN p_job IS NOT NULL THEN ARRAY[p_job] END,
                                              CASE WHEN p_person IS NOT NULL THEN ARRAY[p_person] END,
                                              CASE WHEN p_unit IS NOT NULL THEN ARRAY[p_unit] END);
  END LOOP;
END
$$;

-- Takes every named member off the list; a member that is not on it is passed over.
CREATE FUNCTION f_verteiler_delete_entries(p_list integer, p_jobs integer[], p_personen integer[],
                                           p_units integer[]) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_verteiler_require_plain_list(p_list);
  DELETE FROM public.jobs_verteiler WHERE verteiler_id = p_list AND jobs_id = ANY (p_jobs);
  DELETE FROM public.personen_verteiler WHERE verteiler_id = p_list AND personen_id = ANY (p_personen);
  DELETE FROM public.companyunits_verteiler WHERE verteiler_id = p_list AND companyunits_id = ANY (p_units);
END
$$;

-- What a removal took off a list, kept for its undo, which puts the entries back as they were:
-- with the creator and time of their first adding, not as a new adding by the undoing user. Kept
-- by a token the client chose for the removal and by the login that removed them; only the
-- functions below read and write it. Kept a week: an undo after that still puts the members back,
-- stamped anew.
CREATE TABLE verteiler_removed_entries (
  token uuid NOT NULL,
  removed_by text NOT NULL DEFAULT session_user,
  removed_at timestamp NOT NULL DEFAULT localtimestamp,
  entry_table text NOT NULL,
  verteiler_id integer NOT NULL,
  member_id integer NOT NULL,
  create_user text,
  created_on_at timestamp,
  personen_create_id integer,
  mod_user text,
  modified_on_at timestamp,
  personen_mod_id integer
);
CREATE INDEX verteiler_removed_entries_token_idx ON verteiler_removed_entries (token);

-- Keeps the entries of the list that the removal p_token is about to take off, as they are in the
-- tables: nothing the caller hands in becomes a stamp. A list hidden from the caller keeps nothing.
CREATE FUNCTION f_verteiler_keep_removed(p_token uuid, p_list integer, p_jobs integer[], p_personen integer[],
                                         p_units integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  -- What is older than a week goes, but not what another session is clearing just now: a removal
  -- waits for nobody's transaction.
  DELETE FROM public.verteiler_removed_entries r
   WHERE (r.token = p_token AND r.removed_by = session_user)
      OR r.ctid IN (SELECT o.ctid FROM public.verteiler_removed_entries o
                     WHERE o.removed_at < localtimestamp - interval '7 days' FOR UPDATE SKIP LOCKED);
  IF p_token IS NULL OR public.f_verteiler_hidden_from_caller(p_list) THEN
    RETURN;
  END IF;
  INSERT INTO public.verteiler_removed_entries (token, entry_table, verteiler_id, member_id, create_user,
                                                created_on_at, personen_create_id, mod_user, modified_on_at,
                                                personen_mod_id)
  SELECT p_token, 'jobs_verteiler', e.verteiler_id, e.jobs_id, e.create_user, e.created_on_at, e.personen_create_id,
         e.mod_user, e.modified_on_at, e.personen_mod_id
    FROM public.jobs_verteiler e WHERE e.verteiler_id = p_list AND e.jobs_id = ANY (p_jobs)
  UNION ALL
  SELECT p_token, 'personen_verteiler', e.verteiler_id, e.personen_id, e.create_user, e.created_on_at,
         e.personen_create_id, e.mod_user, e.modified_on_at, e.personen_mod_id
    FROM public.personen_verteiler e WHERE e.verteiler_id = p_list AND e.personen_id = ANY (p_personen)
  UNION ALL
  SELECT p_token, 'companyunits_verteiler', e.verteiler_id, e.companyunits_id, e.create_user, e.created_on_at,
         e.personen_create_id, e.mod_user, e.modified_on_at, e.personen_mod_id
    FROM public.companyunits_verteiler e WHERE e.verteiler_id = p_list AND e.companyunits_id = ANY (p_units);
END
$$;

-- The removal an undo can put back exactly: as the removal above, with the removed rows kept
-- under p_token. Kept first: when the removal is refused, the keeping goes with it.
CREATE FUNCTION f_verteiler_delete_entries(p_list integer, p_jobs integer[], p_personen integer[],
                                           p_units integer[], p_token uuid) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_verteiler_require_plain_list(p_list);
  PERFORM public.f_verteiler_keep_removed(p_token, p_list, p_jobs, p_personen, p_units);
  PERFORM public.f_verteiler_delete_entries(p_list, p_jobs, p_personen, p_units);
END
$$;

-- Gives the entries just put back by the caller the stamps they had before the removal p_token of
-- the same login, and forgets that removal. Only rows this transaction inserted are touched: an
-- entry someone else put back meanwhile keeps its own stamps.
CREATE FUNCTION f_verteiler_restore_stamps(p_token uuid, p_list integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_kind text;
BEGIN
  INSERT INTO public.stamp_restoring (txid) VALUES (txid_current()) ON CONFLICT DO NOTHING;
  FOREACH v_kind IN ARRAY ARRAY['jobs', 'personen', 'companyunits'] LOOP
    EXECUTE format('UPDATE public.%1$I e SET create_user = r.create_user, created_on_at = r.created_on_at, '
                   'personen_create_id = r.personen_create_id, mod_user = r.mod_user, '
                   'modified_on_at = r.modified_on_at, personen_mod_id = r.personen_mod_id '
                   'FROM public.verteiler_removed_entries r '
                   'WHERE r.token = $1 AND r.removed_by = session_user AND r.entry_table = %1$L '
                   'AND r.verteiler_id = $2 AND e.verteiler_id = $2 AND e.%2$I = r.member_id '
                   'AND e.xmin::text = (txid_current() %% 4294967296)::text', v_kind || '_verteiler', v_kind || '_id')
      USING p_token, p_list;
  END LOOP;
  DELETE FROM public.stamp_restoring WHERE txid = txid_current();
  DELETE FROM public.verteiler_removed_entries WHERE token = p_token AND removed_by = session_user;
END
$$;

-- The undo of a removal: puts the members back on the list under the caller's rights and rules,
-- as f_verteiler_insert_entries does, those the removal p_token took off with their former stamps.
CREATE FUNCTION f_verteiler_restore_entries(p_token uuid, p_list integer, p_jobs integer[], p_personen integer[],
                                            p_units integer[]) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_verteiler_insert_entries(p_list, p_jobs, p_personen, p_units);
  PERFORM public.f_verteiler_restore_stamps(p_token, p_list);
END
$$;
