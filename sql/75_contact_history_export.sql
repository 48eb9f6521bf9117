-- The contact history of persons, jobs and company units as the main window exports it: one row
-- per contact of one of the given records, newest first, with the columns the workbook heads.
-- Runs with the caller's rights through vw_contacts_detail, so private contacts of others and
-- anonymised persons stay as the caller sees them elsewhere.
CREATE FUNCTION f_contactpartner_getcontactsexportdata(p_personen integer[], p_jobs integer[],
                                                       p_companyunits integer[])
RETURNS TABLE ("Datum" timestamp, "Art" text, "Richtung" text, "Kontaktpartner" text, "E-Mail" text,
               "Betreff" text, "Notiz" text, "Kunde" text, "erfasst von" text)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT d.datetimesentonat, t.name, CASE WHEN d.inbound THEN 'eingehend' ELSE 'ausgehend' END,
         d.externcontactpartnername, d.f_contactpartner_getemailaddress, d.name, d.notiz, d.customersname,
         d.personen_create_name
    FROM public.vw_contacts_detail d
    LEFT JOIN public.contacttypes t ON t.id = d.contacttype_id
   WHERE (d.to_table = 'personen' AND d.personen_id = ANY (coalesce(p_personen, '{}')))
      OR (d.to_table = 'jobs' AND d.jobs_id = ANY (coalesce(p_jobs, '{}')))
      OR (d.to_table = 'companyunits' AND d.companyunits_id = ANY (coalesce(p_companyunits, '{}')))
   ORDER BY d.datetimesentonat DESC NULLS LAST, d.id DESC;
$$;
