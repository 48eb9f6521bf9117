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
    INSERT INTO public.companies (name, companytypes_id)
    VALUES (p_company, p_companytype::integer) RETURNING id INTO v_company;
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
