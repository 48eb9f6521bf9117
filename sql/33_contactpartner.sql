-- The common row of everything one writes to: one row per person, job and company unit, from
-- which recipient sets load partners of mixed kinds in one query. A job takes its house address
-- and P.O. box from its company unit. The address blocks follow the rules of owner rows: a bare
-- plz column, hausadressen_id never NULL (1 = none), postfachadressen_id 1 for none.
CREATE VIEW vw_contactpartner AS
WITH partner AS (
  SELECT 'personen:' || p.id AS model_id, p.id, 'personen'::regclass AS "table",
         coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '') AS name, NULL::text AS firma,
         p.vorname, p.nachname, p.telefon, p.fax, p.telefon_mobil, p.notiz, p.funktion,
         p.anrede_adresse AS "Anrede (Adresse)", p.anrede_brief AS "Anrede (Brief)", p.emailadresse AS "E-Mail",
         p.birthdate AS "Geburtsdatum", true AS isactive,
         coalesce(p.hausadressen_id, 1) AS hausadressen_id, 1 AS postfachadressen_id
    FROM personen p
  UNION ALL
  SELECT 'jobs:' || j.id, j.id, 'jobs'::regclass,
         coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, ''), c.name,
         p.vorname, p.nachname, coalesce(nullif(j.telefon_manuell, ''), j.telefon), j.fax, j.telefon_mobil, j.notiz,
         j.funktion, p.anrede_adresse, p.anrede_brief, coalesce(nullif(j.emailadresse_manuell, ''), j.emailadresse),
         NULL::date, j.jobstatus_id IS DISTINCT FROM 8,
         coalesce(cu.hausadressen_id, 1), coalesce(cu.postfachadresse_id, 1)
    FROM jobs j
    JOIN personen p ON p.id = j.personen_id
    JOIN companyunits cu ON cu.id = j.companyunits_id
    LEFT JOIN companies c ON c.id = cu.companies_id
  UNION ALL
  SELECT 'companyunits:' || cu.id, cu.id, 'companyunits'::regclass, cu.name, c.name,
         NULL::text, NULL::text, cu.telefon, cu.fax, NULL::text, NULL::text, NULL::text,
         NULL::text, c.anrede_brief, cu.emailadresse, NULL::date, true,
         coalesce(cu.hausadressen_id, 1), coalesce(cu.postfachadresse_id, 1)
    FROM companyunits cu
    LEFT JOIN companies c ON c.id = cu.companies_id
   WHERE cu.id <> 1
)
SELECT pa.model_id, pa.id, pa."table", pa.name, pa.firma, pa.vorname, pa.nachname, pa.telefon, pa.fax,
       pa.telefon_mobil, pa.notiz, pa.funktion, pa."Anrede (Adresse)", pa."Anrede (Brief)", pa."E-Mail",
       pa."Geburtsdatum", pa.isactive,
       ha.street AS strasse, ha.street2 AS strasse2, ha.plz, ha.city, ha.region, ha.country AS land,
       pa.hausadressen_id, ha.street AS hausadressen_street, ha.street2 AS hausadressen_street2,
       ha.plz AS hausadressen_plz, ha.city AS hausadressen_city, ha.region AS hausadressen_region,
       ha.country AS hausadressen_country,
       pa.postfachadressen_id, pf.postfach AS postfachadressen_postfach, pf.plz AS postfachadressen_plz,
       pf.city AS postfachadressen_city, pf.country AS postfachadressen_country
  FROM partner pa
  LEFT JOIN hausadressen ha ON ha.id = pa.hausadressen_id
  LEFT JOIN postfachadressen pf ON pf.id = pa.postfachadressen_id;

-- The recipients of a stored mailing: the partners its delivery records name, in the order the
-- records were made.
CREATE FUNCTION f_kontaktpartner_getfor_emailsendings_id(p_id integer) RETURNS SETOF vw_contactpartner
LANGUAGE sql STABLE AS $$
  SELECT v.*
    FROM contacts c
    JOIN vw_contactpartner v ON v.model_id = c.to_table || ':' || coalesce(c.personen_id, c.jobs_id, c.companyunits_id)
   WHERE c.emailsendings_id = p_id
   ORDER BY c.id
$$;
