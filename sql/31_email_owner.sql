-- Finding the records that carry an e-mail address (a mail taken from a mail program is stored
-- with its sender's record).

-- The bare address, compared without regard to letter case. No check: an invalid text must find
-- nothing rather than fail.
CREATE DOMAIN emailadresse AS citext;

-- One row per person, job or company unit whose address is the given one; the five texts fill
-- the chooser when there are several. A person anonymised for the caller is not found by its own
-- address, nor are its jobs (the masked persons and jobs carry none).
CREATE FUNCTION f_email_find_owner(p_address emailadresse)
  RETURNS TABLE ("Nachname" text, "Vorname" text, "Firma" text, "1. Emailadresse" text, "2.Emailadresse" text,
                 "table" regclass, id integer, model_id text)
LANGUAGE sql STABLE AS $$
  SELECT p.nachname, p.vorname, NULL::text, p.emailadresse, NULL::text,
         'personen'::regclass, p.id, 'personen:' || p.id
    FROM vw_personen_masked p
   WHERE lower(btrim(p.emailadresse)) = lower(btrim(p_address::text))
  UNION ALL
  SELECT p.nachname, p.vorname, c.name, j.emailadresse, j.emailadresse_manuell,
         'jobs'::regclass, j.id, 'jobs:' || j.id
    FROM vw_jobs_masked j
    JOIN vw_personen_masked p ON p.id = j.personen_id
    LEFT JOIN companyunits cu ON cu.id = j.companyunits_id
    LEFT JOIN companies c ON c.id = cu.companies_id
   WHERE lower(btrim(p_address::text)) IN (lower(btrim(j.emailadresse)), lower(btrim(j.emailadresse_manuell)))
  UNION ALL
  SELECT NULL::text, NULL::text, c.name || coalesce(' (' || cu.name || ')', ''), cu.emailadresse, NULL::text,
         'companyunits'::regclass, cu.id, 'companyunits:' || cu.id
    FROM companyunits cu
    LEFT JOIN companies c ON c.id = cu.companies_id
   WHERE cu.id <> 1 AND lower(btrim(cu.emailadresse)) = lower(btrim(p_address::text))
   ORDER BY 6, 7
$$;
