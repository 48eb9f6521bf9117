-- Operations of the CRM list on distribution-list entries that the entry functions of
-- 57_verteiler_entries.sql do not cover. They run with the caller's rights, so the row rules and
-- delete checks of the entry tables hold for them as for a plain INSERT or DELETE.

-- Puts another job of the same person in the place of a job on a plain list: the job leaves the
-- list and the other job joins it (unless it is on it already). Jobs of two different persons, a
-- job that is not on the list and a search-based list are refused; nothing changes then.
CREATE FUNCTION f_verteiler_replace_job(p_list integer, p_job integer, p_other_job integer) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_person integer;
  v_other_person integer;
BEGIN
  PERFORM public.f_verteiler_require_plain_list(p_list);
  IF p_job IS NULL OR p_other_job IS NULL OR p_job = p_other_job THEN
    RAISE EXCEPTION 'Es müssen zwei verschiedene Jobs angegeben werden.' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  SELECT j.personen_id INTO v_person FROM public.jobs j WHERE j.id = p_job;
  SELECT j.personen_id INTO v_other_person FROM public.jobs j WHERE j.id = p_other_job;
  IF v_person IS NULL OR v_other_person IS NULL OR v_person <> v_other_person THEN
    RAISE EXCEPTION 'Ein Job kann nur durch einen anderen Job derselben Person ersetzt werden.'
      USING ERRCODE = 'check_violation';
  END IF;
  DELETE FROM public.jobs_verteiler WHERE verteiler_id = p_list AND jobs_id = p_job;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Der Job steht nicht in diesem Verteiler.' USING ERRCODE = 'no_data_found';
  END IF;
  PERFORM public.f_verteiler_require_unique_in_subs(p_list, ARRAY[p_other_job], NULL, NULL);
  INSERT INTO public.jobs_verteiler (verteiler_id, jobs_id) VALUES (p_list, p_other_job) ON CONFLICT DO NOTHING;
END
$$;
