-- The person and company list of the CRM page: persons with their jobs, companies with their
-- units and the jobs in them, each as a tree, and the list entries of distribution lists,
-- departments and company types. Every row source has the same columns (the CRM row): first the
-- record's id and the columns a user can choose for the list, then the columns that place the
-- row in its record and tree, which lists hide.

CREATE FUNCTION f_lowerutf8(p_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT lower(p_text) $$;

-- The sort key of a name: lower case, umlauts spelled out, and every run of digits padded to the
-- same width, so that "Liste 9" sorts before "Liste 10".
CREATE FUNCTION f_getorderbyfriendlyversion(p_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT coalesce(string_agg(CASE WHEN m.part[1] ~ '^[0-9]' AND length(m.part[1]) < 20
                                  THEN lpad(m.part[1], 20, '0') ELSE m.part[1] END, '' ORDER BY m.n), '')
    FROM regexp_matches(replace(replace(replace(replace(lower(p_text), 'ä', 'ae'), 'ö', 'oe'), 'ü', 'ue'), 'ß', 'ss'),
                        '[0-9]+|[^0-9]+', 'g') WITH ORDINALITY AS m(part, n)
   WHERE p_text IS NOT NULL
$$;

-- The head office of each company: its first unit directly below the placeholder row 1. In the
-- company tree the company's own row stands for it.
CREATE VIEW vw_companies_headoffice AS
SELECT DISTINCT ON (u.companies_id) u.companies_id, u.id AS companyunits_id
  FROM companyunits u
 WHERE coalesce(u.parent_id, 1) = 1 AND u.id <> 1
 ORDER BY u.companies_id, u.id;

-- Where each unit stands in the company tree: the head office merges with the company (level 1),
-- the other units follow their parents, and a unit below the head office hangs on the company.
CREATE VIEW vw_companyunits_listposition AS
WITH RECURSIVE pos (id, companies_id, is_headoffice, level, parent_table, parent_id) AS (
  SELECT u.id, u.companies_id, h.companyunits_id IS NOT NULL,
         CASE WHEN h.companyunits_id IS NOT NULL THEN 1 ELSE 2 END, 'companies'::text, u.companies_id
    FROM companyunits u
    LEFT JOIN vw_companies_headoffice h ON h.companyunits_id = u.id
   WHERE coalesce(u.parent_id, 1) = 1 AND u.id <> 1
  UNION ALL
  SELECT u.id, u.companies_id, false, p.level + 1,
         CASE WHEN p.is_headoffice THEN 'companies' ELSE 'companyunits' END,
         CASE WHEN p.is_headoffice THEN p.companies_id ELSE p.id END
    FROM companyunits u
    JOIN pos p ON u.parent_id = p.id
   WHERE u.id <> 1
)
SELECT * FROM pos;

-- The path of every company type below the root, names joined by "/" ("Medien/Print").
CREATE VIEW vw_companytypes_path AS
WITH RECURSIVE path (id, path) AS (
  SELECT t.id, t.name FROM companytypes t WHERE t.parent_id = 1
  UNION ALL
  SELECT t.id, p.path || '/' || t.name FROM companytypes t JOIN path p ON t.parent_id = p.id WHERE t.id <> 1
)
SELECT * FROM path;

-- The path of every distribution list below the fixed rows 1 to 3.
CREATE VIEW vw_verteiler_path AS
WITH RECURSIVE path (id, path) AS (
  SELECT v.id, v.bezeichnung FROM verteiler v WHERE v.parent_id IN (1, 2, 3) AND v.id > 3
  UNION ALL
  SELECT v.id, p.path || '/' || v.bezeichnung FROM verteiler v JOIN path p ON v.parent_id = p.id WHERE v.id > 3
)
SELECT * FROM path;

-- The choosable columns of each kind of row, by record id. A person anonymised for the caller
-- shows, and is searched and sorted by, the mask, as in vw_personen_detail; its jobs mask its name,
-- salutations and birth date and their phones and e-mail addresses.
CREATE VIEW vw_crmcontent_personen AS
SELECT p.id,
       concat_ws(', ', nullif(f_personen_masked(a.hidden, p.nachname), ''), nullif(f_personen_masked(a.hidden, p.vorname), ''))
         AS name,
       f_personen_masked(a.hidden, p.vorname) AS vorname, f_personen_masked(a.hidden, p.nachname) AS nachname,
       NULL::text AS firma, NULL::text AS "Firma (ohne Abt.)",
       f_personen_masked(a.hidden, h.city) AS city, f_personen_masked(a.hidden, h.street) AS strasse,
       f_personen_masked(a.hidden, h.plz) AS plz, h.region, h.country AS land,
       f_personen_masked(a.hidden, p.telefon) AS telefon, f_personen_masked(a.hidden, p.fax) AS fax,
       CASE WHEN a.hidden THEN NULL ELSE p.emailadresse END AS "E-Mail", NULL::text AS companies_type,
       (SELECT string_agg(r.name, ', ' ORDER BY r.name)
          FROM personen_ressorts l JOIN ressorts r ON r.id = l.ressorts_id WHERE l.personen_id = p.id) AS ressorts,
       f_personen_masked(a.hidden, p.funktion) AS funktion,
       f_personen_masked(a.hidden, p.anrede_adresse) AS "Anrede (Adresse)",
       f_personen_masked(a.hidden, p.anrede_brief) AS "Anrede (Brief)", NULL::integer AS auflage, p.sprache, NULL::integer AS onlinevisits,
       coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), p.create_user) AS "angelegt von",
       CASE WHEN a.hidden THEN NULL ELSE p.birthdate END AS "Geburtsdatum",
       f_personen_masked(a.hidden, p.notiz) AS notiz, NULL::text AS verlag
  FROM personen p
  CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a
  LEFT JOIN vw_hausadressen_detail h ON h.id = p.hausadressen_id
  LEFT JOIN vw_personen_masked cp ON cp.id = p.personen_create_id;

-- A job shows its own address when it has one, else its unit's.
CREATE VIEW vw_crmcontent_jobs AS
SELECT j.id,
       concat_ws(', ', nullif(f_personen_masked(a.hidden, p.nachname), ''), nullif(f_personen_masked(a.hidden, p.vorname), ''))
         AS name,
       f_personen_masked(a.hidden, p.vorname) AS vorname, f_personen_masked(a.hidden, p.nachname) AS nachname,
       concat_ws(' - ', c.name, CASE WHEN ho.companyunits_id IS NULL THEN u.name END) AS firma,
       c.name AS "Firma (ohne Abt.)",
       h.city, h.street AS strasse, h.plz, h.region, h.country AS land,
       coalesce(nullif(j.telefon_manuell, ''), j.telefon) AS telefon, j.fax,
       coalesce(nullif(j.emailadresse_manuell, ''), j.emailadresse) AS "E-Mail", tp.path AS companies_type,
       (SELECT string_agg(r.name, ', ' ORDER BY r.name)
          FROM jobs_ressorts l JOIN ressorts r ON r.id = l.ressorts_id WHERE l.jobs_id = j.id) AS ressorts,
       j.funktion, f_personen_masked(a.hidden, p.anrede_adresse) AS "Anrede (Adresse)",
       f_personen_masked(a.hidden, p.anrede_brief) AS "Anrede (Brief)",
       c.auflage, coalesce(p.sprache, c.sprache) AS sprache, c.onlinevisits,
       coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), j.create_user) AS "angelegt von",
       CASE WHEN a.hidden THEN NULL ELSE p.birthdate END AS "Geburtsdatum", j.notiz, c.verlag
  FROM vw_jobs_masked j
  JOIN personen p ON p.id = j.personen_id
  CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a
  JOIN companyunits u ON u.id = j.companyunits_id
  LEFT JOIN companies c ON c.id = u.companies_id
  LEFT JOIN vw_companies_headoffice ho ON ho.companyunits_id = u.id
  LEFT JOIN vw_companytypes_path tp ON tp.id = c.companytypes_id
  LEFT JOIN vw_hausadressen_detail h ON h.id = CASE WHEN coalesce(j.hausadressen_id, 1) <> 1 THEN j.hausadressen_id
                                          ELSE u.hausadressen_id END
  LEFT JOIN vw_personen_masked cp ON cp.id = j.personen_create_id;

CREATE VIEW vw_crmcontent_companyunits AS
SELECT u.id, u.name, NULL::text AS vorname, NULL::text AS nachname,
       concat_ws(' - ', c.name, CASE WHEN ho.companyunits_id IS NULL THEN u.name END) AS firma,
       c.name AS "Firma (ohne Abt.)",
       h.city, h.street AS strasse, h.plz, h.region, h.country AS land,
       u.telefon, u.fax, u.emailadresse AS "E-Mail", tp.path AS companies_type,
       (SELECT string_agg(r.name, ', ' ORDER BY r.name)
          FROM companyunits_ressorts l JOIN ressorts r ON r.id = l.ressorts_id WHERE l.companyunits_id = u.id)
         AS ressorts,
       NULL::text AS funktion, NULL::text AS "Anrede (Adresse)", c.anrede_brief AS "Anrede (Brief)",
       c.auflage, coalesce(u.sprache, c.sprache) AS sprache, c.onlinevisits,
       coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), u.create_user) AS "angelegt von",
       NULL::date AS "Geburtsdatum", NULL::text AS notiz, c.verlag
  FROM companyunits u
  LEFT JOIN companies c ON c.id = u.companies_id
  LEFT JOIN vw_companies_headoffice ho ON ho.companyunits_id = u.id
  LEFT JOIN vw_companytypes_path tp ON tp.id = c.companytypes_id
  LEFT JOIN vw_hausadressen_detail h ON h.id = u.hausadressen_id
  LEFT JOIN vw_personen_masked cp ON cp.id = u.personen_create_id
 WHERE u.id <> 1;

-- A company shows the address and numbers of its head office.
CREATE VIEW vw_crmcontent_companies AS
SELECT c.id, c.name, NULL::text AS vorname, NULL::text AS nachname, c.name AS firma, c.name AS "Firma (ohne Abt.)",
       h.city, h.street AS strasse, h.plz, h.region, h.country AS land,
       u.telefon, u.fax, u.emailadresse AS "E-Mail", tp.path AS companies_type,
       (SELECT string_agg(r.name, ', ' ORDER BY r.name)
          FROM companies_ressorts l JOIN ressorts r ON r.id = l.ressorts_id WHERE l.companies_id = c.id) AS ressorts,
       NULL::text AS funktion, NULL::text AS "Anrede (Adresse)", c.anrede_brief AS "Anrede (Brief)",
       c.auflage, c.sprache, c.onlinevisits,
       coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), c.create_user) AS "angelegt von",
       NULL::date AS "Geburtsdatum", c.notiz, c.verlag
  FROM companies c
  LEFT JOIN vw_companies_headoffice ho ON ho.companies_id = c.id
  LEFT JOIN companyunits u ON u.id = ho.companyunits_id
  LEFT JOIN vw_companytypes_path tp ON tp.id = c.companytypes_id
  LEFT JOIN vw_hausadressen_detail h ON h.id = u.hausadressen_id
  LEFT JOIN vw_personen_masked cp ON cp.id = c.personen_create_id;

-- Every unit as a row of the company tree, the head offices included (distribution lists hold
-- head offices as entries; the tree itself shows them as their company).
CREATE VIEW vw_crmrow_companyunits AS
SELECT x.*, 'companyunits:' || x.id AS model_id, 'companyunits'::regclass AS "table", NULL::integer AS personen_id,
       true AS isactive, lp.parent_id, lp.parent_table || ':' || lp.parent_id AS parent_model_id,
       EXISTS (SELECT 1 FROM companyunits s WHERE s.parent_id = x.id)
         OR EXISTS (SELECT 1 FROM jobs j WHERE j.companyunits_id = x.id) AS hassubs,
       lp.level, false AS opensubs, lp.parent_table, x.id AS companyunits_id, lp.companies_id
  FROM vw_crmcontent_companyunits x
  JOIN vw_companyunits_listposition lp ON lp.id = x.id;

CREATE VIEW vw_hllist_personen AS
SELECT x.*, 'personen:' || x.id AS model_id, 'personen'::regclass AS "table", x.id AS personen_id, true AS isactive,
       NULL::integer AS parent_id, NULL::text AS parent_model_id,
       EXISTS (SELECT 1 FROM jobs j WHERE j.personen_id = x.id) AS hassubs, 1 AS level, false AS opensubs,
       NULL::text AS parent_table, NULL::integer AS companyunits_id, NULL::integer AS companies_id
  FROM vw_crmcontent_personen x
UNION ALL
SELECT x.*, 'jobs:' || x.id, 'jobs'::regclass, j.personen_id, j.jobstatus_id IS DISTINCT FROM 8,
       j.personen_id, 'personen:' || j.personen_id, false, 2, false,
       'personen', j.companyunits_id, u.companies_id
  FROM vw_crmcontent_jobs x
  JOIN jobs j ON j.id = x.id
  JOIN companyunits u ON u.id = j.companyunits_id;

CREATE VIEW vw_hllist_companiestree AS
SELECT x.*, 'companies:' || x.id AS model_id, 'companies'::regclass AS "table", NULL::integer AS personen_id,
       true AS isactive, NULL::integer AS parent_id, NULL::text AS parent_model_id,
       EXISTS (SELECT 1 FROM vw_companyunits_listposition lp WHERE lp.companies_id = x.id AND lp.level = 2)
         OR EXISTS (SELECT 1 FROM jobs j WHERE j.companyunits_id = ho.companyunits_id) AS hassubs,
       1 AS level, false AS opensubs, NULL::text AS parent_table, ho.companyunits_id, x.id AS companies_id
  FROM vw_crmcontent_companies x
  LEFT JOIN vw_companies_headoffice ho ON ho.companies_id = x.id
UNION ALL
SELECT r.*
  FROM vw_crmrow_companyunits r
 WHERE r.level > 1
UNION ALL
SELECT x.*, 'jobs:' || x.id, 'jobs'::regclass, j.personen_id, j.jobstatus_id IS DISTINCT FROM 8,
       CASE WHEN lp.is_headoffice THEN lp.companies_id ELSE lp.id END,
       CASE WHEN lp.is_headoffice THEN 'companies:' || lp.companies_id ELSE 'companyunits:' || lp.id END,
       false, lp.level + 1, false,
       CASE WHEN lp.is_headoffice THEN 'companies' ELSE 'companyunits' END, j.companyunits_id, lp.companies_id
  FROM vw_crmcontent_jobs x
  JOIN jobs j ON j.id = x.id
  JOIN vw_companyunits_listposition lp ON lp.id = j.companyunits_id;

CREATE VIEW vw_hllist_tree AS
SELECT * FROM vw_hllist_personen
UNION ALL
SELECT * FROM vw_hllist_companiestree;

-- The same rows read flat (the column choice of the list and the row type of the list functions).
CREATE VIEW vw_list_allfields AS SELECT * FROM vw_hllist_tree;

-- The entries of the given distribution lists, each member once.
CREATE FUNCTION f_list_for_verteilerids(p_ids integer[]) RETURNS SETOF vw_list_allfields
LANGUAGE sql STABLE AS $$
  SELECT DISTINCT ON (r.model_id) r.*
    FROM (SELECT x.* FROM vw_hllist_personen x
            JOIN personen_verteiler e ON e.personen_id = x.id
           WHERE x."table" = 'personen'::regclass AND e.verteiler_id = ANY (p_ids)
          UNION ALL
          SELECT x.* FROM vw_hllist_personen x
            JOIN jobs_verteiler e ON e.jobs_id = x.id
           WHERE x."table" = 'jobs'::regclass AND e.verteiler_id = ANY (p_ids)
          UNION ALL
          SELECT x.* FROM vw_crmrow_companyunits x
            JOIN companyunits_verteiler e ON e.companyunits_id = x.id
           WHERE e.verteiler_id = ANY (p_ids)) r
   ORDER BY r.model_id
$$;

-- The persons, jobs, units and companies linked to the given departments, each once.
CREATE FUNCTION f_list_for_ressortsids(p_ids integer[]) RETURNS SETOF vw_list_allfields
LANGUAGE sql STABLE AS $$
  SELECT DISTINCT ON (r.model_id) r.*
    FROM (SELECT x.* FROM vw_hllist_personen x
            JOIN personen_ressorts l ON l.personen_id = x.id
           WHERE x."table" = 'personen'::regclass AND l.ressorts_id = ANY (p_ids)
          UNION ALL
          SELECT x.* FROM vw_hllist_personen x
            JOIN jobs_ressorts l ON l.jobs_id = x.id
           WHERE x."table" = 'jobs'::regclass AND l.ressorts_id = ANY (p_ids)
          UNION ALL
          SELECT x.* FROM vw_crmrow_companyunits x
            JOIN companyunits_ressorts l ON l.companyunits_id = x.id
           WHERE l.ressorts_id = ANY (p_ids)
          UNION ALL
          SELECT x.* FROM vw_hllist_companiestree x
            JOIN companies_ressorts l ON l.companies_id = x.id
           WHERE x."table" = 'companies'::regclass AND l.ressorts_id = ANY (p_ids)) r
   ORDER BY r.model_id
$$;

-- The companies of the given company types and of every type below them, each with its whole
-- tree of units and jobs.
CREATE FUNCTION f_list_for_companytypesids1(p_ids integer[]) RETURNS SETOF vw_list_allfields
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE types (id) AS (
    SELECT t.id FROM companytypes t WHERE t.id = ANY (p_ids)
    UNION
    SELECT t.id FROM companytypes t JOIN types s ON t.parent_id = s.id
  )
  SELECT x.*
    FROM vw_hllist_companiestree x
   WHERE x.companies_id IN (SELECT c.id FROM companies c WHERE c.companytypes_id IN (SELECT id FROM types))
   ORDER BY x.companies_id, x.level, x.model_id
$$;

-- The units of each company as a tree, with the city of each unit's house address.
CREATE VIEW vw_companyunits_list AS
WITH RECURSIVE tree (id, level) AS (
  SELECT u.id, 1 FROM companyunits u WHERE coalesce(u.parent_id, 1) = 1 AND u.id <> 1
  UNION ALL
  SELECT u.id, t.level + 1 FROM companyunits u JOIN tree t ON u.parent_id = t.id WHERE u.id <> 1
)
SELECT u.name, h.city AS hausadressen_city,
       EXISTS (SELECT 1 FROM companyunits s WHERE s.parent_id = u.id) AS hassubs,
       u.parent_id, CASE WHEN t.level > 1 THEN 'companyunits:' || u.parent_id END AS parent_model_id,
       true AS opensubs, t.level, u.id, u.companies_id
  FROM companyunits u
  JOIN tree t ON t.id = u.id
  LEFT JOIN vw_hausadressen_detail h ON h.id = u.hausadressen_id;

-- The jobs with their person, unit and company, as the job lists of a company read them.
CREATE VIEW vw_jobs_list AS SELECT * FROM vw_jobs_detail;

-- The distribution-list entries of one record: a person's own and those of its jobs, a job's, a
-- unit's, and for a company those of its units. The second column names the company (or unit)
-- through which an entry comes. Lists private to another user are left out.
CREATE FUNCTION f_verteilereintraege_getfor_model_id(p_table text, p_id integer)
RETURNS TABLE ("Verteiler" text, "Firma" text, "zugeteilt von" text, "am" text, "um" text, "table" regclass,
               personen_id integer, parent_id integer, parent_model_id text, hassubs boolean, level integer,
               model_id text, id integer)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY
  WITH entry (entry_table, entry_id, verteiler_id, firma, personen_id, personen_create_id, create_user, created_on_at) AS (
    SELECT 'personen_verteiler'::regclass, e.id, e.verteiler_id, ''::text, e.personen_id, e.personen_create_id,
           e.create_user, e.created_on_at
      FROM personen_verteiler e
     WHERE lower(p_table) = 'personen' AND e.personen_id = p_id
    UNION ALL
    SELECT 'jobs_verteiler'::regclass, e.id, e.verteiler_id, coalesce(c.name, ''), j.personen_id, e.personen_create_id,
           e.create_user, e.created_on_at
      FROM jobs_verteiler e
      JOIN jobs j ON j.id = e.jobs_id
      JOIN companyunits u ON u.id = j.companyunits_id
      LEFT JOIN companies c ON c.id = u.companies_id
     WHERE (lower(p_table) = 'personen' AND j.personen_id = p_id) OR (lower(p_table) = 'jobs' AND j.id = p_id)
    UNION ALL
    SELECT 'companyunits_verteiler'::regclass, e.id, e.verteiler_id,
           CASE WHEN lower(p_table) = 'companies' THEN coalesce(u.name, '') ELSE '' END, NULL::integer,
           e.personen_create_id, e.create_user, e.created_on_at
      FROM companyunits_verteiler e
      JOIN companyunits u ON u.id = e.companyunits_id
     WHERE (lower(p_table) = 'companyunits' AND u.id = p_id) OR (lower(p_table) = 'companies' AND u.companies_id = p_id)
  )
  SELECT coalesce(vp.path, v.bezeichnung), e.firma,
         coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), e.create_user),
         to_char(e.created_on_at, 'DD.MM.YYYY'), to_char(e.created_on_at, 'HH24:MI'),
         e.entry_table, e.personen_id, NULL::integer, NULL::text, false, 1,
         e.entry_table::text || ':' || e.entry_id, e.entry_id
    FROM entry e
    JOIN verteiler v ON v.id = e.verteiler_id
    LEFT JOIN vw_verteiler_path vp ON vp.id = v.id
    LEFT JOIN vw_personen_masked cp ON cp.id = e.personen_create_id
   WHERE v.visible_only_to_person_id IS NULL OR v.visible_only_to_person_id = f_personen_get_current_user_id()
   ORDER BY 1, 2;
END
$$;

-- The departments of a person: its own links, those of its jobs and those of its jobs' units;
-- the second column names the company through which a link comes.
CREATE FUNCTION f_ressorts_getfor_personen_id(p_id integer)
RETURNS TABLE (name text, "Firma" text, "zugeteilt von" text, "am" text, "um" text, id integer,
               link_table text, link_id integer)
LANGUAGE sql STABLE AS $$
  -- link_table and link_id name the one link a row stands for (the person's, a job's or a unit's),
  -- so that taking the row away removes that link and no other.
  WITH link (ressorts_id, firma, personen_create_id, create_user, created_on_at, link_table, link_id) AS (
    SELECT l.ressorts_id, ''::text, l.personen_create_id, l.create_user, l.created_on_at, 'personen_ressorts', p_id
      FROM personen_ressorts l WHERE l.personen_id = p_id
    UNION ALL
    SELECT l.ressorts_id, coalesce(c.name, ''), l.personen_create_id, l.create_user, l.created_on_at, 'jobs_ressorts',
           l.jobs_id
      FROM jobs_ressorts l
      JOIN jobs j ON j.id = l.jobs_id
      JOIN companyunits u ON u.id = j.companyunits_id
      LEFT JOIN companies c ON c.id = u.companies_id
     WHERE j.personen_id = p_id
    UNION ALL
    SELECT l.ressorts_id, concat_ws(' - ', c.name, u.name), l.personen_create_id, l.create_user, l.created_on_at,
           'companyunits_ressorts', l.companyunits_id
      FROM companyunits_ressorts l
      JOIN companyunits u ON u.id = l.companyunits_id
      JOIN jobs j ON j.companyunits_id = u.id
      LEFT JOIN companies c ON c.id = u.companies_id
     WHERE j.personen_id = p_id
  )
  SELECT r.name, k.firma, coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), k.create_user),
         to_char(k.created_on_at, 'DD.MM.YYYY'), to_char(k.created_on_at, 'HH24:MI'), r.id, k.link_table, k.link_id
    FROM link k
    JOIN ressorts r ON r.id = k.ressorts_id
    LEFT JOIN vw_personen_masked cp ON cp.id = k.personen_create_id
   ORDER BY r.name, k.firma
$$;

-- The ids a stored query of a search-based list finds (its first column). The text was written by
-- one user and runs with the rights of whoever opens the list, so it runs in a transaction that
-- can no longer write: from the call on, the whole transaction is read only. Only a query that
-- can stand as a sub-select runs; the client adds a time-out to the statement.
CREATE FUNCTION f_stored_query_ids(p_sql text) RETURNS SETOF integer
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM pg_catalog.set_config('transaction_read_only', 'on', true);
  RETURN QUERY EXECUTE format('SELECT q.id::integer FROM (%s) AS q(id)', p_sql);
END
$$;
