-- A private list keeps everything below it private: the tree leaves another person's private list
-- and its sub-lists out, and a login that reads the tables itself finds no more than the tree
-- shows. A sub-list of a private list may itself be public (its owner made it so), so the rule
-- looks at the ancestors, not only at the row.

-- Whether the list p_parent or one of its ancestors is private to another person. Runs with the
-- owner's rights, since the walk must see the private lists the caller may not.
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

CREATE POLICY verteiler_private_above ON verteiler AS RESTRICTIVE FOR SELECT
  USING (parent_id IS NULL OR NOT public.f_verteiler_below_others_private(parent_id));

-- Nor can another login hang a list of its own below it (the key check of parent_id sees every
-- list).
CREATE POLICY verteiler_private_above_insert ON verteiler AS RESTRICTIVE FOR INSERT
  WITH CHECK (parent_id IS NULL OR NOT public.f_verteiler_below_others_private(parent_id));

-- The paths of the lists, as the caller may see them: a private list of another person names
-- neither itself nor its sub-lists in a path.
ALTER VIEW vw_verteiler_path SET (security_invoker = true);
