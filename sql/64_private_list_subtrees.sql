-- A private list keeps everything below it private: the tree leaves another person's private list
-- and its sub-lists out, and a login that reads the tables itself finds no more than the tree
-- shows. A sub-list of a private list may itself be public (its owner made it so), so the rule
-- looks at the ancestors, not only at the row.

-- The lists below a list that is private to another person (not that list itself, which the rule
-- of 57_verteiler_entries.sql hides). Runs with the owner's rights, since the walk must see the
-- private lists the caller may not. One walk a statement: the row rule asks for the set once.
CREATE FUNCTION f_verteiler_ids_below_others_private() RETURNS SETOF integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
  WITH RECURSIVE
  me (id) AS (SELECT public.f_personen_get_current_user_id()),
  below (id, steps) AS (
    SELECT v.id, 1 FROM public.verteiler v, me
     WHERE v.visible_only_to_person_id IS NOT NULL AND v.visible_only_to_person_id IS DISTINCT FROM me.id
    UNION ALL
    SELECT v.id, b.steps + 1 FROM public.verteiler v JOIN below b ON v.parent_id = b.id
     WHERE b.steps < 1000
  )
  SELECT b.id FROM below b WHERE b.steps > 1;
$$;

CREATE POLICY verteiler_private_above ON verteiler AS RESTRICTIVE FOR SELECT
  USING (id NOT IN (SELECT public.f_verteiler_ids_below_others_private()));

-- Whether the list p_parent or one of its ancestors is private to another person, for one new
-- row: no login hangs a list of its own below another person's private list (the key check of
-- parent_id sees every list).
CREATE FUNCTION f_verteiler_below_others_private(p_parent integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
  WITH RECURSIVE
  me (id) AS (SELECT public.f_personen_get_current_user_id()),
  up (id, parent_id, owner, steps) AS (
    SELECT v.id, v.parent_id, v.visible_only_to_person_id, 1 FROM public.verteiler v WHERE v.id = p_parent
    UNION ALL
    SELECT v.id, v.parent_id, v.visible_only_to_person_id, u.steps + 1
      FROM public.verteiler v JOIN up u ON v.id = u.parent_id
     WHERE u.steps < 1000
  )
  SELECT EXISTS (SELECT 1 FROM up, me WHERE up.owner IS NOT NULL AND up.owner IS DISTINCT FROM me.id);
$$;

CREATE POLICY verteiler_private_above_insert ON verteiler AS RESTRICTIVE FOR INSERT
  WITH CHECK (parent_id IS NULL OR NOT public.f_verteiler_below_others_private(parent_id));

-- The paths of the lists, as the caller may see them: a private list of another person names
-- neither itself nor its sub-lists in a path.
ALTER VIEW vw_verteiler_path SET (security_invoker = true);
