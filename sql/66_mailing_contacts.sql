-- Each recipient of a mailing gets its mail from one send at a time. Before a send mails a
-- recipient it claims the delivery record here, for its run (a random id of the client's send)
-- and its database session; another send, of this client or of another one, skips a record
-- claimed by a live session and says so. A send claims a record only as its mail is about to go
-- (a few ahead when it sends many a second), and tells with each claim what became of the records
-- it held before (sent, with their times; not sent; sent without an answer): what a send held
-- when it died is what it had in hand. The claim of a record not sent ends there; a sent one keeps
-- the time the mail server took it (sent_at), a small write where the delivery record's own would
-- cost a send at many mails a second every claim's time again, and the times reach the delivery
-- records beside the send (f_emailsendings_claims_stamp), ending those claims. A claim ends with
-- its run: the run names what it did not send, a record with its sent time gets it, and one it
-- claimed but neither sent nor named becomes uncertain (its mail went out without an answer).
-- A run whose session has ended (a client killed, a connection lost) is taken back whole by the
-- next send that asks for one of its records, and since that send cannot know what the claimant
-- did, its records become uncertain rather than unsent, but for those whose mail it had recorded
-- as taken: they get their sent times.
-- Written only through the functions below, which bind a claim to the caller's own session. The
-- run is the client's to know: users read the claims without it (50_grants.sql), so that nobody
-- but the send itself can name its run to take it over or end it.
CREATE TABLE contacts_sendclaims (
  contacts_id integer PRIMARY KEY,
  run uuid NOT NULL,
  usename name NOT NULL,
  pid integer NOT NULL,
  backend_start timestamptz NOT NULL,
  claimed_at timestamp NOT NULL DEFAULT localtimestamp,
  -- When the mail server took the record's mail, as the run told it; NULL while its fate is not
  -- known.
  sent_at timestamp
);
CREATE INDEX contacts_sendclaims_run_idx ON contacts_sendclaims (run);

-- A claim goes with its delivery record. Kept so rather than by a foreign key: the claim
-- function writes a claim only for a record it has locked, and a key's check of every claimed
-- row would cost a large send's claims about as much again.
CREATE FUNCTION f_trg_contacts_sendclaims_gone() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
-- each claim of a send a fifth of its time. Kept in a setting of the session; a login that sets
-- it by hand only makes its own claims look like those of a session that has ended, as ending its
-- session would.
CREATE FUNCTION f_session_backend_start() RETURNS timestamptz
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp SET datestyle = 'ISO, YMD' SET timezone = 'UTC' AS $$
DECLARE
  v_kept text := current_setting('relavo.session_start', true);
  v_start timestamptz;
BEGIN
  IF v_kept LIKE pg_backend_pid() || '/%' THEN
    RETURN substr(v_kept, strpos(v_kept, '/') + 1)::timestamptz;
  END IF;
  SELECT a.backend_start INTO v_start FROM pg_stat_get_activity(pg_backend_pid()) a;
  PERFORM set_config('relavo.session_start', pg_backend_pid() || '/' || v_start, false);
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
CREATE FUNCTION f_sendclaims_take_back(p_emailsendings_id integer, p_ids integer[], p_run uuid)
RETURNS integer[]
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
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
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
CREATE FUNCTION f_emailsendings_claim(p_emailsendings_id integer, p_run uuid, p_contacts integer[],
                                      p_again integer[] DEFAULT '{}', p_sent integer[] DEFAULT '{}',
                                      p_sent_at timestamp[] DEFAULT '{}', p_unsent integer[] DEFAULT '{}',
                                      p_unanswered integer[] DEFAULT '{}')
RETURNS TABLE (contact integer, claim text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
-- Its statements look records up by their keys whatever the values: planned once per session
-- rather than at every claim, which made a claim of one record cost a millisecond.
SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  v_start timestamptz := public.f_session_backend_start();
  v_again integer[] := coalesce(p_again, '{}');
  v_ids integer[] := coalesce(p_contacts, '{}') || coalesce(p_again, '{}');
  v_settled integer[] := coalesce(p_sent, '{}') || coalesce(p_unsent, '{}') || coalesce(p_unanswered, '{}');
  v_dead integer[];
  v_claimed integer[];
  v_kept integer[] := '{}';
  -- The settled records whose delivery records this call writes.
  v_written integer[] := '{}';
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
    WITH live AS MATERIALIZED (SELECT a.pid, a.backend_start FROM pg_stat_get_activity(NULL) a)
    UPDATE public.contacts_sendclaims k SET pid = pg_backend_pid(), backend_start = v_start
     WHERE k.run = p_run AND k.usename = session_user
       AND NOT (k.pid = pg_backend_pid() AND k.backend_start = v_start)
       AND NOT EXISTS (SELECT 1 FROM live l WHERE l.pid = k.pid AND l.backend_start = k.backend_start);
    IF NOT EXISTS (SELECT 1 FROM public.contacts_sendclaims k
                    WHERE k.run = p_run AND k.usename = session_user
                      AND NOT (k.pid = pg_backend_pid() AND k.backend_start = v_start)) THEN
      PERFORM set_config('relavo.claim_run', p_run::text, false);
    END IF;
  END IF;
  IF cardinality(coalesce(p_sent, '{}')) > 0 THEN
    WITH kept AS (
      UPDATE public.contacts_sendclaims k SET sent_at = s.at
        FROM unnest(p_sent, p_sent_at) AS s(id, at)
       -- Found by their keys: the run's claims, read by the run, are as many as its times not yet
       -- written.
       WHERE k.contacts_id = s.id AND (k.run = p_run) IS TRUE AND k.pid = pg_backend_pid()
         AND k.backend_start = v_start AND k.sent_at IS NULL
      RETURNING k.contacts_id)
    SELECT coalesce(array_agg(kept.contacts_id), '{}') INTO v_kept FROM kept;
  END IF;
  -- The settled records whose delivery records are written here are locked with those asked
  -- for, in one order.
  IF cardinality(v_settled) > cardinality(v_kept) THEN
    v_written := ARRAY(SELECT unnest(v_settled) EXCEPT SELECT unnest(v_kept));
  END IF;
  v_dead := public.f_sendclaims_take_back(p_emailsendings_id, v_ids || v_written, p_run);
  IF cardinality(v_written) > 0 THEN
    -- The caller may change the mailing (asked above), and the sent times stay within it: its
    -- delivery records are not checked again one by one (rights_checked_inserts, 27_rights.sql).
    INSERT INTO public.rights_checked_inserts (xid, tbl) VALUES (pg_current_xact_id(), 'contacts');
    WITH ended AS (
           DELETE FROM public.contacts_sendclaims k
            WHERE k.contacts_id = ANY (coalesce(p_unsent, '{}') || coalesce(p_unanswered, '{}')) AND k.run = p_run
              AND k.pid = pg_backend_pid() AND k.backend_start = v_start
           RETURNING k.contacts_id),
         -- A mail the server took is the recipient's, also when the run's claim was taken back
         -- meanwhile (its session had ended unseen): the record says so. Each record looked up by
         -- its key, as the claims below: a plan that reads the mailing's records for it made each
         -- call cost as much as the mailing is large.
         stamped AS (
           UPDATE public.contacts c SET datetimesentonat = s.at
             FROM (SELECT u.id, u.at FROM unnest(p_sent, p_sent_at) AS u(id, at)
                     LEFT JOIN unnest(v_kept) AS kept(id) ON kept.id = u.id
                    CROSS JOIN LATERAL (SELECT 1 FROM public.contacts k
                                         WHERE k.id = u.id AND k.emailsendings_id = p_emailsendings_id
                                           AND k.datetimesentonat IS NULL OFFSET 0) unsent
                    WHERE kept.id IS NULL) s
            WHERE c.id = s.id
           RETURNING c.id)
    UPDATE public.contacts c
       SET deliveryuncertainat = coalesce(c.deliveryuncertainat, localtimestamp), deliveryuncertainreason = 'unanswered'
      FROM ended e
     WHERE c.id = e.contacts_id AND e.contacts_id = ANY (p_unanswered) AND c.datetimesentonat IS NULL;
    DELETE FROM public.rights_checked_inserts c WHERE c.xid = pg_current_xact_id() AND c.tbl = 'contacts';
  END IF;
  -- What this call claims is answered as it is written; only the rest is looked up again.
  WITH claimed AS (
    INSERT INTO public.contacts_sendclaims AS k (contacts_id, run, usename, pid, backend_start)
    SELECT c.id, p_run, session_user, pg_backend_pid(), v_start
      FROM (SELECT u.id, bool_or(u.again) AS again
              FROM (SELECT unnest(p_contacts), false UNION ALL SELECT unnest(v_again), true) AS u(id, again)
             WHERE u.id IN (SELECT unnest(v_ids) EXCEPT SELECT unnest(v_dead))
             GROUP BY u.id) u
      CROSS JOIN LATERAL (SELECT c.id, c.datetimesentonat, c.deliveryuncertainat, c.handedovertoclientat
                            FROM public.contacts c
                           WHERE c.id = u.id AND c.emailsendings_id = p_emailsendings_id OFFSET 0) c
     WHERE (c.datetimesentonat IS NULL AND c.deliveryuncertainat IS NULL AND c.handedovertoclientat IS NULL)
           OR u.again
    ON CONFLICT ON CONSTRAINT contacts_sendclaims_pkey DO NOTHING
    RETURNING k.contacts_id)
  SELECT coalesce(array_agg(claimed.contacts_id), '{}') INTO v_claimed FROM claimed;
  RETURN QUERY
  SELECT m.id, 'mine'::text FROM unnest(v_claimed) AS m(id)
  UNION ALL
  SELECT c.id,
         CASE WHEN k.sent_at IS NOT NULL THEN 'sent'
              WHEN k.run = p_run AND k.pid = pg_backend_pid() AND k.backend_start = v_start THEN 'mine'
              WHEN k.contacts_id IS NOT NULL THEN 'busy'
              WHEN c.datetimesentonat IS NOT NULL THEN 'sent'
              WHEN c.deliveryuncertainat IS NULL AND c.handedovertoclientat IS NOT NULL THEN 'handed'
              ELSE 'uncertain' END
    FROM (SELECT unnest(v_ids) EXCEPT SELECT unnest(v_claimed)) AS u(id)
    CROSS JOIN LATERAL (SELECT c.id, c.datetimesentonat, c.deliveryuncertainat, c.handedovertoclientat
                          FROM public.contacts c
                         WHERE c.id = u.id AND c.emailsendings_id = p_emailsendings_id OFFSET 0) c
    LEFT JOIN public.contacts_sendclaims k ON k.contacts_id = c.id;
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
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
CREATE FUNCTION f_emailsendings_claims_stamp(p_run uuid) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_ids integer[];
  v_count integer;
BEGIN
  -- A claim is written with its delivery record or not at all: both rows are locked, or the pair
  -- is left.
  SELECT coalesce(array_agg(k.contacts_id), '{}') INTO v_ids
    FROM (SELECT k.contacts_id FROM public.contacts_sendclaims k JOIN public.contacts c ON c.id = k.contacts_id
           WHERE k.run = p_run AND k.usename = session_user AND k.sent_at IS NOT NULL
           ORDER BY k.contacts_id FOR UPDATE OF k, c SKIP LOCKED) k;
  IF cardinality(v_ids) = 0 THEN
    RETURN 0;
  END IF;
  INSERT INTO public.rights_checked_inserts (xid, tbl) VALUES (pg_current_xact_id(), 'contacts');
  WITH ended AS (
         DELETE FROM public.contacts_sendclaims k WHERE k.contacts_id = ANY (v_ids)
         RETURNING k.contacts_id, k.sent_at),
       stamped AS (
         UPDATE public.contacts c SET datetimesentonat = e.sent_at
           FROM ended e
          WHERE c.id = e.contacts_id AND c.datetimesentonat IS NULL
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
