-- The person window's duplicate-name check reads persons as the caller may see them: the
-- visibility of a row of vw_personen_masked, as that of a row of personen (its full name is
-- fullname(vw_personen_masked) of 56_pickers.sql).

CREATE FUNCTION f_record_visible_to_currentuser(p vw_personen_masked) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT p.visible_only_to_person_id IS NULL
      OR p.visible_only_to_person_id = public.f_personen_get_current_user_id();
$$;
