-- A private list keeps everything below it private: the tree leaves another person's private list
-- and its sub-lists out, and a login that reads or writes the tables itself reaches no more than
-- the tree shows. A sub-list of a private list may itself be public (its owner made it so), so the
-- rule looks at the ancestors, not only at the row.

-- The persons to whom the lists above a list are private, kept with the list so that the row rule
-- is a look at the row itself: no walk a row, and no function that would tell any login which
-- lists lie in whose private view. Taken from the parent whatever a statement writes; a change of
-- a list's parent or privacy is passed on to its sub-lists.
ALTER TABLE verteiler ADD COLUMN private_above integer[] NOT NULL DEFAULT '{}';
-- The walks down the tree (the tree of lists, passing privacy on) go by the parent.
CREATE INDEX verteiler_parent_id_idx ON verteiler (parent_id);

-- From the parent, for a row a statement writes; what the function below writes into the sub-lists
-- (a trigger's update, one level deeper) stays.
CREATE FUNCTION f_trg_verteiler_private_above() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF pg_trigger_depth() > 1 THEN
    RETURN NEW;
  END IF;
  NEW.private_above := coalesce(
    (SELECT p.private_above || CASE WHEN p.visible_only_to_person_id IS NULL THEN '{}'::integer[]
                                    ELSE ARRAY[p.visible_only_to_person_id] END
       FROM public.verteiler p WHERE p.id = NEW.parent_id), '{}');
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_private_above BEFORE INSERT OR UPDATE ON verteiler
  FOR EACH ROW EXECUTE FUNCTION f_trg_verteiler_private_above();

-- Passes a changed row's privacy on to all its sub-lists in one statement. Runs with the owner's
-- rights: the sub-lists may be private to others.
CREATE FUNCTION f_trg_verteiler_private_above_down() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF pg_trigger_depth() > 1 THEN
    RETURN NULL;
  END IF;
  WITH RECURSIVE down (id, owner, above, steps) AS (
    SELECT s.id, s.visible_only_to_person_id,
           NEW.private_above || CASE WHEN NEW.visible_only_to_person_id IS NULL THEN '{}'::integer[]
                                     ELSE ARRAY[NEW.visible_only_to_person_id] END, 1
      FROM public.verteiler s WHERE s.parent_id = NEW.id AND s.id <> NEW.id
    UNION ALL
    SELECT s.id, s.visible_only_to_person_id,
           d.above || CASE WHEN d.owner IS NULL THEN '{}'::integer[] ELSE ARRAY[d.owner] END, d.steps + 1
      FROM public.verteiler s JOIN down d ON s.parent_id = d.id
     WHERE d.steps < 1000
  )
  UPDATE public.verteiler v SET private_above = d.above
    FROM (SELECT DISTINCT ON (down.id) down.id, down.above FROM down ORDER BY down.id, down.steps) d
   WHERE v.id = d.id AND v.private_above IS DISTINCT FROM d.above;
  RETURN NULL;
END
$$;

CREATE TRIGGER trg_private_above_down AFTER UPDATE ON verteiler
  FOR EACH ROW
  WHEN (OLD.private_above IS DISTINCT FROM NEW.private_above
        OR OLD.visible_only_to_person_id IS DISTINCT FROM NEW.visible_only_to_person_id)
  EXECUTE FUNCTION f_trg_verteiler_private_above_down();

-- For every command: no login reads, changes or deletes a list below another person's private
-- list, nor hangs one there, by INSERT or by moving it with UPDATE (the key check of parent_id
-- sees every list). A login that is no user's has no private lists above anything.
CREATE POLICY verteiler_private_above ON verteiler AS RESTRICTIVE
  USING (private_above <@ ARRAY[(SELECT f_personen_get_current_user_id())])
  WITH CHECK (private_above <@ ARRAY[(SELECT f_personen_get_current_user_id())]);

-- Whether the list p_list is hidden from the caller: private to another person or below such a
-- list. For the merges, which run with their owner's rights and must not move what the caller
-- cannot see.
CREATE FUNCTION f_verteiler_hidden_from_caller(p_list integer) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM public.verteiler v, (SELECT public.f_personen_get_current_user_id() AS id) me
                  WHERE v.id = p_list
                    AND ((v.visible_only_to_person_id IS NOT NULL AND v.visible_only_to_person_id IS DISTINCT FROM me.id)
                         OR NOT v.private_above <@ ARRAY[me.id]));
$$;

-- The policies hold for the rows a statement names; the rows a deleted list's cascade takes along
-- pass by them. Those must not include another person's private lists or what lies below them:
-- the statement is refused instead.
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
                 OR NOT g.private_above <@ ARRAY[v_me]) THEN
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
