-- The delivery records of a mailing as the second level of the sent-history tree, in the order
-- they were made, with the columns of f_emailsendings, each as the server knows it
-- (vw_contacts_masked); a record whose mail may have arrived, or whose draft went to the mail
-- program, shows the time since when and says so. The recipient is named as the caller may
-- see it: persons and jobs are read through vw_personen_masked and vw_jobs_masked, so that a
-- person anonymised for the caller shows the mask and no address.
CREATE FUNCTION f_contacts_for_emailsendings_id(p_id integer)
RETURNS TABLE ("Betreff" text, "Sender/Empfänger" text, "erstellt am" text, "Anzahl Empfänger" integer,
               "für Kunde" text, "Status" text, "track data" text, hassubs boolean, opensubs boolean,
               level integer, parent_model_id text, model_id text, id integer)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT c.name,
         nullif(trim(concat_ws(' ', nullif(trim(r.name), ''),
                               CASE WHEN nullif(r.address, '') IS NOT NULL THEN '<' || r.address || '>' END)), ''),
         to_char(coalesce(c.datetimesentonat, c.deliveryuncertainat, c.handedovertoclientat), 'DD.MM.YYYY HH24:MI'),
         NULL::integer, k.name,
         CASE WHEN c.datetimesentonat IS NOT NULL THEN 'versendet'
              WHEN c.deliveryuncertainat IS NOT NULL THEN 'Zustellung ungewiss'
              WHEN c.handedovertoclientat IS NOT NULL THEN 'an das Mailprogramm übergeben'
              ELSE 'noch nicht versendet' END,
         ''::text, false, false, 2, 'emailsendings:' || c.emailsendings_id, 'contacts:' || c.id, c.id
    FROM public.vw_contacts_masked c
    LEFT JOIN public.companies k ON k.id = c.customers_id
    LEFT JOIN LATERAL (
      SELECT concat_ws(' ', p.vorname, p.nachname) AS name, p.emailadresse AS address
        FROM public.vw_personen_masked p
       WHERE c.to_table = 'personen' AND p.id = c.personen_id
      UNION ALL
      SELECT concat_ws(' ', p.vorname, p.nachname) || coalesce(' (' || co.name || ')', ''),
             coalesce(nullif(j.emailadresse_manuell, ''), j.emailadresse)
        FROM public.vw_jobs_masked j
        LEFT JOIN public.vw_personen_masked p ON p.id = j.personen_id
        LEFT JOIN public.companyunits cu ON cu.id = j.companyunits_id
        LEFT JOIN public.companies co ON co.id = cu.companies_id
       WHERE c.to_table = 'jobs' AND j.id = c.jobs_id
      UNION ALL
      SELECT cu.name, cu.emailadresse
        FROM public.companyunits cu
       WHERE c.to_table = 'companyunits' AND cu.id = c.companyunits_id
    ) r ON true
   WHERE c.emailsendings_id = p_id
   ORDER BY c.id;
$$;
