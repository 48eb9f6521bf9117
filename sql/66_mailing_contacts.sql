-- The recipients handed to f_emailsendings_savecontacts as rows: positions of the five arrays
-- belong together; a position without a recipient is skipped and a recipient named twice counts
-- once, with its first salutation. A recipient is keyed by its table and its id (contacts names
-- exactly one of the three ids, the one of its to_table).
CREATE FUNCTION f_emailsendings_savecontacts_wanted(p_tables text[], p_personen integer[], p_jobs integer[],
                                                    p_companyunits integer[], p_anreden text[])
RETURNS TABLE (pos integer, to_table text, recipient_id integer, anrede text)
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT DISTINCT ON (w.to_table, w.recipient_id) w.pos, w.to_table, w.recipient_id, w.anrede
    FROM (SELECT g AS pos, lower(p_tables[g]) AS to_table,
                 CASE lower(p_tables[g]) WHEN 'personen' THEN p_personen[g] WHEN 'jobs' THEN p_jobs[g]
                                         WHEN 'companyunits' THEN p_companyunits[g] END AS recipient_id,
                 nullif(p_anreden[g], '') AS anrede
            FROM generate_series(1, coalesce(array_length(p_tables, 1), 0)) g) w
   WHERE w.recipient_id IS NOT NULL
   ORDER BY w.to_table, w.recipient_id, w.pos;
$$;

-- The delivery records of a mailing, written at every save of its template window from the
-- complete recipient list of that moment. A record that was sent is never touched: it keeps its
-- time, salutation and name. Unsent records follow the list: new recipients get one, listed ones
-- take the current salutation, subject and customer, those of recipients no longer listed are
-- deleted. Runs with the caller's rights, so the row rules of contacts hold as for any other
-- write. A mailing without a row (a template window saved before its mailing was ever stored)
-- has no delivery records to write. Answers the mailing's number of delivery records.
CREATE FUNCTION f_emailsendings_savecontacts(p_tables text[], p_personen integer[], p_jobs integer[],
                                             p_companyunits integer[], p_anreden text[],
                                             p_emailsendings_id integer, p_subject text,
                                             p_customers_id integer)
RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_count integer;
BEGIN
  IF p_emailsendings_id IS NULL
     OR NOT EXISTS (SELECT 1 FROM public.emailsendings s WHERE s.id = p_emailsendings_id) THEN
    RETURN 0;
  END IF;

  DELETE FROM public.contacts c
   WHERE c.emailsendings_id = p_emailsendings_id
     AND c.datetimesentonat IS NULL
     AND NOT EXISTS (SELECT 1
                       FROM public.f_emailsendings_savecontacts_wanted(p_tables, p_personen, p_jobs,
                                                                       p_companyunits, p_anreden) w
                      WHERE w.to_table = c.to_table
                        AND w.recipient_id = coalesce(c.personen_id, c.jobs_id, c.companyunits_id));

  -- The salutation is compared as the caller reads it (masked for a person anonymised for it).
  UPDATE public.contacts c
     SET anrede_brief = w.anrede, name = p_subject, customers_id = p_customers_id
    FROM public.f_emailsendings_savecontacts_wanted(p_tables, p_personen, p_jobs, p_companyunits, p_anreden) w,
         public.vw_contacts_masked m
   WHERE c.emailsendings_id = p_emailsendings_id
     AND c.datetimesentonat IS NULL
     AND w.to_table = c.to_table
     AND w.recipient_id = coalesce(c.personen_id, c.jobs_id, c.companyunits_id)
     AND m.id = c.id
     AND (m.anrede_brief IS DISTINCT FROM w.anrede OR c.name IS DISTINCT FROM p_subject
          OR c.customers_id IS DISTINCT FROM p_customers_id);

  INSERT INTO public.contacts (contacttype_id, name, anrede_brief, to_table, personen_id, jobs_id,
                               companyunits_id, customers_id, emailsendings_id)
  SELECT 6, p_subject, w.anrede, w.to_table,
         CASE w.to_table WHEN 'personen' THEN w.recipient_id END,
         CASE w.to_table WHEN 'jobs' THEN w.recipient_id END,
         CASE w.to_table WHEN 'companyunits' THEN w.recipient_id END,
         p_customers_id, p_emailsendings_id
    FROM public.f_emailsendings_savecontacts_wanted(p_tables, p_personen, p_jobs, p_companyunits, p_anreden) w
   WHERE NOT EXISTS (SELECT 1 FROM public.contacts c
                      WHERE c.emailsendings_id = p_emailsendings_id
                        AND c.to_table = w.to_table
                        AND coalesce(c.personen_id, c.jobs_id, c.companyunits_id) = w.recipient_id)
   ORDER BY w.pos;

  SELECT count(*) INTO v_count FROM public.contacts c WHERE c.emailsendings_id = p_emailsendings_id;
  RETURN v_count;
END
$$;
