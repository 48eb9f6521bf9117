-- Jobs: the merge of two jobs of the program's job operations.

-- Merges the job p_merged into p_remaining: its contacts, list memberships, departments, clipping
-- references and event participations go to the remaining job (memberships, departments and
-- participations the remaining job has already are dropped), then the merged job is deleted. Refused: a job merged with itself,
-- a job that does not exist, a merged job that is a user (users are removed first), and a merged
-- job that rows of another table still name (a table this function does not know yet): they
-- would go with the job. The caller must be allowed to change the remaining job, to delete the
-- merged one and to change the contacts and clippings that move. Runs with its owner's rights,
-- since users may not change link rows; the delete is checked for the caller as any delete is.
CREATE FUNCTION f_jobs_merge(p_remaining integer, p_merged integer)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_table text;
BEGIN
  IF p_remaining IS NOT DISTINCT FROM p_merged THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = 'Ein Job kann nicht mit sich selbst zusammengelegt werden.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM public.jobs WHERE id = p_remaining)
     OR NOT EXISTS (SELECT 1 FROM public.jobs WHERE id = p_merged) THEN
    RAISE EXCEPTION USING ERRCODE = 'no_data_found', MESSAGE = 'Einen der beiden Jobs gibt es nicht mehr.';
  END IF;
  PERFORM public.f_rights_require('update', 'public.jobs', 'id', ARRAY[p_remaining]);
  PERFORM public.f_rights_require('delete', 'public.jobs', 'id', ARRAY[p_merged]);
  PERFORM public.f_rights_require('update', 'public.contacts', 'jobs_id', ARRAY[p_merged]);
  PERFORM public.f_rights_require('update', 'public.clippings', 'jobs_id', ARRAY[p_merged]);
  PERFORM public.f_merge_require_no_hidden_rows('jobs', ARRAY[p_merged]);
  IF EXISTS (SELECT 1 FROM public.rvusers WHERE jobs_id = p_merged) THEN
    RAISE EXCEPTION USING ERRCODE = 'check_violation',
      MESSAGE = 'Der Job ist ein Benutzer; er kann erst nach dem Entfernen des Benutzers zusammengelegt werden.';
  END IF;

  UPDATE public.contacts SET jobs_id = p_remaining WHERE jobs_id = p_merged;
  UPDATE public.jobs_verteiler v SET jobs_id = p_remaining
   WHERE v.jobs_id = p_merged
     AND NOT EXISTS (SELECT 1 FROM public.jobs_verteiler t WHERE t.jobs_id = p_remaining AND t.verteiler_id = v.verteiler_id);
  UPDATE public.jobs_ressorts r SET jobs_id = p_remaining
   WHERE r.id IN (SELECT DISTINCT ON (s.ressorts_id) s.id FROM public.jobs_ressorts s
                   WHERE s.jobs_id = p_merged
                     AND NOT EXISTS (SELECT 1 FROM public.jobs_ressorts t
                                      WHERE t.jobs_id = p_remaining AND t.ressorts_id = s.ressorts_id)
                   ORDER BY s.ressorts_id, s.id);
  UPDATE public.clippings SET jobs_id = p_remaining WHERE jobs_id = p_merged;
  -- An event both took part in keeps the remaining job's participation.
  DELETE FROM public.events_jobs s
   WHERE s.jobs_id = p_merged
     AND EXISTS (SELECT 1 FROM public.events_jobs t WHERE t.jobs_id = p_remaining AND t.events_id = s.events_id);
  UPDATE public.events_jobs SET jobs_id = p_remaining WHERE jobs_id = p_merged;

  -- What is left of the memberships and departments are those the remaining job has already.
  v_table := f_referencing_table('public.jobs', ARRAY[p_merged],
                                 ARRAY['public.jobs_verteiler', 'public.jobs_ressorts']::regclass[]);
  IF v_table IS NOT NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation',
      MESSAGE = format('Der Job wird noch von "%s" verwendet; er wird nicht zusammengelegt.', v_table);
  END IF;
  DELETE FROM public.jobs WHERE id = p_merged;
  RETURN true;
END
$$;
