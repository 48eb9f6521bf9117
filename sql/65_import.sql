-- Importing one contact (a vCard, a row of an import grid): the person, found by first and last
-- name or made with its private address, and, when a company is named, the company with its head
-- office, the department below it and the person's job there. The function runs with the
-- caller's rights, so the row rules and grants of every table it writes hold; persons are found
-- through vw_personen_masked, so a person hidden from the caller is never matched by its names.
-- Arguments by position: 1 Vorname, 2 Nachname, 3 Anrede_brief, 4 Anrede_adresse, 5 private
-- street, 6 street 2, 7 postcode, 8 city, 9 region, 10 country, 11 P.O. box, 12 private e-mail,
-- 13 phone, 14 mobile, 15 fax, 16 Funktion, 17 Notiz, 18 company, 19 company type, 20 department,
-- 21 business street, 22 street 2, 23 postcode, 24 city, 25 region, 26 country, 27 job e-mail,
-- 28 job phone, 29 job mobile, 30 job fax, 31 job Funktion, 32 web address.
CREATE FUNCTION f_import(
  p_vorname text, p_nachname text, p_anrede_brief text, p_anrede_adresse text,
  p_street text, p_street2 text, p_plz text, p_city text, p_region text, p_country text,
  p_postfach text, p_email text, p_telefon text, p_telefon_mobil text, p_fax text,
  p_funktion text, p_notiz text, p_company text, p_companytype text, p_department text,
  p_job_street text, p_job_street2 text, p_job_plz text, p_job_city text, p_job_region text,
  p_job_country text, p_job_email text, p_job_telefon text, p_job_telefon_mobil text,
  p_job_fax text, p_job_funktion text, p_url text)
RETURNS TABLE (personen_id integer, jobs_id integer)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_person integer;
  v_address integer := 1;
  v_company integer;
  v_unit integer;
  v_head integer;
  v_job integer;
BEGIN
  SELECT p.id INTO v_person FROM public.vw_personen_masked p
   WHERE lower(coalesce(p.vorname, '')) = lower(coalesce(p_vorname, ''))
     AND lower(coalesce(p.nachname, '')) = lower(coalesce(p_nachname, ''))
   ORDER BY p.id LIMIT 1;
  IF v_person IS NULL THEN
    IF num_nonnulls(p_street, p_street2, p_plz, p_city, p_region, p_country) > 0 THEN
      INSERT INTO public.hausadressen (street, street2, plz, city, region, country)
      VALUES (p_street, p_street2, p_plz, p_city, p_region, p_country) RETURNING id INTO v_address;
    END IF;
    INSERT INTO public.personen (vorname, nachname, anrede_brief, anrede_adresse, emailadresse, telefon,
                                 telefon_mobil, fax, funktion, notiz, hausadressen_id)
    VALUES (p_vorname, p_nachname, p_anrede_brief, p_anrede_adresse, p_email, p_telefon, p_telefon_mobil,
            p_fax, p_funktion, p_notiz, v_address)
    RETURNING id INTO v_person;
  END IF;

  IF coalesce(p_company, '') = '' THEN
    RETURN QUERY SELECT v_person, NULL::integer;
    RETURN;
  END IF;

  SELECT c.id INTO v_company FROM public.companies c WHERE lower(c.name) = lower(p_company) ORDER BY c.id LIMIT 1;
  IF v_company IS NULL THEN
    -- The company type comes as a number (a vCard's) or as a type's name (an import grid's); a
    -- name that is no type leaves the type open instead of failing the whole import.
    INSERT INTO public.companies (name, companytypes_id)
    VALUES (p_company,
            CASE WHEN btrim(p_companytype) ~ '^[0-9]{1,9}$'
                 THEN (SELECT t.id FROM public.companytypes t WHERE t.id = btrim(p_companytype)::integer)
                 ELSE (SELECT t.id FROM public.companytypes t WHERE lower(t.name) = lower(btrim(p_companytype))
                        ORDER BY t.id LIMIT 1) END)
    RETURNING id INTO v_company;
  END IF;
  SELECT u.id INTO v_head FROM public.companyunits u
   WHERE u.companies_id = v_company AND u.parent_id = 1 ORDER BY lower(coalesce(u.type, '')) <> 'hauptstandort', u.id
   LIMIT 1;
  IF v_head IS NULL THEN
    v_address := 1;
    IF num_nonnulls(p_job_street, p_job_street2, p_job_plz, p_job_city, p_job_region, p_job_country) > 0 THEN
      INSERT INTO public.hausadressen (street, street2, plz, city, region, country)
      VALUES (p_job_street, p_job_street2, p_job_plz, p_job_city, p_job_region, p_job_country)
      RETURNING id INTO v_address;
    END IF;
    INSERT INTO public.companyunits (name, type, companies_id, parent_id, hausadressen_id, url)
    VALUES ('Zentrale', 'Hauptstandort', v_company, 1, v_address, p_url) RETURNING id INTO v_head;
  END IF;
  v_unit := v_head;
  IF coalesce(p_department, '') <> '' THEN
    SELECT u.id INTO v_unit FROM public.companyunits u
     WHERE u.companies_id = v_company AND u.parent_id = v_head AND lower(u.name) = lower(p_department)
     ORDER BY u.id LIMIT 1;
    IF v_unit IS NULL THEN
      INSERT INTO public.companyunits (name, type, companies_id, parent_id)
      VALUES (p_department, 'Abteilung', v_company, v_head) RETURNING id INTO v_unit;
    END IF;
  END IF;

  SELECT j.id INTO v_job FROM public.jobs j WHERE j.personen_id = v_person AND j.companyunits_id = v_unit
   ORDER BY j.id LIMIT 1;
  IF v_job IS NULL THEN
    INSERT INTO public.jobs (personen_id, companyunits_id, emailadresse, telefon, telefon_mobil, fax, funktion)
    VALUES (v_person, v_unit, p_job_email, p_job_telefon, p_job_telefon_mobil, p_job_fax, p_job_funktion)
    RETURNING id INTO v_job;
  END IF;
  RETURN QUERY SELECT v_person, v_job;
END
$$;

-- The names of a comma list, each trimmed, empty ones left out. A name in double quotes keeps
-- its commas ("" inside it stands for one quote), so that a list named "Presse, Köln" can be given.
CREATE FUNCTION f_import_split_names(p_list text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_names text[] := '{}';
  v_current text := '';
  v_quoted boolean := false;
  v_len integer := coalesce(length(p_list), 0);
  v_i integer := 1;
  v_c text;
BEGIN
  WHILE v_i <= v_len LOOP
    v_c := substr(p_list, v_i, 1);
    IF v_quoted THEN
      IF v_c <> '"' THEN
        v_current := v_current || v_c;
      ELSIF substr(p_list, v_i + 1, 1) = '"' THEN
        v_current := v_current || '"';
        v_i := v_i + 1;
      ELSE
        v_quoted := false;
      END IF;
    ELSIF v_c = '"' AND btrim(v_current) = '' THEN
      v_quoted := true;
      v_current := '';
    ELSIF v_c = ',' THEN
      v_names := v_names || btrim(v_current);
      v_current := '';
    ELSE
      v_current := v_current || v_c;
    END IF;
    v_i := v_i + 1;
  END LOOP;
  v_names := v_names || btrim(v_current);
  RETURN array_remove(v_names, '');
END
$$;

-- Importing a grid: one element per grid row in each of the 47 arrays (arguments 1-32 as for
-- f_import, then departments and lists as comma lists, company language, circulation and reach,
-- the head office's e-mail, fax and phone, the private language, publisher, an external person
-- and title id, the P.O. box postcode, the company's letter salutation and the birth date). The
-- text arrays give the row count and must be equally long; the integer and date arrays are read
-- by index, NULL beyond their end. Each row is imported through f_import with the caller's rights;
-- what a row brings beyond that fills only fields that are still empty, so a person or company
-- found again keeps its data. One result row per grid row: the person and job made or found, or
-- why the row was passed over, and what of it could not be placed (an unknown department or list).
-- The whole import is one statement: a refused write fails it, and nothing stays.
CREATE FUNCTION f_import_arrays_with_result(
  p_vorname text[], p_nachname text[], p_anrede_brief text[], p_anrede_adresse text[],
  p_street text[], p_street2 text[], p_plz text[], p_city text[], p_region text[], p_country text[],
  p_postfach text[], p_email text[], p_telefon text[], p_telefon_mobil text[], p_fax text[],
  p_funktion text[], p_notiz text[], p_company text[], p_companytype text[], p_department text[],
  p_job_street text[], p_job_street2 text[], p_job_plz text[], p_job_city text[], p_job_region text[],
  p_job_country text[], p_job_email text[], p_job_telefon text[], p_job_telefon_mobil text[],
  p_job_fax text[], p_job_funktion text[], p_url text[],
  p_ressorts text[], p_company_sprache text[], p_verteiler text[], p_auflage integer[], p_reichweite integer[],
  p_company_email text[], p_company_fax text[], p_company_telefon text[], p_sprache text[], p_verlag text[],
  p_external_person integer[], p_external_title integer[], p_postfach_plz text[], p_company_anrede_brief text[],
  p_birthdate date[])
RETURNS TABLE (zeile integer, personen_id integer, jobs_id integer, meldung text)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_rows integer := coalesce(cardinality(p_vorname), 0);
  v_person integer;
  v_job integer;
  v_unit integer;
  v_head integer;
  v_company integer;
  v_box integer;
  v_name text;
  v_id integer;
  v_missing text[];
  v_lists integer[];
  v_sprache text;
  v_birthdate date;
  v_external integer;
BEGIN
  IF EXISTS (SELECT 1 FROM unnest(ARRAY[
       cardinality(p_nachname), cardinality(p_anrede_brief), cardinality(p_anrede_adresse), cardinality(p_street),
       cardinality(p_street2), cardinality(p_plz), cardinality(p_city), cardinality(p_region), cardinality(p_country),
       cardinality(p_postfach), cardinality(p_email), cardinality(p_telefon), cardinality(p_telefon_mobil),
       cardinality(p_fax), cardinality(p_funktion), cardinality(p_notiz), cardinality(p_company),
       cardinality(p_companytype), cardinality(p_department), cardinality(p_job_street), cardinality(p_job_street2),
       cardinality(p_job_plz), cardinality(p_job_city), cardinality(p_job_region), cardinality(p_job_country),
       cardinality(p_job_email), cardinality(p_job_telefon), cardinality(p_job_telefon_mobil), cardinality(p_job_fax),
       cardinality(p_job_funktion), cardinality(p_url), cardinality(p_ressorts), cardinality(p_company_sprache),
       cardinality(p_verteiler), cardinality(p_company_email), cardinality(p_company_fax),
       cardinality(p_company_telefon), cardinality(p_sprache), cardinality(p_verlag), cardinality(p_postfach_plz),
       cardinality(p_company_anrede_brief)]) n WHERE coalesce(n, 0) <> v_rows) THEN
    RAISE EXCEPTION 'Die Spalten des Imports sind nicht gleich lang.' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  -- Asked once, before anything is written: an import makes persons.
  IF v_rows > 0 AND NOT pg_has_role(session_user, 'relavo_admin', 'USAGE')
     AND public.f_rvusers_may('create', public.f_rights_class('create', 'personen')) <> 'all' THEN
    RAISE EXCEPTION 'Für das Anlegen von personen-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie '
                    'sich an einen Administrator.' USING ERRCODE = 'insufficient_privilege';
  END IF;

  FOR i IN 1 .. v_rows LOOP
    zeile := i;
    personen_id := NULL;
    jobs_id := NULL;
    meldung := NULL;
    IF coalesce(btrim(p_vorname[i]), '') = '' AND coalesce(btrim(p_nachname[i]), '') = '' THEN
      meldung := 'Ohne Vor- und Nachnamen: nicht importiert.';
      RETURN NEXT;
      CONTINUE;
    END IF;
    SELECT r.personen_id, r.jobs_id INTO v_person, v_job
      FROM public.f_import(p_vorname[i], p_nachname[i], p_anrede_brief[i], p_anrede_adresse[i], p_street[i],
                           p_street2[i], p_plz[i], p_city[i], p_region[i], p_country[i], p_postfach[i], p_email[i],
                           p_telefon[i], p_telefon_mobil[i], p_fax[i], p_funktion[i], p_notiz[i], p_company[i],
                           p_companytype[i], p_department[i], p_job_street[i], p_job_street2[i], p_job_plz[i],
                           p_job_city[i], p_job_region[i], p_job_country[i], p_job_email[i], p_job_telefon[i],
                           p_job_telefon_mobil[i], p_job_fax[i], p_job_funktion[i], p_url[i]) r;
    personen_id := v_person;
    jobs_id := v_job;
    v_missing := '{}';

    -- The person's own columns are read through the masked view (users may write them, not read
    -- them from the table); the person was found there, so nothing of it is masked.
    SELECT m.sprache, m.birthdate, m.ruvidivo_id INTO v_sprache, v_birthdate, v_external
      FROM public.vw_personen_masked m WHERE m.id = v_person;
    IF (v_sprache IS NULL AND p_sprache[i] IS NOT NULL) OR (v_birthdate IS NULL AND p_birthdate[i] IS NOT NULL)
       OR (v_external IS NULL AND p_external_person[i] IS NOT NULL) THEN
      UPDATE public.personen
         SET sprache = coalesce(v_sprache, p_sprache[i]), birthdate = coalesce(v_birthdate, p_birthdate[i]),
             ruvidivo_id = coalesce(v_external, p_external_person[i])
       WHERE id = v_person;
    END IF;

    IF v_job IS NOT NULL THEN
      SELECT j.companyunits_id, u.companies_id INTO v_unit, v_company
        FROM public.jobs j JOIN public.companyunits u ON u.id = j.companyunits_id WHERE j.id = v_job;
      UPDATE public.companies c
         SET sprache = coalesce(c.sprache, p_company_sprache[i]), verlag = coalesce(c.verlag, p_verlag[i]),
             anrede_brief = coalesce(c.anrede_brief, p_company_anrede_brief[i]),
             auflage = CASE WHEN c.auflage = 0 THEN coalesce(p_auflage[i], 0) ELSE c.auflage END,
             reichweite = CASE WHEN c.reichweite = 0 THEN coalesce(p_reichweite[i], 0) ELSE c.reichweite END
       WHERE c.id = v_company
         AND ((c.sprache IS NULL AND p_company_sprache[i] IS NOT NULL) OR (c.verlag IS NULL AND p_verlag[i] IS NOT NULL)
              OR (c.anrede_brief IS NULL AND p_company_anrede_brief[i] IS NOT NULL)
              OR (c.auflage = 0 AND coalesce(p_auflage[i], 0) <> 0)
              OR (c.reichweite = 0 AND coalesce(p_reichweite[i], 0) <> 0));
      SELECT u.id INTO v_head FROM public.companyunits u
       WHERE u.companies_id = v_company AND u.parent_id = 1
       ORDER BY lower(coalesce(u.type, '')) <> 'hauptstandort', u.id LIMIT 1;
      UPDATE public.companyunits u
         SET emailadresse = coalesce(u.emailadresse, p_company_email[i]), fax = coalesce(u.fax, p_company_fax[i]),
             telefon = coalesce(u.telefon, p_company_telefon[i])
       WHERE u.id = v_head
         AND ((u.emailadresse IS NULL AND p_company_email[i] IS NOT NULL) OR (u.fax IS NULL AND p_company_fax[i] IS NOT NULL)
              OR (u.telefon IS NULL AND p_company_telefon[i] IS NOT NULL));
      IF num_nonnulls(p_postfach[i], p_postfach_plz[i]) > 0
         AND (SELECT coalesce(u.postfachadresse_id, 1) FROM public.companyunits u WHERE u.id = v_head) = 1 THEN
        INSERT INTO public.postfachadressen (postfach, plz, city)
        VALUES (p_postfach[i], p_postfach_plz[i], p_job_city[i]) RETURNING id INTO v_box;
        UPDATE public.companyunits u SET postfachadresse_id = v_box WHERE u.id = v_head;
      END IF;
    END IF;

    FOREACH v_name IN ARRAY coalesce(string_to_array(p_ressorts[i], ','), '{}') LOOP
      v_name := btrim(v_name);
      CONTINUE WHEN v_name = '';
      SELECT r.id INTO v_id FROM public.ressorts r WHERE lower(r.name) = lower(v_name) ORDER BY r.id LIMIT 1;
      IF v_id IS NULL THEN
        v_missing := v_missing || format('Ressort „%s“ nicht gefunden', v_name);
      ELSIF v_job IS NOT NULL THEN
        INSERT INTO public.jobs_ressorts (ressorts_id, jobs_id) VALUES (v_id, v_job) ON CONFLICT DO NOTHING;
      ELSE
        INSERT INTO public.personen_ressorts (ressorts_id, personen_id) VALUES (v_id, v_person) ON CONFLICT DO NOTHING;
      END IF;
    END LOOP;

    v_lists := '{}';
    FOREACH v_name IN ARRAY public.f_import_split_names(p_verteiler[i]) LOOP
      v_name := btrim(v_name);
      CONTINUE WHEN v_name = '';
      -- Only plain lists the caller sees take entries; a hidden list is as good as absent.
      SELECT v.id INTO v_id FROM public.verteiler v
       WHERE lower(v.bezeichnung) = lower(v_name) AND v.verteilertyp_id = 1
         AND NOT public.f_verteiler_hidden_from_caller(v.id)
       ORDER BY v.id LIMIT 1;
      IF v_id IS NULL THEN
        v_missing := v_missing || format('Verteiler „%s“ nicht gefunden', v_name);
      ELSE
        v_lists := v_lists || v_id;
      END IF;
    END LOOP;
    IF cardinality(v_lists) > 0 THEN
      PERFORM public.f_verteiler_insert_entries(v_lists, v_job, CASE WHEN v_job IS NULL THEN v_person END, NULL);
    END IF;

    IF cardinality(v_missing) > 0 THEN
      meldung := array_to_string(v_missing, '; ') || '.';
    END IF;
    RETURN NEXT;
  END LOOP;
END
$$;
