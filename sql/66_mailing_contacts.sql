-- The delivery records of mailings: the functions of a send's claims on them (their table,
-- 04_contacts.sql), and the records that a save of the template window writes.

-- A claim goes with its delivery record. Kept so rather than by a foreign key: the claim
-- function keeps a claim only of a record it has locked, and a key's check of every claimed row
-- would cost a large send's claims about as much again. Planned at each delete, with the claims
-- as they are then.
CREATE FUNCTION f_trg_contacts_sendclaims_gone() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET plan_cache_mode = force_custom_plan AS $$
BEGIN
  DELETE FROM public.contacts_sendclaims k USING gone g WHERE k.contacts_id = g.id;
  RETURN NULL;
END
$$;
CREATE TRIGGER trg_contacts_sendclaims_gone AFTER DELETE ON contacts REFERENCING OLD TABLE AS gone
  FOR EACH STATEMENT EXECUTE FUNCTION f_trg_contacts_sendclaims_gone();
-- The start of the caller's session: with its process id it names the session, as no later
-- session on the same process id is named. The sessions are read from the server's own function
-- rather than through pg_stat_activity, whose joins a send would plan and run at every claim, and
-- only once a session: the function copies the state of every session there may be, which cost
-- each claim of a send a fifth of its time. Kept in a setting of the session, written in UTC and
-- the ISO form that is read back alike whatever the session's date settings; a login that sets it
-- by hand only makes its own claims look like those of a session that has ended, as ending its
-- session would. Asked at every claim, so it sets no search path of its own (each call would set
-- and restore it): every name in it is qualified.
CREATE FUNCTION f_session_backend_start() RETURNS timestamptz
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v_kept text := pg_catalog.current_setting('relavo.session_start', true);
  v_start timestamptz;
BEGIN
  IF v_kept OPERATOR(pg_catalog.~~) (pg_catalog.pg_backend_pid() OPERATOR(pg_catalog.||) '/%') THEN
    RETURN pg_catalog.substr(v_kept, pg_catalog.strpos(v_kept, '/') OPERATOR(pg_catalog.+) 1)::timestamptz;
  END IF;
  SELECT a.backend_start INTO v_start FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a;
  PERFORM pg_catalog.set_config('relavo.session_start',
                                pg_catalog.pg_backend_pid() OPERATOR(pg_catalog.||) '/'
                                  OPERATOR(pg_catalog.||)
                                  pg_catalog.to_char(v_start AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US')
                                  OPERATOR(pg_catalog.||) '+00',
                                false);
  RETURN v_start;
END
$$;

-- Takes back the runs of other sessions that have ended, found among the claims of the records
-- p_ids (the caller's own run p_run aside): each goes whole, its records uncertain, since what it
-- mailed cannot be known; one whose hand-over was recorded says what happened already, and one
-- whose mail the run recorded as taken gets its sent time. Locks the records asked for (of the
-- mailing) and those of the dead runs in one order first, so that two sends taking back the same
-- run wait for each other, never in a circle. Answers the records of the runs it took back. For
-- the functions below, in their transaction.
-- Planned at each call, with the claims as they are then: it runs only where a send meets claims
-- it did not expect (and before the questions of a send), so that its time does not count.
CREATE FUNCTION f_sendclaims_take_back(p_emailsendings_id integer, p_ids integer[], p_run uuid)
RETURNS integer[]
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp SET plan_cache_mode = force_custom_plan AS $$
DECLARE
  v_dead integer[];
BEGIN
  -- The records are joined by their keys throughout: a test against a large array row by row
  -- would make a large batch quadratic. Each asked record is looked up by its key (the lateral
  -- look-ups below): a mailing saved a moment ago has no statistics yet, and a plan that reads the
  -- whole mailing by its id for every claim makes a large mailing's claims cost as much each.
  WITH live AS MATERIALIZED (SELECT a.pid, a.backend_start FROM pg_stat_get_activity(NULL) a)
  SELECT coalesce(array_agg(k.contacts_id), '{}') INTO v_dead
    FROM public.contacts_sendclaims k
   WHERE k.run IN (SELECT d.run FROM unnest(p_ids) AS u(id) JOIN public.contacts_sendclaims d ON d.contacts_id = u.id
                    WHERE (d.run IS DISTINCT FROM p_run OR d.usename <> session_user)
                      AND NOT EXISTS (SELECT 1 FROM live l WHERE l.pid = d.pid AND l.backend_start = d.backend_start))
     AND (k.run IS DISTINCT FROM p_run OR k.usename <> session_user);
  -- Locked in the order of their ids, as the look-ups go.
  PERFORM 1
     FROM (SELECT u.id, bool_or(u.dead) AS dead
             FROM (SELECT unnest(p_ids), false UNION ALL SELECT unnest(v_dead), true) AS u(id, dead)
            GROUP BY u.id ORDER BY u.id) u
     CROSS JOIN LATERAL (SELECT c.id FROM public.contacts c
                          WHERE c.id = u.id AND (c.emailsendings_id = p_emailsendings_id OR u.dead)
                          OFFSET 0 FOR UPDATE) c;
  IF cardinality(v_dead) = 0 THEN
    RETURN v_dead;
  END IF;
  WITH live AS MATERIALIZED (SELECT a.pid, a.backend_start FROM pg_stat_get_activity(NULL) a),
       dead AS (
         DELETE FROM public.contacts_sendclaims k
          WHERE k.contacts_id = ANY (v_dead)
            AND NOT EXISTS (SELECT 1 FROM live l WHERE l.pid = k.pid AND l.backend_start = k.backend_start)
         RETURNING k.contacts_id, k.claimed_at, k.sent_at),
       marked AS (
         UPDATE public.contacts c
            SET datetimesentonat = d.sent_at,
                deliveryuncertainat = CASE WHEN d.sent_at IS NULL THEN d.claimed_at END,
                deliveryuncertainreason = CASE WHEN d.sent_at IS NULL THEN 'cutoff' END
           FROM dead d
          WHERE c.id = d.contacts_id AND c.datetimesentonat IS NULL
            AND ((c.deliveryuncertainat IS NULL AND c.handedovertoclientat IS NULL) OR d.sent_at IS NOT NULL)
         RETURNING c.id)
  SELECT coalesce(array_agg(d.contacts_id), '{}') INTO v_dead FROM dead d;
  RETURN v_dead;
END
$$;

-- Takes back the runs of the mailing whose sessions have ended (f_sendclaims_take_back), so that
-- the questions before a send know their records as uncertain; answers how many records it took
-- back. Refused to a caller who may not change the mailing, as its claims are: an answer of 0
-- would read as "nothing to take back".
CREATE FUNCTION f_emailsendings_claims_settle(p_emailsendings_id integer) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
SET plan_cache_mode = force_custom_plan AS $$
DECLARE
  v_ids integer[];
BEGIN
  IF NOT coalesce(public.f_rights_may_change('public.emailsendings', p_emailsendings_id), false) THEN
    RAISE EXCEPTION 'Sie dürfen diese Mail nicht versenden.' USING ERRCODE = '42501';
  END IF;
  SELECT coalesce(array_agg(k.contacts_id), '{}') INTO v_ids
    FROM public.contacts_sendclaims k JOIN public.contacts c ON c.id = k.contacts_id
   WHERE c.emailsendings_id = p_emailsendings_id;
  RETURN cardinality(public.f_sendclaims_take_back(p_emailsendings_id, v_ids, NULL));
END
$$;

-- Claims the delivery records p_contacts of the mailing for the caller's run p_run: a record not
-- sent, not uncertain and not handed to a mail program, or named in p_again (one the user chose to
-- mail again, knowing its state). The sends by SMTP and the hand-overs to the desktop's mail
-- program claim alike, so that neither mails a recipient the other has. Answers each record of the
-- mailing among them with its state: 'mine' (claimed for this run, now or before), 'busy' (claimed
-- by another live send), 'sent', 'uncertain' or 'handed' (its draft went to a mail program). Two
-- sends asking at once for the same records take them one after the other. Only a caller who may
-- change the mailing may claim its records, as only it may stamp them.
-- Before it claims, the call settles what the run learnt of the records it held: p_sent got their
-- mail (the server took it at the times p_sent_at, which become their sent times), p_unsent were
-- not mailed, p_unanswered went out without the mail server's answer and become uncertain. The
-- run's claims of the unsent and unanswered ones end; those of the sent ones keep their times
-- until f_emailsendings_claims_stamp or the run's end writes them into the delivery records (a
-- sent record whose claim the run no longer holds gets its time at once). All in the same
-- transaction as the new claims, so that a send that dies at any moment leaves no more uncertain
-- than it held unsettled.
--
-- A call of a send going its usual way (the times of the mails before, the next records, nobody
-- else's claims among them) costs about what writing the same sent times costs: the times go onto
-- the run's claims and the new claims in, both through the claims' unique index, and the asked
-- records are locked and read one by one by their key, in one statement. Everything else (claims
-- that end, records another send holds or held, records that cannot be claimed) is looked at only
-- when it is there, with statements planned at the call.
CREATE FUNCTION f_emailsendings_claim(p_emailsendings_id integer, p_run uuid, p_contacts integer[],
                                      p_again integer[] DEFAULT '{}', p_sent integer[] DEFAULT '{}',
                                      p_sent_at timestamp[] DEFAULT '{}', p_unsent integer[] DEFAULT '{}',
                                      p_unanswered integer[] DEFAULT '{}')
RETURNS TABLE (contact integer, claim text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
-- The statements of every call are planned once a session, which they may be: their look-ups go by
-- the keys whatever the tables held when they were planned.
SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  v_start timestamptz := public.f_session_backend_start();
  v_again integer[] := coalesce(p_again, '{}');
  v_ids integer[] := coalesce(p_contacts, '{}') || coalesce(p_again, '{}');
  v_unsent integer[] := coalesce(p_unsent, '{}');
  v_unanswered integer[] := coalesce(p_unanswered, '{}');
  -- Told as sent and not on a claim the run holds, with their times.
  v_loose integer[] := '{}';
  v_loose_at timestamp[] := '{}';
  -- The records of runs taken back.
  v_dead integer[] := '{}';
  -- Claimed by this call: to be mailed, and not (with their states; those not of the mailing
  -- have none).
  v_fresh integer[] := '{}';
  v_mine integer[] := '{}';
  v_refused integer[] := '{}';
  v_refused_state text[] := '{}';
  -- Asked for and held by a claim of another run or an earlier call.
  v_held integer[] := '{}';
  -- Whether the runs of ended sessions among the records were looked for.
  v_looked boolean := false;
  v_taken_over boolean;
BEGIN
  IF p_run IS NULL THEN
    RAISE EXCEPTION 'Ein Versand ohne Kennung kann keine Empfänger vormerken.';
  END IF;
  IF NOT coalesce(public.f_rights_may_change('public.emailsendings', p_emailsendings_id), false) THEN
    RAISE EXCEPTION 'Sie dürfen diese Mail nicht versenden.' USING ERRCODE = '42501';
  END IF;
  IF cardinality(coalesce(p_sent, '{}')) <> cardinality(coalesce(p_sent_at, '{}')) THEN
    RAISE EXCEPTION 'Zu jedem versendeten Empfänger gehört seine Versandzeit.' USING ERRCODE = '22023';
  END IF;
  -- The run's own claims from a session of its that has ended: the answer to a claim was lost
  -- with the connection, so its new session takes them over. Never from a live session: another
  -- client of the same login (the shared demonstration login) cannot take a live run's records.
  -- Once the session holds all of the run's claims, it asks no more (kept in a setting of the
  -- session: the look at every claim of the run cost each claim a tenth of its time); a login
  -- that sets it by hand only leaves its own run's claims to the run's end.
  IF current_setting('relavo.claim_run', true) IS DISTINCT FROM p_run::text THEN
    EXECUTE 'WITH live AS MATERIALIZED (SELECT a.pid, a.backend_start FROM pg_stat_get_activity(NULL) a) '
            'UPDATE public.contacts_sendclaims k SET pid = pg_backend_pid(), backend_start = $2 '
            ' WHERE k.run = $1 AND k.usename = session_user '
            '   AND NOT (k.pid = pg_backend_pid() AND k.backend_start = $2) '
            '   AND NOT EXISTS (SELECT 1 FROM live l WHERE l.pid = k.pid AND l.backend_start = k.backend_start)'
      USING p_run, v_start;
    EXECUTE 'SELECT NOT EXISTS (SELECT 1 FROM public.contacts_sendclaims k '
            '                    WHERE k.run = $1 AND k.usename = session_user '
            '                      AND NOT (k.pid = pg_backend_pid() AND k.backend_start = $2))'
      INTO v_taken_over USING p_run, v_start;
    IF v_taken_over THEN
      PERFORM set_config('relavo.claim_run', p_run::text, false);
    END IF;
  END IF;
  IF cardinality(coalesce(p_sent, '{}')) > 0 THEN
    -- Each time goes onto the run's own claim, which the insert meets through the claims' key.
    -- An insert that meets none (the run's claim was taken back meanwhile, or the record is not
    -- the run's) claims nothing: it is marked by a claim time no claim has and goes below, and
    -- the record gets its time at once.
    WITH told AS (
      INSERT INTO public.contacts_sendclaims AS k (contacts_id, run, usename, pid, backend_start, claimed_at, sent_at)
      SELECT DISTINCT ON (s.id) s.id, p_run, session_user, pg_backend_pid(), v_start, '-infinity', s.at
        FROM unnest(p_sent, p_sent_at) AS s(id, at)
       WHERE s.id IS NOT NULL
       ORDER BY s.id
      ON CONFLICT ON CONSTRAINT contacts_sendclaims_pkey DO UPDATE SET sent_at = excluded.sent_at
       WHERE (k.run = p_run) IS TRUE AND k.pid = pg_backend_pid() AND k.backend_start = v_start AND k.sent_at IS NULL
      RETURNING k.contacts_id, k.claimed_at = '-infinity' AS loose)
    SELECT coalesce(array_agg(s.id ORDER BY s.id) FILTER (WHERE t.loose IS DISTINCT FROM false), '{}'),
           coalesce(array_agg(s.at ORDER BY s.id) FILTER (WHERE t.loose IS DISTINCT FROM false), '{}')
      INTO v_loose, v_loose_at
      FROM unnest(p_sent, p_sent_at) AS s(id, at) LEFT JOIN told t ON t.contacts_id = s.id;
  END IF;
  IF cardinality(v_loose) + cardinality(v_unsent) + cardinality(v_unanswered) > 0 THEN
    v_dead := public.f_sendclaims_settle(p_emailsendings_id, p_run, v_start, v_ids, v_loose, v_loose_at, v_unsent,
                                         v_unanswered);
    -- It looks for them only where it has sent times of no claim to write.
    v_looked := cardinality(v_loose) > 0;
  END IF;
  IF cardinality(v_ids) > 0 THEN
    -- The new claims go in first, in the order of their records, as every send's do: two sends
    -- asking for the same records meet at the first of them and take them one after the other.
    -- Then each record claimed is locked (so that a stamp or a hand-over in progress has ended)
    -- and read as it is now.
    WITH fresh AS (
           INSERT INTO public.contacts_sendclaims AS k (contacts_id, run, usename, pid, backend_start)
           SELECT u.id, p_run, session_user, pg_backend_pid(), v_start
             FROM (SELECT DISTINCT a.id FROM unnest(v_ids) AS a(id)
                    WHERE a.id IS NOT NULL AND a.id <> ALL (v_dead)) u
            ORDER BY u.id
           ON CONFLICT ON CONSTRAINT contacts_sendclaims_pkey DO NOTHING
           RETURNING k.contacts_id),
         found AS (
           SELECT f.contacts_id AS id,
                  CASE WHEN c.id IS NULL THEN NULL
                       WHEN f.contacts_id = ANY (v_again) THEN 'mine'
                       WHEN c.datetimesentonat IS NOT NULL THEN 'sent'
                       WHEN c.deliveryuncertainat IS NOT NULL THEN 'uncertain'
                       WHEN c.handedovertoclientat IS NOT NULL THEN 'handed'
                       ELSE 'mine' END AS state
             FROM fresh f
             LEFT JOIN LATERAL (SELECT c.id, c.datetimesentonat, c.deliveryuncertainat, c.handedovertoclientat
                                  FROM public.contacts c
                                 WHERE c.id = f.contacts_id AND c.emailsendings_id = p_emailsendings_id
                                 OFFSET 0 FOR UPDATE) c ON true)
    SELECT coalesce(array_agg(found.id), '{}'),
           coalesce(array_agg(found.id) FILTER (WHERE found.state = 'mine'), '{}'),
           coalesce(array_agg(found.id) FILTER (WHERE found.state IS DISTINCT FROM 'mine'), '{}'),
           coalesce(array_agg(found.state) FILTER (WHERE found.state IS DISTINCT FROM 'mine'), '{}')
      INTO v_fresh, v_mine, v_refused, v_refused_state
      FROM found;
    -- Claimed, but not to be mailed: sent, uncertain or handed over meanwhile, or not of the
    -- mailing.
    IF cardinality(v_refused) > 0 THEN
      EXECUTE 'DELETE FROM public.contacts_sendclaims k WHERE k.contacts_id = ANY ($1) AND k.run = $2 '
              '   AND k.pid = pg_backend_pid() AND k.backend_start = $3'
        USING v_refused, p_run, v_start;
    END IF;
    IF cardinality(v_fresh) < cardinality(v_ids) THEN
      v_held := ARRAY(SELECT unnest(v_ids) EXCEPT SELECT unnest(v_fresh));
      -- Held by a send whose session has ended: its run is taken back, and those records are
      -- what it left them.
      IF cardinality(v_held) > 0 AND NOT v_looked THEN
        v_dead := public.f_sendclaims_take_back(p_emailsendings_id, v_held, p_run);
      END IF;
    END IF;
  END IF;
  RETURN QUERY
  SELECT m.id, 'mine'::text FROM unnest(v_mine) AS m(id)
  UNION ALL
  SELECT r.id, r.state FROM unnest(v_refused, v_refused_state) AS r(id, state) WHERE r.state IS NOT NULL;
  IF cardinality(v_held) > 0 THEN
    RETURN QUERY EXECUTE
      'SELECT c.id, '
      '       CASE WHEN k.sent_at IS NOT NULL THEN ''sent'' '
      '            WHEN k.run = $3 AND k.pid = pg_backend_pid() AND k.backend_start = $4 THEN ''mine'' '
      '            WHEN k.contacts_id IS NOT NULL THEN ''busy'' '
      '            WHEN c.datetimesentonat IS NOT NULL THEN ''sent'' '
      '            WHEN c.deliveryuncertainat IS NULL AND c.handedovertoclientat IS NOT NULL THEN ''handed'' '
      '            ELSE ''uncertain'' END '
      '  FROM unnest($2::integer[]) AS u(id) '
      '  JOIN public.contacts c ON c.id = u.id AND c.emailsendings_id = $1 '
      '  LEFT JOIN public.contacts_sendclaims k ON k.contacts_id = c.id'
      USING p_emailsendings_id, v_held, p_run, v_start;
  END IF;
END
$$;

-- What a claim of f_emailsendings_claim settles that a send going its usual way does not: the
-- run's claims of p_unsent and p_unanswered end, those unanswered become uncertain, and the sent
-- records p_loose whose claim the run does not hold (their inserts in f_emailsendings_claim
-- marked) get their times p_loose_at, if they are of the mailing and have none. Such a record may
-- be held by a run whose session has ended: then the runs of ended sessions among the records
-- asked for and settled are taken back first, as every such look takes them, in one order with
-- the records (their records, answered, are not claimed). Answers the records of the runs taken
-- back. For that function, in its transaction.
CREATE FUNCTION f_sendclaims_settle(p_emailsendings_id integer, p_run uuid, p_start timestamptz, p_asked integer[],
                                    p_loose integer[], p_loose_at timestamp[], p_unsent integer[],
                                    p_unanswered integer[])
RETURNS integer[]
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  v_dead integer[] := '{}';
  v_unanswered integer[];
BEGIN
  IF cardinality(p_loose) > 0 THEN
    v_dead := public.f_sendclaims_take_back(p_emailsendings_id, p_asked || p_loose || p_unsent || p_unanswered,
                                            p_run);
  END IF;
  -- The claims are found by their key with a statement planned now, with the claims as they are.
  EXECUTE 'WITH e AS (DELETE FROM public.contacts_sendclaims k '
          '            WHERE k.contacts_id = ANY ($1 || $4) AND k.run = $2 AND k.pid = pg_backend_pid() '
          '              AND k.backend_start = $3 AND (k.claimed_at = ''-infinity'') = (k.contacts_id = ANY ($4)) '
          '           RETURNING k.contacts_id) '
          'SELECT coalesce(array_agg(e.contacts_id) FILTER (WHERE e.contacts_id = ANY ($5)), ''{}'') FROM e'
    INTO v_unanswered USING p_unsent || p_unanswered, p_run, p_start, p_loose, p_unanswered;
  IF cardinality(p_loose) + cardinality(v_unanswered) = 0 THEN
    RETURN v_dead;
  END IF;
  -- The caller may change the mailing (f_emailsendings_claim asked), and the sent times stay within
  -- it: its delivery records are not checked again one by one (rights_checked_inserts, 27_rights.sql).
  INSERT INTO public.rights_checked_inserts (xid, tbl) VALUES (pg_current_xact_id(), 'contacts');
  -- A mail the server took is the recipient's, also when the run's claim was taken back meanwhile
  -- (its session had ended unseen): the record says so.
  UPDATE public.contacts c SET datetimesentonat = s.at
    FROM (SELECT s.id, s.at FROM unnest(p_loose, p_loose_at) AS s(id, at)
           CROSS JOIN LATERAL (SELECT 1 FROM public.contacts k
                                WHERE k.id = s.id AND k.emailsendings_id = p_emailsendings_id
                                  AND k.datetimesentonat IS NULL OFFSET 0) unsent) s
   WHERE c.id = s.id;
  UPDATE public.contacts c
     SET deliveryuncertainat = coalesce(c.deliveryuncertainat, localtimestamp), deliveryuncertainreason = 'unanswered'
    FROM (SELECT u.id FROM unnest(v_unanswered) AS u(id)
           CROSS JOIN LATERAL (SELECT 1 FROM public.contacts k WHERE k.id = u.id AND k.datetimesentonat IS NULL OFFSET 0) x) u
   WHERE c.id = u.id;
  DELETE FROM public.rights_checked_inserts c WHERE c.xid = pg_current_xact_id() AND c.tbl = 'contacts';
  RETURN v_dead;
END
$$;

-- Ends the caller's run p_run: its claims go, a record whose mail it recorded as taken gets its
-- sent time, and each other record it claimed that has no sent time and is not among p_unsent
-- (the records the run knows it did not mail) becomes uncertain for p_reason: 'unanswered' (a
-- send by the mail server: its mail went out without an answer) or 'unrecorded' (a hand-over:
-- its draft went, the hand-over is not recorded). Taken from the
-- caller's own session, for the same login from a session that has ended (the client ends its
-- run once the database is back), or from another live session of the caller's client. A shared
-- login's clients cannot tell each other apart by their sessions, so for such a login a run held
-- by another live session is not ended: the call fails, and the client ends it again from the
-- session that holds it. Answers how many claims ended.
CREATE FUNCTION f_emailsendings_claim_end(p_run uuid, p_unsent integer[], p_reason text DEFAULT 'unanswered')
RETURNS integer
-- Once a run: planned with the claims as they are at its end.
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
SET plan_cache_mode = force_custom_plan AS $$
DECLARE
  v_start timestamptz := public.f_session_backend_start();
  v_shared boolean := pg_has_role(session_user, 'relavo_shared_login', 'member');
  v_count integer;
BEGIN
  IF p_reason IS NULL OR p_reason NOT IN ('unanswered', 'unrecorded') THEN
    RAISE EXCEPTION 'Unbekannter Grund für eine ungewisse Zustellung: %', p_reason;
  END IF;
  IF v_shared AND EXISTS (SELECT 1 FROM public.contacts_sendclaims k JOIN pg_stat_get_activity(NULL) a
                                     ON a.pid = k.pid AND a.backend_start = k.backend_start
                           WHERE k.run = p_run AND k.usename = session_user
                             AND NOT (k.pid = pg_backend_pid() AND k.backend_start = v_start)) THEN
    RAISE EXCEPTION 'Der Versand wird von einer anderen Sitzung gehalten und kann nur dort beendet werden.'
      USING ERRCODE = '55006';
  END IF;
  WITH live AS MATERIALIZED (SELECT a.pid, a.backend_start FROM pg_stat_get_activity(NULL) a),
       ended AS (
         DELETE FROM public.contacts_sendclaims k
          WHERE k.run = p_run AND k.usename = session_user
            AND ((k.pid = pg_backend_pid() AND k.backend_start = v_start)
                 OR NOT EXISTS (SELECT 1 FROM live l WHERE l.pid = k.pid AND l.backend_start = k.backend_start)
                 OR (NOT v_shared
                     AND EXISTS (SELECT 1 FROM public.rv_sessions theirs
                                   JOIN public.rv_sessions mine ON mine.client_id = theirs.client_id
                                  WHERE theirs.pid = k.pid AND theirs.backend_start = k.backend_start
                                    AND mine.pid = pg_backend_pid() AND mine.backend_start = v_start)))
         RETURNING k.contacts_id, k.sent_at),
       -- The sent ones get their times; of the others, those not named unsent become uncertain,
       -- as a set difference: the claims of a large send against its unsent records one by one
       -- made its end quadratic.
       marked AS (
         UPDATE public.contacts c
            SET datetimesentonat = m.sent_at,
                deliveryuncertainat = CASE WHEN m.sent_at IS NULL THEN coalesce(c.deliveryuncertainat, localtimestamp) END,
                deliveryuncertainreason = CASE WHEN m.sent_at IS NULL THEN p_reason END
           FROM (SELECT e.contacts_id, e.sent_at FROM ended e WHERE e.sent_at IS NOT NULL
                 UNION ALL
                 SELECT x.id, NULL::timestamp
                   FROM (SELECT e.contacts_id FROM ended e WHERE e.sent_at IS NULL
                         EXCEPT SELECT unnest(coalesce(p_unsent, '{}'))) AS x(id)) AS m(id, sent_at)
          WHERE c.id = m.id AND c.datetimesentonat IS NULL
         RETURNING c.id)
  SELECT count(*) INTO v_count FROM ended;
  RETURN v_count;
END
$$;

-- Writes the sent times that the caller's run p_run keeps on its claims (f_emailsendings_claim)
-- into their delivery records and ends those claims; answers how many records it stamped. Called
-- beside the send, on another session of the same login, while the send claims on: a claim that
-- another statement holds at the moment (the send's next claim, its end) is left to it rather
-- than waited for, so that this never holds up the send nor waits for it in a circle. So is a
-- delivery record another transaction holds: the client's windows wait for this statement on
-- their session, and its time waits on the claim for the next call or the run's end. The run is
-- the client's to know, as for its end; the claims were made by a caller who may change the
-- mailing (f_emailsendings_claim asked), and only their times are written.
-- The run's claims are read by their run with a statement planned at the call, with the claims as
-- they are then, and ended by where they are; the records are reached by their key. Their
-- modifier stamp is written here, once for the statement (the trigger leaves rows so stamped
-- alone, 41_stamp.sql).
CREATE FUNCTION f_emailsendings_claims_stamp(p_run uuid) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  v_ids integer[];
  v_at timestamp[];
  v_where tid[];
  v_locked integer[];
  v_count integer;
  v_me integer;
BEGIN
  EXECUTE 'SELECT coalesce(array_agg(k.contacts_id), ''{}''), coalesce(array_agg(k.sent_at), ''{}''), '
          '       coalesce(array_agg(k.ctid), ''{}'') '
          '  FROM (SELECT k.contacts_id, k.sent_at, k.ctid FROM public.contacts_sendclaims k '
          '         WHERE k.run = $1 AND k.usename = session_user AND k.sent_at IS NOT NULL '
          '         ORDER BY k.contacts_id FOR UPDATE SKIP LOCKED) k'
    INTO v_ids, v_at, v_where USING p_run;
  IF cardinality(v_ids) = 0 THEN
    RETURN 0;
  END IF;
  -- A claim is written with its delivery record or not at all: the pairs whose record is locked
  -- too.
  SELECT coalesce(array_agg(c.id), '{}') INTO v_locked
    FROM unnest(v_ids) AS u(id)
    CROSS JOIN LATERAL (SELECT c.id FROM public.contacts c WHERE c.id = u.id OFFSET 0 FOR UPDATE SKIP LOCKED) c;
  IF cardinality(v_locked) = 0 THEN
    RETURN 0;
  END IF;
  EXECUTE 'DELETE FROM public.contacts_sendclaims k WHERE k.ctid = ANY ($1)'
    USING ARRAY(SELECT w.at FROM unnest(v_ids, v_where) AS w(id, at) WHERE w.id = ANY (v_locked));
  v_me := public.f_personen_get_current_user_id();
  INSERT INTO public.rights_checked_inserts (xid, tbl) VALUES (pg_current_xact_id(), 'contacts');
  WITH stamped AS (
    UPDATE public.contacts c
       SET datetimesentonat = s.at, mod_user = session_user, modified_on_at = localtimestamp,
           personen_mod_id = v_me
      FROM (SELECT s.id, s.at FROM unnest(v_ids, v_at) AS s(id, at) WHERE s.id = ANY (v_locked)) s
     WHERE c.id = s.id AND c.datetimesentonat IS NULL
    RETURNING c.id)
  SELECT count(*) INTO v_count FROM stamped;
  DELETE FROM public.rights_checked_inserts c WHERE c.xid = pg_current_xact_id() AND c.tbl = 'contacts';
  RETURN v_count;
END
$$;

-- A record that gets its sent time, or whose draft is handed to a mail program anew, is no
-- longer uncertain: what happened last is known. Called only for a record that is uncertain: a
-- send stamps each of its records, nearly all of them never uncertain, with every claim.
CREATE FUNCTION f_trg_contacts_sent() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NEW.datetimesentonat IS NOT NULL
     OR (TG_OP = 'UPDATE' AND NEW.handedovertoclientat IS NOT NULL
         AND NEW.handedovertoclientat IS DISTINCT FROM OLD.handedovertoclientat) THEN
    NEW.deliveryuncertainat := NULL;
    NEW.deliveryuncertainreason := NULL;
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_contacts_sent BEFORE INSERT OR UPDATE OF datetimesentonat, handedovertoclientat ON contacts
  FOR EACH ROW WHEN (NEW.deliveryuncertainat IS NOT NULL OR NEW.deliveryuncertainreason IS NOT NULL)
  EXECUTE FUNCTION f_trg_contacts_sent();

-- The recipients handed to f_emailsendings_savecontacts as rows: positions of the five arrays
-- belong together; a position without a recipient is skipped and a recipient named twice counts
-- once, with its first salutation. A recipient is keyed by its table and its id (contacts names
-- exactly one of the three ids, the one of its to_table).
CREATE FUNCTION f_emailsendings_savecontacts_wanted(p_tables text[], p_personen integer[], p_jobs integer[],
                                                    p_companyunits integer[], p_anreden text[])
RETURNS TABLE (pos integer, to_table text, recipient_id integer, anrede text)
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT DISTINCT ON (w.to_table, w.recipient_id) w.pos, w.to_table, w.recipient_id, w.anrede
    FROM (SELECT u.pos::integer AS pos, lower(u.t) AS to_table,
                 CASE lower(u.t) WHEN 'personen' THEN u.p WHEN 'jobs' THEN u.j WHEN 'companyunits' THEN u.c END
                   AS recipient_id,
                 nullif(u.a, '') AS anrede
            -- In one pass: an element of a text array, or of one with NULLs, is found by walking
            -- the array from its start, which made a subscript per position quadratic.
            FROM unnest(p_tables, p_personen, p_jobs, p_companyunits, p_anreden) WITH ORDINALITY
                 AS u(t, p, j, c, a, pos)) w
   WHERE w.recipient_id IS NOT NULL
   ORDER BY w.to_table, w.recipient_id, w.pos;
$$;

-- The delivery records of a mailing, written at every save of its template window from the
-- complete recipient list of that moment. A record that was sent (or may have been, or is being
-- sent by a send now), or whose draft was handed to the mail program, is never touched: it keeps
-- its time, salutation and name. Unsent records follow the list: new recipients get one, listed ones
-- take the current salutation, subject and customer, those of recipients no longer listed are
-- deleted. Runs with the caller's rights, so the row rules of contacts hold as for any other
-- write. A mailing without a row (a template window saved before its mailing was ever stored)
-- has no delivery records to write. Answers the mailing's number of delivery records.
--
-- One statement: the list and the mailing's records are each read once and matched by hash
-- joins, so a save takes time in proportion to the recipients (a record matched against the list
-- one by one made saving a large mailing again quadratic). The three writes touch different rows.
CREATE FUNCTION f_emailsendings_savecontacts(p_tables text[], p_personen integer[], p_jobs integer[],
                                             p_companyunits integer[], p_anreden text[],
                                             p_emailsendings_id integer, p_subject text,
                                             p_customers_id integer)
RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_count integer;
BEGIN
  IF p_emailsendings_id IS NULL
     OR NOT EXISTS (SELECT 1 FROM public.emailsendings s WHERE s.id = p_emailsendings_id) THEN
    RETURN 0;
  END IF;

  WITH wanted AS MATERIALIZED (
         SELECT * FROM public.f_emailsendings_savecontacts_wanted(p_tables, p_personen, p_jobs, p_companyunits,
                                                                  p_anreden)),
       existing AS MATERIALIZED (
         SELECT c.id, c.to_table, coalesce(c.personen_id, c.jobs_id, c.companyunits_id) AS recipient_id,
                -- Kept as sent: a mail that may have arrived, a draft in the mail program, or one a
                -- send is mailing now.
                c.datetimesentonat IS NOT NULL OR c.deliveryuncertainat IS NOT NULL OR c.handedovertoclientat IS NOT NULL
                  OR EXISTS (SELECT 1 FROM public.contacts_sendclaims k WHERE k.contacts_id = c.id) AS sent,
                c.anrede_brief, c.name, c.customers_id
           -- The salutation as the caller may read it (masked for a person anonymised for it).
           FROM public.vw_contacts_masked c
          WHERE c.emailsendings_id = p_emailsendings_id),
       gone AS (
         DELETE FROM public.contacts c
          USING existing e LEFT JOIN wanted w ON w.to_table = e.to_table AND w.recipient_id = e.recipient_id
          WHERE c.id = e.id AND NOT e.sent AND w.recipient_id IS NULL
         RETURNING c.id),
       changed AS (
         UPDATE public.contacts c
            SET anrede_brief = w.anrede, name = p_subject, customers_id = p_customers_id
           FROM existing e JOIN wanted w ON w.to_table = e.to_table AND w.recipient_id = e.recipient_id
          WHERE c.id = e.id AND NOT e.sent
            AND (e.anrede_brief IS DISTINCT FROM w.anrede OR e.name IS DISTINCT FROM p_subject
                 OR e.customers_id IS DISTINCT FROM p_customers_id)
         RETURNING c.id),
       added AS (
         INSERT INTO public.contacts (contacttype_id, name, anrede_brief, to_table, personen_id, jobs_id,
                                      companyunits_id, customers_id, emailsendings_id)
         SELECT 6, p_subject, w.anrede, w.to_table,
                CASE w.to_table WHEN 'personen' THEN w.recipient_id END,
                CASE w.to_table WHEN 'jobs' THEN w.recipient_id END,
                CASE w.to_table WHEN 'companyunits' THEN w.recipient_id END,
                p_customers_id, p_emailsendings_id
           FROM wanted w LEFT JOIN existing e ON e.to_table = w.to_table AND e.recipient_id = w.recipient_id
          WHERE e.id IS NULL
          ORDER BY w.pos
         RETURNING id)
  -- Every part of the statement runs, whether the count names it or not.
  SELECT (SELECT count(*) FROM existing) - (SELECT count(*) FROM gone) + (SELECT count(*) FROM added)
    INTO v_count;
  RETURN v_count;
END
$$;
