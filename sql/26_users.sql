-- Users of the installation: making a person or job a user with a login of its own, removing it,
-- its rights and whether it may log in, and the display name of any record. Everything that
-- changes a user is for administrators (members of relavo_admin) only, checked here on the
-- server; users cannot write rvusers at all (50_grants.sql).

CREATE FUNCTION f_rvusers_require_admin(p_action text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'relavo_admin', 'MEMBER') THEN
    RAISE EXCEPTION 'Nur ein Administrator darf %.', p_action USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

-- "Vorname Nachname" of a person, trimmed, as the caller may see it (the mask for a person
-- anonymised for the caller).
CREATE FUNCTION f_personen_fullname(p_id integer) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT btrim(coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '')) FROM public.vw_personen_masked p
   WHERE p.id = p_id;
$$;

-- Makes the person or the job (exactly one of the two ids) a user: a login role named like the
-- person ("Vorname Nachname"; p_role names it otherwise) with a random start password, and its
-- users row without any right. Answers one row with the text for the administrator, which holds
-- the start password: it is shown this once and kept nowhere but as the server's hash.
CREATE FUNCTION f_rvusers_create(p_personen_id integer, p_jobs_id integer, p_role text DEFAULT NULL)
RETURNS TABLE (meldung text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_person integer := p_personen_id;
  v_role text;
  v_password text;
BEGIN
  PERFORM public.f_rvusers_require_admin('Benutzer anlegen');
  IF (p_personen_id IS NULL) = (p_jobs_id IS NULL) THEN
    RAISE EXCEPTION 'Benutzer wird genau eine Person oder genau ein Job.';
  END IF;
  IF p_jobs_id IS NOT NULL THEN
    SELECT j.personen_id INTO v_person FROM public.jobs j WHERE j.id = p_jobs_id;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Den Job % gibt es nicht.', p_jobs_id;
    END IF;
  END IF;
  -- The login is named after the person itself, also when the person is anonymised for the
  -- administrator; the message below shows the name as the administrator may see it.
  SELECT btrim(coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '')) INTO v_role
    FROM public.personen p WHERE p.id = v_person;
  IF v_role IS NULL THEN
    RAISE EXCEPTION 'Die Person % gibt es nicht.', v_person;
  END IF;
  v_role := coalesce(nullif(btrim(p_role), ''), v_role);
  IF v_role = '' THEN
    RAISE EXCEPTION 'Eine Person ohne Vor- und Nachnamen kann kein Benutzer werden.';
  END IF;
  IF EXISTS (SELECT 1 FROM public.rvusers u WHERE u.personen_id = p_personen_id OR u.jobs_id = p_jobs_id) THEN
    RAISE EXCEPTION '»%« ist schon ein Benutzer.', v_role USING ERRCODE = 'unique_violation';
  END IF;
  IF EXISTS (SELECT 1 FROM public.rvusers u WHERE u.name = v_role) THEN
    RAISE EXCEPTION 'Es gibt schon einen Benutzer »%«.', v_role USING ERRCODE = 'unique_violation';
  END IF;
  -- 80 bits from the server's strong random source.
  v_password := substr(replace(gen_random_uuid()::text, '-', ''), 1, 20);
  PERFORM public.f_rvusers_role_create(v_role, v_password);
  INSERT INTO public.rvusers (name, personen_id, jobs_id) VALUES (v_role, p_personen_id, p_jobs_id);
  meldung := format('»%s« ist nun Benutzer und meldet sich mit dem Login-Namen »%s« und dem Startpasswort %s an. '
                    'Das Passwort wird nur jetzt angezeigt; der Benutzer sollte es in den Einstellungen ändern.',
                    public.f_personen_fullname(v_person), v_role, v_password);
  RETURN NEXT;
END
$$;

-- Removes a user: its users row and its login (its sessions end). Records it made stay.
CREATE FUNCTION f_rvusers_drop(p_id integer) RETURNS TABLE (meldung text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_role text;
BEGIN
  PERFORM public.f_rvusers_require_admin('Benutzer entfernen');
  SELECT u.name INTO v_role FROM public.rvusers u WHERE u.id = p_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Diesen Benutzer gibt es nicht mehr.' USING ERRCODE = 'no_data_found';
  END IF;
  IF v_role = session_user THEN
    RAISE EXCEPTION 'Den eigenen Benutzer kann man nicht entfernen.' USING ERRCODE = 'insufficient_privilege';
  END IF;
  DELETE FROM public.rvusers WHERE id = p_id;
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = v_role) THEN
    PERFORM public.f_rvusers_role_drop(v_role);
  END IF;
  meldung := format('»%s« ist kein Benutzer mehr; sein Datenbankzugang wurde entfernt.', v_role);
  RETURN NEXT;
END
$$;

-- The rights and the own SMTP account of the user that is this person or job (exactly one id).
-- The SMTP password arrives as the client stored it (encrypted); an empty text is stored as NULL.
CREATE FUNCTION f_rvusers_set_rights(p_personen_id integer, p_jobs_id integer,
                                     p_maycreatecorerecords boolean, p_mayupdatecorerecords boolean,
                                     p_mayupdatecorerecordsownonly boolean, p_maydeletecorerecords boolean,
                                     p_maydeletecorerecordsownonly boolean, p_maycreateverteiler boolean,
                                     p_mayupdateverteiler boolean, p_mayupdateverteilerownonly boolean,
                                     p_maydeleteverteiler boolean, p_maydeleteverteilerownonly boolean,
                                     p_smtpusername text, p_smtppassword text)
RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_rvusers_require_admin('Benutzerrechte ändern');
  IF (p_personen_id IS NULL) = (p_jobs_id IS NULL) THEN
    RAISE EXCEPTION 'Rechte hat genau eine Person oder genau ein Job.';
  END IF;
  UPDATE public.rvusers u
     SET maycreatecorerecords = coalesce(p_maycreatecorerecords, false),
         mayupdatecorerecords = coalesce(p_mayupdatecorerecords, false),
         mayupdatecorerecordsownonly = coalesce(p_mayupdatecorerecordsownonly, false),
         maydeletecorerecords = coalesce(p_maydeletecorerecords, false),
         maydeletecorerecordsownonly = coalesce(p_maydeletecorerecordsownonly, false),
         maycreateverteiler = coalesce(p_maycreateverteiler, false),
         mayupdateverteiler = coalesce(p_mayupdateverteiler, false),
         mayupdateverteilerownonly = coalesce(p_mayupdateverteilerownonly, false),
         maydeleteverteiler = coalesce(p_maydeleteverteiler, false),
         maydeleteverteilerownonly = coalesce(p_maydeleteverteilerownonly, false),
         smtpusername = nullif(p_smtpusername, ''),
         smtppassword = nullif(p_smtppassword, '')
   WHERE (p_personen_id IS NOT NULL AND u.personen_id = p_personen_id)
      OR (p_jobs_id IS NOT NULL AND u.jobs_id = p_jobs_id);
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Dieser Datensatz ist kein Benutzer.' USING ERRCODE = 'no_data_found';
  END IF;
  RETURN true;
END
$$;

-- Lets a user log in again or not: the users row and the login follow each other.
CREATE FUNCTION f_rvusers_set_active(p_id integer, p_active boolean) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_role text;
BEGIN
  PERFORM public.f_rvusers_require_admin('Benutzer sperren oder freigeben');
  UPDATE public.rvusers u SET active = coalesce(p_active, false) WHERE u.id = p_id RETURNING u.name INTO v_role;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Diesen Benutzer gibt es nicht mehr.' USING ERRCODE = 'no_data_found';
  END IF;
  PERFORM public.f_rvusers_role_set_login(v_role, coalesce(p_active, false));
  RETURN true;
END
$$;

-- The display name of a record: a person's full name, a job's with its unit and company, other
-- tables their name or bezeichnung column. Always one row; NULL when the record does not exist.
-- The table name arrives as text in any letter case and only ever names a table of this schema.
CREATE FUNCTION f_anytable_getname(p_table text, p_id integer) RETURNS TABLE (name text)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_rel regclass := to_regclass('public.' || quote_ident(lower(coalesce(p_table, ''))));
  v_column text;
BEGIN
  IF v_rel IS NULL THEN
    RAISE EXCEPTION 'Die Tabelle "%" gibt es nicht.', p_table USING ERRCODE = 'undefined_table';
  END IF;
  IF v_rel = 'public.personen'::regclass THEN
    name := public.f_personen_fullname(p_id);
  ELSIF v_rel = 'public.jobs'::regclass THEN
    SELECT public.f_personen_fullname(j.personen_id)
           || coalesce(' (' || concat_ws(', ', nullif(u.name, c.name), c.name) || ')', '')
      INTO name
      FROM public.jobs j
      LEFT JOIN public.companyunits u ON u.id = j.companyunits_id
      LEFT JOIN public.companies c ON c.id = u.companies_id
     WHERE j.id = p_id;
  ELSE
    SELECT a.attname INTO v_column
      FROM pg_catalog.pg_attribute a
     WHERE a.attrelid = v_rel AND a.attname IN ('name', 'bezeichnung') AND NOT a.attisdropped
     ORDER BY a.attname DESC
     LIMIT 1;
    IF v_column IS NOT NULL THEN
      EXECUTE format('SELECT %I::text FROM %s WHERE id = $1', v_column, v_rel) INTO name USING p_id;
    END IF;
  END IF;
  RETURN NEXT;
END
$$;
