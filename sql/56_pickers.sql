-- What the selection dialogs read: persons with their jobs as a tree, company units by the
-- beginning of their company's name, and a person's name and city as the caller may see them.
-- Persons are read through vw_personen_masked only.

-- The display name and the city of a person's private address, as the caller may see them.
CREATE FUNCTION fullname(p vw_personen_masked) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '') $$;

CREATE FUNCTION f_getcity(p vw_personen_masked) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT h.city FROM vw_hausadressen_detail h WHERE h.id = p.hausadressen_id AND h.id <> 1
$$;

-- Whether the caller may see the person (a person can be private to another user's person).
CREATE FUNCTION f_personen_visible_to_currentuser(p vw_personen_masked) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT p.visible_only_to_person_id IS NULL OR p.visible_only_to_person_id = f_personen_get_current_user_id()
$$;

-- Persons the caller may see (level 1, named "Nachname, Vorname" so that the name is searched
-- from the last name on) and below each its jobs (level 2, named after the job's function, with
-- the company and the unit's city).
CREATE VIEW vw_list_allfields_persons WITH (security_invoker = true) AS
SELECT p.id, nullif(concat_ws(', ', nullif(p.nachname, ''), nullif(p.vorname, '')), '') AS name,
       f_getcity(p) AS city, NULL::text AS firma, 'personen:' || p.id AS model_id, NULL::integer AS parent_id,
       'personen'::text AS "table", NULL::text AS parent_model_id,
       EXISTS (SELECT 1 FROM jobs j WHERE j.personen_id = p.id) AS hassubs, false AS opensubs, p.id AS personen_id,
       1 AS level
  FROM vw_personen_masked p
 WHERE f_personen_visible_to_currentuser(p)
UNION ALL
SELECT j.id, coalesce(nullif(j.funktion, ''), 'Job') AS name, h.city,
       concat_ws(', ', c.name, nullif(u.name, '')) AS firma, 'jobs:' || j.id AS model_id, j.personen_id AS parent_id,
       'jobs'::text AS "table", 'personen:' || j.personen_id AS parent_model_id, false AS hassubs, false AS opensubs,
       j.personen_id, 2 AS level
  FROM jobs j
  JOIN vw_personen_masked p ON p.id = j.personen_id AND f_personen_visible_to_currentuser(p)
  JOIN companyunits u ON u.id = j.companyunits_id
  LEFT JOIN companies c ON c.id = u.companies_id
  LEFT JOIN vw_hausadressen_detail h ON h.id = u.hausadressen_id AND h.id <> 1;

-- Every company unit (but row 1) of a company the caller may see, as a tree below its company's
-- top units: name (the company's name on top units), the unit's city, and the tree columns.
CREATE VIEW vw_companyunits_selectwindow WITH (security_invoker = true) AS
WITH RECURSIVE tree (id, level) AS (
  SELECT u.id, 1 FROM companyunits u WHERE u.parent_id = 1 AND u.id <> 1
  UNION ALL
  SELECT u.id, t.level + 1 FROM companyunits u JOIN tree t ON u.parent_id = t.id WHERE t.level < 1000
)
SELECT u.id,
       CASE WHEN t.level = 1 THEN concat_ws(' – ', c.name, nullif(u.name, '')) ELSE u.name END AS name,
       h.city AS ort, 'companyunits:' || u.id AS model_id, u.parent_id,
       CASE WHEN t.level > 1 THEN 'companyunits:' || u.parent_id END AS parent_model_id,
       'companyunits'::text AS "table", t.level,
       EXISTS (SELECT 1 FROM companyunits s WHERE s.parent_id = u.id) AS hassubs, false AS opensubs,
       c.name AS companyname, u.companies_id
  FROM tree t
  JOIN companyunits u ON u.id = t.id
  JOIN companies c ON c.id = u.companies_id AND f_record_visible_to_currentuser(c)
  LEFT JOIN vw_hausadressen_detail h ON h.id = u.hausadressen_id AND h.id <> 1;

-- The top units of the companies whose name begins with the pattern (letter case ignored; "%" and
-- "_" are wildcards, a backslash escapes the next character), in the order of the company names.
-- Their sub-units are read from vw_companyunits_selectwindow when a row is opened.
CREATE FUNCTION f_companyunits_getforcompanyunitsselectwindow(p_pattern text)
RETURNS SETOF vw_companyunits_selectwindow
LANGUAGE sql STABLE AS $$
  SELECT v.* FROM vw_companyunits_selectwindow v
   WHERE v.level = 1 AND v.companyname ILIKE coalesce(p_pattern, '') || '%' ESCAPE '\'
   ORDER BY lower(v.companyname), v.companies_id, lower(coalesce(v.name, '')), v.id
$$;
