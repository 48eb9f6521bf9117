-- A private list keeps everything below it private: the tree leaves another person's private list
-- and its sub-lists out, and a login that reads or writes the tables itself reaches no more than
-- the tree shows. A sub-list of a private list may itself be public (its owner made it so), so the
-- rule looks at the ancestors, not only at the row.

-- Whether the list p_parent or one of its ancestors is private to another person: a row whose
-- parent this is lies in that person's private view (and so does p_parent, for the merges). Runs with the owner's rights, since the walk
-- must see the private lists the caller may not; it answers for one id only, never with ids.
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

-- For every command: no login reads, changes or deletes a list below another person's private
-- list, nor hangs one there (the key check of parent_id sees every list), by INSERT or by moving
-- it with UPDATE.
CREATE POLICY verteiler_private_above ON verteiler AS RESTRICTIVE
  USING (parent_id IS NULL OR NOT public.f_verteiler_below_others_private(parent_id))
  WITH CHECK (parent_id IS NULL OR NOT public.f_verteiler_below_others_private(parent_id));

-- The policies hold for the rows a statement names; the rows a deleted list's cascade takes along
-- pass by them. Those must not include another person's private lists or what lies below them:
-- the statement is refused instead. Of a deleted chain, the topmost row's parent is still there,
-- so the walk up from it sees a private ancestor that stays.
CREATE FUNCTION f_trg_verteiler_delete_hidden() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_me integer;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM gone) OR pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN NULL;
  END IF;
  v_me := public.f_personen_get_current_user_id();
  IF EXISTS (SELECT 1 FROM gone g
              WHERE (g.visible_only_to_person_id IS NOT NULL AND g.visible_only_to_person_id IS DISTINCT FROM v_me)
                 OR (g.parent_id IS NOT NULL AND public.f_verteiler_below_others_private(g.parent_id))) THEN
    RAISE EXCEPTION 'Unter dem Verteiler liegen private Verteiler eines anderen Benutzers; er wird nicht gelöscht.'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NULL;
END
$$;

CREATE TRIGGER trg_delete_hidden AFTER DELETE ON verteiler REFERENCING OLD TABLE AS gone
  FOR EACH STATEMENT EXECUTE FUNCTION f_trg_verteiler_delete_hidden();

-- The paths of the lists, as the caller may see them: a private list of another person names
-- neither itself nor its sub-lists in a path.
ALTER VIEW vw_verteiler_path SET (security_invoker = true);
