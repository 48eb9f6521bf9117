-- What the connection layer needs of the server: which client program a session belongs to, the
-- rule of one client per login, and the trial run of a statement.
--
-- Every client program draws a random id when it starts and registers each of its sessions
-- with it (f_session_register): the user connection, the query thread's own connection, an
-- administrator connection on the same login. So the server tells the connections of one client
-- from those of another client of the same login. A new client marks every other client of its
-- login as superseded, tells their sessions on "disconnectchannel" and ends them; a superseded
-- client cannot register a session again, so it does not come back after a reconnect. Only a
-- session itself can register, and users cannot write the two tables.
--
-- Logins that are members of relavo_shared_login (the demonstration login, shared by many
-- people; the role is made by 00_settings.sql) are exempt: nothing marks or ends their clients.
-- Membership is a property of the role that only the role's administrators can grant, survives a
-- rename and cannot drift from a stored name.

CREATE TABLE rv_clients (
  client_id uuid NOT NULL,
  usename name NOT NULL,
  registered_at timestamptz NOT NULL DEFAULT now(),
  superseded_at timestamptz,
  PRIMARY KEY (client_id, usename)
);

CREATE TABLE rv_sessions (
  pid integer NOT NULL,
  backend_start timestamptz NOT NULL,
  client_id uuid NOT NULL,
  usename name NOT NULL,
  PRIMARY KEY (pid, backend_start),
  FOREIGN KEY (client_id, usename) REFERENCES rv_clients ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
);

-- The client of a live session; NULL when it registered none. Called inside the functions below.
CREATE FUNCTION f_session_client(p_pid integer) RETURNS uuid
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT s.client_id
    FROM public.rv_sessions s
    JOIN pg_stat_activity a ON a.pid = s.pid AND a.backend_start = s.backend_start
   WHERE s.pid = p_pid;
$$;

CREATE FUNCTION f_session_client_superseded(p_client uuid) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT superseded_at IS NOT NULL FROM public.rv_clients
                    WHERE client_id = p_client AND usename = session_user), false);
$$;

-- Registers the calling session as one of the client's. False, and nothing registered, when a
-- newer client of this login has superseded the client: it is to end, not to come back.
CREATE FUNCTION f_session_register(p_client uuid) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_start timestamptz;
BEGIN
  IF p_client IS NULL THEN
    RAISE EXCEPTION 'Die Sitzung kann ohne Programmkennung nicht angemeldet werden.';
  END IF;
  SELECT backend_start INTO v_start FROM pg_stat_activity WHERE pid = pg_backend_pid();
  -- Sessions that have ended, and clients long gone, are forgotten here. Rows that another session
  -- is forgetting just now are left to it: a session that registers waits for nobody's
  -- transaction, whatever login keeps one open.
  DELETE FROM public.rv_sessions s
   WHERE (s.pid, s.backend_start) IN (
           SELECT x.pid, x.backend_start FROM public.rv_sessions x
            WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = x.pid AND a.backend_start = x.backend_start)
              FOR UPDATE SKIP LOCKED);
  DELETE FROM public.rv_clients c
   WHERE (c.client_id, c.usename) IN (
           SELECT x.client_id, x.usename FROM public.rv_clients x
            WHERE x.registered_at < now() - interval '30 days'
              AND NOT EXISTS (SELECT 1 FROM public.rv_sessions s WHERE s.client_id = x.client_id AND s.usename = x.usename)
              FOR UPDATE SKIP LOCKED);
  INSERT INTO public.rv_clients (client_id, usename) VALUES (p_client, session_user) ON CONFLICT DO NOTHING;
  IF public.f_session_client_superseded(p_client) THEN
    RETURN false;
  END IF;
  INSERT INTO public.rv_sessions (pid, backend_start, client_id, usename)
  VALUES (pg_backend_pid(), v_start, p_client, session_user)
  ON CONFLICT (pid, backend_start) DO UPDATE SET client_id = EXCLUDED.client_id, usename = EXCLUDED.usename;
  RETURN true;
END
$$;

-- Whether a newer client of this login has superseded the caller's client. A notification on
-- "disconnectchannel" only wakes a client; this answer decides whether it ends.
CREATE FUNCTION f_session_superseded() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(public.f_session_client_superseded(public.f_session_client(pg_backend_pid())), false);
$$;

-- A new client of the login, after its own session has authenticated and registered: marks every
-- other client of the login as superseded and answers the sessions of the login that are not the
-- caller's client's (other clients' and unregistered ones), oldest first. Nothing for a shared
-- login or for a client that has itself been superseded.
CREATE FUNCTION f_session_supersede_others() RETURNS integer[]
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_own uuid := public.f_session_client(pg_backend_pid());
  v_pids integer[];
BEGIN
  IF v_own IS NULL THEN
    RAISE EXCEPTION 'Diese Sitzung ist keinem Programm zugeordnet.';
  END IF;
  IF pg_has_role(session_user, 'relavo_shared_login', 'member') OR public.f_session_client_superseded(v_own) THEN
    RETURN '{}';
  END IF;
  UPDATE public.rv_clients SET superseded_at = now()
   WHERE usename = session_user AND client_id <> v_own AND superseded_at IS NULL;
  SELECT coalesce(array_agg(a.pid ORDER BY a.backend_start, a.pid), '{}') INTO v_pids
    FROM pg_stat_activity a
    LEFT JOIN public.rv_sessions s ON s.pid = a.pid AND s.backend_start = a.backend_start
   WHERE a.usename = session_user AND a.datname = current_database() AND a.backend_type = 'client backend'
     AND a.pid <> pg_backend_pid() AND s.client_id IS DISTINCT FROM v_own;
  RETURN v_pids;
END
$$;

-- Ends those of the given sessions that belong to the caller's login but not to its client;
-- answers how many. Nothing for a shared login or a superseded caller.
CREATE FUNCTION f_session_end_others(p_pids integer[]) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_own uuid := public.f_session_client(pg_backend_pid());
  v_pid integer;
  v_ended integer := 0;
BEGIN
  IF v_own IS NULL OR pg_has_role(session_user, 'relavo_shared_login', 'member')
     OR public.f_session_client_superseded(v_own) THEN
    RETURN 0;
  END IF;
  FOR v_pid IN
    SELECT a.pid
      FROM pg_stat_activity a
      LEFT JOIN public.rv_sessions s ON s.pid = a.pid AND s.backend_start = a.backend_start
     WHERE a.pid = ANY (p_pids) AND a.usename = session_user AND a.datname = current_database()
       AND a.pid <> pg_backend_pid() AND s.client_id IS DISTINCT FROM v_own
  LOOP
    IF pg_terminate_backend(v_pid) THEN
      v_ended := v_ended + 1;
    END IF;
  END LOOP;
  RETURN v_ended;
END
$$;

-- After a reconnect: ends the caller's client's own earlier session (never another client's,
-- never the caller's own) and waits until it has gone, so that a transaction it left open is
-- over when the caller asks how it ended.
CREATE FUNCTION f_session_end_own(p_pid integer) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_own uuid := public.f_session_client(pg_backend_pid());
BEGIN
  IF p_pid IS NULL OR p_pid = pg_backend_pid() OR v_own IS NULL THEN
    RETURN false;
  END IF;
  IF public.f_session_client(p_pid) IS DISTINCT FROM v_own
     OR NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = p_pid AND usename = session_user) THEN
    RETURN false;
  END IF;
  RETURN pg_terminate_backend(p_pid, 5000);
END
$$;

-- Runs a statement text for a trial inside the caller's transaction. Inside a function the
-- server refuses transaction control (COMMIT, ROLLBACK, SAVEPOINT) and COPY with the client, so
-- no text can end the trial transaction and make the trial real. Runs with the caller's rights.
-- The one thing a rollback does not undo, a lock on an application's key held for the session
-- (pg_advisory_lock), is released again, and the trial fails: no statement that a trial is for
-- takes one.
CREATE FUNCTION f_sql_check(p_sql text) RETURNS void
LANGUAGE plpgsql VOLATILE SET client_min_messages = error AS $$
DECLARE
  v_before text[] := ARRAY(SELECT l.classid || '/' || l.objid || '/' || l.objsubid || '/' || l.mode
                             FROM pg_catalog.pg_locks l
                            WHERE l.locktype = 'advisory' AND l.pid = pg_catalog.pg_backend_pid());
  v_lock record;
  v_taken boolean := false;
BEGIN
  EXECUTE p_sql;
  FOR v_lock IN
    SELECT l.classid, l.objid, l.objsubid, l.mode = 'ShareLock' AS shared
      FROM pg_catalog.pg_locks l
     WHERE l.locktype = 'advisory' AND l.pid = pg_catalog.pg_backend_pid()
       AND l.classid || '/' || l.objid || '/' || l.objsubid || '/' || l.mode <> ALL (v_before)
  LOOP
    v_taken := true;
    -- A key locked several times is held until it is released as often; a lock taken for the
    -- transaction only is not released here (the rollback ends it), so the loop stops. The
    -- server's warning about the last, refused release is not shown.
    LOOP
      EXIT WHEN NOT CASE
        WHEN v_lock.objsubid = 1 AND v_lock.shared THEN
          pg_catalog.pg_advisory_unlock_shared((v_lock.classid::bigint << 32) | v_lock.objid::bigint)
        WHEN v_lock.objsubid = 1 THEN
          pg_catalog.pg_advisory_unlock((v_lock.classid::bigint << 32) | v_lock.objid::bigint)
        WHEN v_lock.shared THEN
          pg_catalog.pg_advisory_unlock_shared(v_lock.classid::integer, v_lock.objid::integer)
        ELSE pg_catalog.pg_advisory_unlock(v_lock.classid::integer, v_lock.objid::integer)
      END;
    END LOOP;
  END LOOP;
  IF v_taken THEN
    RAISE EXCEPTION 'Ein geprüfter Befehl darf keine Sperren setzen.' USING ERRCODE = 'feature_not_supported';
  END IF;
END
$$;
