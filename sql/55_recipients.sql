-- Recipient sets of mass e-mail and serial letters: the partners that lack a letter salutation.

-- One row per given partner without a letter salutation (NULL or blanks): a person by its own,
-- a job by its person's, a company unit by its company's. Persons first, then jobs, then units,
-- each in the order given; ids without a row are left out.
CREATE FUNCTION f_contactpartner_with_missing_briefanrede(p_personen integer[], p_jobs integer[],
                                                          p_companyunits integer[])
RETURNS TABLE (model_id text)
LANGUAGE sql STABLE AS $$
  SELECT m.model_id FROM (
    SELECT 'personen:' || p.id AS model_id, 1 AS part, g.n
      FROM unnest(p_personen) WITH ORDINALITY g(id, n)
      JOIN vw_personen_masked p ON p.id = g.id
     WHERE btrim(coalesce(p.anrede_brief, ''), E' \t\r\n') = ''
    UNION ALL
    SELECT 'jobs:' || j.id, 2, g.n
      FROM unnest(p_jobs) WITH ORDINALITY g(id, n)
      JOIN jobs j ON j.id = g.id
      LEFT JOIN vw_personen_masked p ON p.id = j.personen_id
     WHERE btrim(coalesce(p.anrede_brief, ''), E' \t\r\n') = ''
    UNION ALL
    SELECT 'companyunits:' || cu.id, 3, g.n
      FROM unnest(p_companyunits) WITH ORDINALITY g(id, n)
      JOIN companyunits cu ON cu.id = g.id
      LEFT JOIN companies c ON c.id = cu.companies_id
     WHERE btrim(coalesce(c.anrede_brief, ''), E' \t\r\n') = ''
  ) m
  ORDER BY m.part, m.n;
$$;
