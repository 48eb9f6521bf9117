-- The recipients handed to f_emailsendings_savecontacts as rows: positions of the five arrays
-- belong together; a position without a recipient is skipped and a recipient named twice counts
-- once, with its first salutation. A recipient is keyed by its table and its id (contacts names
-- exactly one of the three ids, the one of its to_table).
CREATE FUNCTION f_emailsendings_savecontacts_wanted(p_tables text[], p_personen integer[], p_jobs integer[],
                                                    p_companyunits integer[], p_anreden text[])
RETURNS TABLE (pos integer, to_table text, recipient_id integer, anrede text)
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT DISTINCT ON (w.to_table, w.recipient_id) w.pos, w.to_table, w.recipient_id, w.anrede
    FROM (SELECT u.pos::integer AS pos, lower(u.t) AS to_table,
                 CASE lower(u.t) WHEN 'personen' THEN u.p WHEN 'jobs' THEN u.j WHEN 'companyunits' THEN u.c END
                   AS recipient_id,
                 nullif(u.a, '') AS anrede
            -- In one pass: an element of a text array, or of one with NULLs, is found by walking
            -- the array from its start, which made a subscript per position quadratic.
            FROM unnest(p_tables, p_personen, p_jobs, p_companyunits, p_anreden) WITH ORDINALITY
                 AS u(t, p, j, c, a, pos)) w
   WHERE w.recipient_id IS NOT NULL
   ORDER BY w.to_table, w.recipient_id, w.pos;
$$;

-- The delivery records of a mailing, written at every save of its template window from the
-- complete recipient list of that moment. A record that was sent, or whose draft was handed to the
-- mail program, is never touched: it keeps its time, salutation and name. Unsent records follow the list: new recipients get one, listed ones
-- take the current salutation, subject and customer, those of recipients no longer listed are
-- deleted. Runs with the caller's rights, so the row rules of contacts hold as for any other
-- write. A mailing without a row (a template window saved before its mailing was ever stored)
-- has no delivery records to write. Answers the mailing's number of delivery records.
--
-- One statement: the list and the mailing's records are each read once and matched by hash
-- joins, so a save takes time in proportion to the recipients (a record matched against the list
-- one by one made saving a large mailing again quadratic). The three writes touch different rows.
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

  WITH wanted AS MATERIALIZED (
         SELECT * FROM public.f_emailsendings_savecontacts_wanted(p_tables, p_personen, p_jobs, p_companyunits,
                                                                  p_anreden)),
       existing AS MATERIALIZED (
         SELECT c.id, c.to_table, coalesce(c.personen_id, c.jobs_id, c.companyunits_id) AS recipient_id,
                (c.datetimesentonat IS NOT NULL OR c.handedovertoclientat IS NOT NULL) AS sent, c.anrede_brief,
                c.name, c.customers_id
           -- The salutation as the caller may read it (masked for a person anonymised for it).
           FROM public.vw_contacts_masked c
          WHERE c.emailsendings_id = p_emailsendings_id),
       gone AS (
         DELETE FROM public.contacts c
          USING existing e LEFT JOIN wanted w ON w.to_table = e.to_table AND w.recipient_id = e.recipient_id
          WHERE c.id = e.id AND NOT e.sent AND w.recipient_id IS NULL
         RETURNING c.id),
       changed AS (
         UPDATE public.contacts c
            SET anrede_brief = w.anrede, name = p_subject, customers_id = p_customers_id
           FROM existing e JOIN wanted w ON w.to_table = e.to_table AND w.recipient_id = e.recipient_id
          WHERE c.id = e.id AND NOT e.sent
            AND (e.anrede_brief IS DISTINCT FROM w.anrede OR e.name IS DISTINCT FROM p_subject
                 OR e.customers_id IS DISTINCT FROM p_customers_id)
         RETURNING c.id),
       added AS (
         INSERT INTO public.contacts (contacttype_id, name, anrede_brief, to_table, personen_id, jobs_id,
                                      companyunits_id, customers_id, emailsendings_id)
         SELECT 6, p_subject, w.anrede, w.to_table,
                CASE w.to_table WHEN 'personen' THEN w.recipient_id END,
                CASE w.to_table WHEN 'jobs' THEN w.recipient_id END,
                CASE w.to_table WHEN 'companyunits' THEN w.recipient_id END,
                p_customers_id, p_emailsendings_id
           FROM wanted w LEFT JOIN existing e ON e.to_table = w.to_table AND e.recipient_id = w.recipient_id
          WHERE e.id IS NULL
          ORDER BY w.pos
         RETURNING id)
  -- Every part of the statement runs, whether the count names it or not.
  SELECT (SELECT count(*) FROM existing) - (SELECT count(*) FROM gone) + (SELECT count(*) FROM added)
    INTO v_count;
  RETURN v_count;
END
$$;
