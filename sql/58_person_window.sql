-- The person window's duplicate-name check reads persons as the caller may see them: the
-- visibility of a row of vw_personen_masked, as that of a row of personen (its full name is
-- fullname(vw_personen_masked) of 56_pickers.sql).

CREATE FUNCTION f_record_visible_to_currentuser(p vw_personen_masked) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT p.visible_only_to_person_id IS NULL
      OR p.visible_only_to_person_id = public.f_personen_get_current_user_id();
$$;

-- The contact history of persons, jobs and company units for an export: one row per contact
-- whose partner is one of them, newest first, not yet sent last. A delivery record whose mail may
-- have arrived, or whose draft went to the mail program, says so, with the day and time since
-- when, as the windows' lists word it. Read through
-- vw_contacts_detail, so a partner anonymised for the caller shows its mask and private contacts of
-- others stay out.
CREATE FUNCTION f_contactpartner_getcontactsexportdata(p_personen integer[], p_jobs integer[],
                                                       p_companyunits integer[])
RETURNS TABLE ("Datum" text, "Uhrzeit" text, "Betreff" text, "Art" text, "Kontaktpartner" text,
               "für Kunde" text, "erstellt von" text, "Notiz" text)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT coalesce(to_char(d.datetimesentonat, 'DD.MM.YYYY'),
                  'Zustellung ungewiss seit ' || to_char(d.deliveryuncertainat, 'DD.MM.YYYY'),
                  'an das Mailprogramm übergeben am ' || to_char(d.handedovertoclientat, 'DD.MM.YYYY'),
                  'noch nicht versendet'),
         coalesce(to_char(coalesce(d.datetimesentonat, d.deliveryuncertainat, d.handedovertoclientat), 'HH24:MI'), ''),
         coalesce(d.name, ''),
         coalesce(t.name, ''),
         coalesce(d.externcontactpartnername, ''), coalesce(d.customersname, ''),
         coalesce(nullif(d.personen_create_name, ''), d.create_user, ''), coalesce(d.notiz, '')
    FROM public.vw_contacts_detail d
    LEFT JOIN public.contacttypes t ON t.id = d.contacttype_id
   WHERE (d.to_table = 'personen' AND d.personen_id = ANY (coalesce(p_personen, '{}')))
      OR (d.to_table = 'jobs' AND d.jobs_id = ANY (coalesce(p_jobs, '{}')))
      OR (d.to_table = 'companyunits' AND d.companyunits_id = ANY (coalesce(p_companyunits, '{}')))
   ORDER BY d.datetimesentonat DESC NULLS LAST, coalesce(d.deliveryuncertainat, d.handedovertoclientat) DESC NULLS LAST,
            d.id DESC;
$$;
