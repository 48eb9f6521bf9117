-- The login roles of users, made, switched, dropped and put among the writers for administrators.
-- Run by 00_settings.sql as the setup role: making roles and granting groups needs CREATEROLE,
-- which only relavo_usermaker holds. Nobody is a member of it and nobody can log in as it, so
-- administrators reach that right only through the functions below, which do nothing but their
-- one thing to a user login.

DO $$
BEGIN
  CREATE ROLE relavo_usermaker NOLOGIN CREATEROLE;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END
$$;
DO $$
BEGIN
  -- Ending the sessions of a login that is dropped or switched off (never a superuser's).
  GRANT pg_signal_backend TO relavo_usermaker;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END
$$;

-- Refuses a caller that is no administrator and a role that is no user login.
CREATE FUNCTION f_rvusers_role_check(p_role text, p_must_exist boolean) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_role pg_catalog.pg_roles%ROWTYPE;
BEGIN
  IF NOT pg_has_role(session_user, 'relavo_admin', 'MEMBER') THEN
    RAISE EXCEPTION 'Nur ein Administrator darf Benutzerzugänge verwalten.' USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF p_role IS NULL OR btrim(p_role) = '' THEN
    RAISE EXCEPTION 'Ein Benutzerzugang braucht einen Namen.';
  END IF;
  -- Longer names would be cut by the server, and the login would no longer match its users row.
  IF octet_length(p_role) > 63 THEN
    RAISE EXCEPTION 'Der Name »%« ist für einen Datenbankzugang zu lang (höchstens 63 Bytes).', p_role;
  END IF;
  SELECT * INTO v_role FROM pg_catalog.pg_roles WHERE rolname = p_role;
  IF NOT p_must_exist THEN
    IF FOUND THEN
      RAISE EXCEPTION 'Es gibt schon einen Datenbankzugang »%«.', p_role USING ERRCODE = 'duplicate_object';
    END IF;
    RETURN;
  END IF;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Den Datenbankzugang »%« gibt es nicht.', p_role USING ERRCODE = 'undefined_object';
  END IF;
  -- A group role has members; a user login (also one switched off) has none.
  IF v_role.rolsuper OR v_role.rolcreaterole OR v_role.rolbypassrls OR v_role.rolreplication
     OR NOT pg_has_role(v_role.oid, 'relavo_users', 'MEMBER')
     OR EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m WHERE m.roleid = v_role.oid) THEN
    RAISE EXCEPTION '»%« ist kein Benutzerzugang.', p_role USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF p_role = session_user THEN
    RAISE EXCEPTION 'Den eigenen Zugang kann man hier nicht ändern.' USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

-- A new user login: a member of relavo_users with the connection limit of every user login.
CREATE FUNCTION f_rvusers_role_create(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM public.f_rvusers_role_check(p_role, false);
  IF p_password IS NULL OR length(p_password) < 6 THEN
    RAISE EXCEPTION 'Das Startpasswort muss mindestens 6 Zeichen lang sein.';
  END IF;
  BEGIN
    EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L CONNECTION LIMIT 20 IN ROLE relavo_users', p_role, p_password);
  EXCEPTION WHEN OTHERS THEN
    -- Raised anew, so that the statement with the password stays out of the error's context.
    RAISE EXCEPTION 'Der Datenbankzugang »%« konnte nicht angelegt werden: %', p_role, SQLERRM USING ERRCODE = SQLSTATE;
  END;
END
$$;

-- Switches a user login on or off; switched off, its sessions end.
CREATE FUNCTION f_rvusers_role_set_login(p_role text, p_login boolean) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM public.f_rvusers_role_check(p_role, true);
  EXECUTE format('ALTER ROLE %I %s', p_role, CASE WHEN p_login THEN 'LOGIN' ELSE 'NOLOGIN' END);
  IF NOT p_login THEN
    PERFORM pg_terminate_backend(a.pid) FROM pg_catalog.pg_stat_activity a WHERE a.usename = p_role;
  END IF;
END
$$;

-- Drops a user login after ending its sessions.
CREATE FUNCTION f_rvusers_role_drop(p_role text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM public.f_rvusers_role_check(p_role, true);
  PERFORM pg_terminate_backend(a.pid) FROM pg_catalog.pg_stat_activity a WHERE a.usename = p_role;
  EXECUTE format('DROP ROLE %I', p_role);
END
$$;

-- Makes a user login a member of this database's writers (00_settings.sql) or takes it out, as its
-- users row says (26_users.sql). A role that is no user login (none of that name, a group, an
-- administrator) is left as it is: administrators own the tables anyway. Reads nothing of the
-- schema, so that no object an administrator made runs with this function's rights.
CREATE FUNCTION f_rvusers_role_set_writer(p_role text, p_writer boolean) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_role pg_catalog.pg_roles%ROWTYPE;
  v_group text := 'relavo_writers_' || (SELECT d.oid FROM pg_catalog.pg_database d
                                         WHERE d.datname = pg_catalog.current_database());
  v_member boolean;
BEGIN
  IF NOT pg_has_role(session_user, 'relavo_admin', 'MEMBER') THEN
    RAISE EXCEPTION 'Nur ein Administrator darf Benutzerrechte ändern.' USING ERRCODE = 'insufficient_privilege';
  END IF;
  SELECT * INTO v_role FROM pg_catalog.pg_roles WHERE rolname = p_role;
  IF NOT FOUND OR v_role.rolsuper OR v_role.rolcreaterole OR v_role.rolbypassrls OR v_role.rolreplication
     OR NOT pg_has_role(v_role.oid, 'relavo_users', 'MEMBER') OR pg_has_role(v_role.oid, 'relavo_admin', 'MEMBER')
     OR EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m WHERE m.roleid = v_role.oid) THEN
    RETURN;
  END IF;
  v_member := EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                       WHERE m.roleid = v_group::regrole AND m.member = v_role.oid);
  IF coalesce(p_writer, false) AND NOT v_member THEN
    EXECUTE format('GRANT %I TO %I', v_group, p_role);
  ELSIF NOT coalesce(p_writer, false) AND v_member THEN
    EXECUTE format('REVOKE %I FROM %I', v_group, p_role);
  END IF;
END
$$;

DO $$
DECLARE
  v_fn text;
BEGIN
  FOREACH v_fn IN ARRAY ARRAY['f_rvusers_role_check(text,boolean)', 'f_rvusers_role_create(text,text)',
                              'f_rvusers_role_set_login(text,boolean)', 'f_rvusers_role_drop(text)',
                              'f_rvusers_role_set_writer(text,boolean)'] LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO relavo_usermaker', v_fn);
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', v_fn);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO relavo_admin', v_fn);
  END LOOP;
END
$$;
