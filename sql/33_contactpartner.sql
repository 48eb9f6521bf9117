-- The common row of everything one writes to: one row per person, job and company unit, from
-- which recipient sets load partners of mixed kinds in one query. A job takes its house address
-- and P.O. box from its company unit. The address blocks follow the rules of owner rows: a bare
-- plz column, hausadressen_id never NULL (1 = none), postfachadressen_id 1 for none. The address
-- mode comes along, so that building the blocks of a whole set asks the server nothing more; so
-- does a job's unit name (companyunits_name, as vw_jobs_detail gives it), the line below the
-- company in the job's address block.
-- A person anonymised for the caller comes masked as in vw_personen_detail (its private address
-- too; without an e-mail address it drops out of every mailing); a job of such a person masks
-- the person's name and salutations and its own phones and e-mail addresses, as vw_jobs_detail
-- does, so it drops out of every mailing too.
CREATE VIEW vw_contactpartner AS
WITH partner AS (
  SELECT 'personen:' || p.id AS model_id, p.id, 'personen'::regclass AS "table",
         coalesce(f_personen_masked(a.hidden, p.vorname), '') || ' ' || coalesce(f_personen_masked(a.hidden, p.nachname), '')
           AS name, NULL::text AS firma,
         f_personen_masked(a.hidden, p.vorname) AS vorname, f_personen_masked(a.hidden, p.nachname) AS nachname,
         f_personen_masked(a.hidden, p.telefon) AS telefon, f_personen_masked(a.hidden, p.fax) AS fax,
         f_personen_masked(a.hidden, p.telefon_mobil) AS telefon_mobil, f_personen_masked(a.hidden, p.notiz) AS notiz,
         f_personen_masked(a.hidden, p.funktion) AS funktion,
         f_personen_masked(a.hidden, p.anrede_adresse) AS "Anrede (Adresse)",
         f_personen_masked(a.hidden, p.anrede_brief) AS "Anrede (Brief)",
         CASE WHEN a.hidden THEN NULL ELSE p.emailadresse END AS "E-Mail",
         CASE WHEN a.hidden THEN NULL ELSE p.birthdate END AS "Geburtsdatum", true AS isactive, p.adressenprefmodes_id,
         coalesce(p.hausadressen_id, 1) AS hausadressen_id, 1 AS postfachadressen_id, a.hidden,
         NULL::text AS companyunits_name
    FROM personen p
    CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a
  UNION ALL
  SELECT 'jobs:' || j.id, j.id, 'jobs'::regclass,
         coalesce(f_personen_masked(a.hidden, p.vorname), '') || ' ' || coalesce(f_personen_masked(a.hidden, p.nachname), ''),
         c.name, f_personen_masked(a.hidden, p.vorname), f_personen_masked(a.hidden, p.nachname),
         coalesce(nullif(j.telefon_manuell, ''), j.telefon), j.fax, j.telefon_mobil, j.notiz,
         j.funktion, f_personen_masked(a.hidden, p.anrede_adresse), f_personen_masked(a.hidden, p.anrede_brief),
         coalesce(nullif(j.emailadresse_manuell, ''), j.emailadresse),
         NULL::date, j.jobstatus_id IS DISTINCT FROM 8, j.adressenprefmodes_id,
         coalesce(cu.hausadressen_id, 1), coalesce(cu.postfachadresse_id, 1), false, cu.name
    FROM vw_jobs_masked j
    JOIN personen p ON p.id = j.personen_id
    CROSS JOIN LATERAL (SELECT f_personen_anonymized_for_currentuser(p) AS hidden) a
    JOIN companyunits cu ON cu.id = j.companyunits_id
    LEFT JOIN companies c ON c.id = cu.companies_id
  UNION ALL
  SELECT 'companyunits:' || cu.id, cu.id, 'companyunits'::regclass, cu.name, c.name,
         NULL::text, NULL::text, cu.telefon, cu.fax, NULL::text, NULL::text, NULL::text,
         NULL::text, c.anrede_brief, cu.emailadresse, NULL::date, true, cu.adressenprefmodes_id,
         coalesce(cu.hausadressen_id, 1), coalesce(cu.postfachadresse_id, 1), false, cu.name
    FROM companyunits cu
    LEFT JOIN companies c ON c.id = cu.companies_id
   WHERE cu.id <> 1
)
SELECT pa.model_id, pa.id, pa."table", pa.name, pa.firma, pa.vorname, pa.nachname, pa.telefon, pa.fax,
       pa.telefon_mobil, pa.notiz, pa.funktion, pa."Anrede (Adresse)", pa."Anrede (Brief)", pa."E-Mail",
       pa."Geburtsdatum", pa.isactive, pa.adressenprefmodes_id,
       f_personen_masked(pa.hidden, ha.street) AS strasse, f_personen_masked(pa.hidden, ha.street2) AS strasse2,
       f_personen_masked(pa.hidden, ha.plz) AS plz, f_personen_masked(pa.hidden, ha.city) AS city, ha.region,
       ha.country AS land, pa.hausadressen_id, f_personen_masked(pa.hidden, ha.street) AS hausadressen_street,
       f_personen_masked(pa.hidden, ha.street2) AS hausadressen_street2,
       f_personen_masked(pa.hidden, ha.plz) AS hausadressen_plz, f_personen_masked(pa.hidden, ha.city) AS hausadressen_city,
       ha.region AS hausadressen_region, ha.country AS hausadressen_country,
       pa.postfachadressen_id, pf.postfach AS postfachadressen_postfach, pf.plz AS postfachadressen_plz,
       pf.city AS postfachadressen_city, pf.country AS postfachadressen_country, pa.companyunits_name
  FROM partner pa
  LEFT JOIN vw_hausadressen_detail ha ON ha.id = pa.hausadressen_id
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
