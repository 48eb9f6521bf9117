-- Notifications to the clients: one channel per record kind. The payload of most channels is
-- the transaction id, so that a transaction changing many rows raises one notification per
-- channel (the server folds identical notifications of one transaction), while two
-- transactions never share a payload and the clients' repeat suppression drops only true
-- duplicates.

-- The server's queue of notifications (8 GB for all databases) is emptied only as far as its
-- slowest listener has read, and once it is full every commit that notifies fails. Any login can
-- fill it (NOTIFY needs no right, and a session that listens and never reads holds it), so the
-- program's changes notify only while the queue is less than half full, when the server also
-- starts to warn in its log: past that they are saved and reach no other client.
CREATE FUNCTION f_notify_queue_has_room() RETURNS boolean
LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_notification_queue_usage() < 0.5;
$$;

CREATE FUNCTION f_trg_notify() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF public.f_notify_queue_has_room() THEN
    PERFORM pg_notify(TG_ARGV[0], txid_current()::text);
  END IF;
  RETURN NULL;
END
$$;

-- The user whose rights changed reloads them; only that user's client listens on the channel.
CREATE FUNCTION f_trg_notify_rvusers() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF public.f_notify_queue_has_room() THEN
    PERFORM pg_notify('rvusers_id_' || OLD.id, txid_current()::text);
  END IF;
  RETURN NULL;
END
$$;

DO $$
DECLARE
  v_pair text[];
BEGIN
  FOREACH v_pair SLICE 1 IN ARRAY ARRAY[
      ['verteiler', 'verteiler'],
      ['jobs_verteiler', 'verteiler'],
      ['personen_verteiler', 'verteiler'],
      ['companyunits_verteiler', 'verteiler'],
      ['ressorts', 'ressorts'],
      ['personen_ressorts', 'ressorts'],
      ['jobs_ressorts', 'ressorts'],
      ['companyunits_ressorts', 'ressorts'],
      ['companies_ressorts', 'ressorts'],
      ['companytypes', 'companytypes'],
      ['clippings', 'clippings'],
      ['clippings_companies', 'clippings']]
  LOOP
    EXECUTE format('CREATE TRIGGER trg_notify AFTER INSERT OR UPDATE OR DELETE ON %I '
                   'FOR EACH ROW EXECUTE FUNCTION f_trg_notify(%L)', v_pair[1], v_pair[2]);
  END LOOP;
END
$$;

-- The CRM lists of the other clients follow their records: one channel per record kind. Members
-- put on or taken off a list raise "verteiler" (above), which reloads the CRM list as well.
DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['personen', 'jobs', 'companies', 'companyunits']
  LOOP
    EXECUTE format('CREATE TRIGGER trg_notify_records AFTER INSERT OR UPDATE OR DELETE ON %I '
                   'FOR EACH ROW EXECUTE FUNCTION f_trg_notify(%L)', v_table, v_table);
  END LOOP;
END
$$;

-- The company-type tree counts companies per type.
CREATE TRIGGER trg_notify AFTER INSERT OR DELETE OR UPDATE OF companytypes_id ON companies
  FOR EACH ROW EXECUTE FUNCTION f_trg_notify('companytypes');

-- A delivery record of a mass e-mail names itself, so that the sent history can refresh its
-- sending; any other contact, a private one above all, carries the transaction id like the other
-- channels, so that its id reaches no listener who may not see it. Once a statement, over the
-- rows it wrote, in their order: a send stamps many delivery records a statement, and a trigger
-- call for each of them cost about as much as the row's own update.
CREATE FUNCTION f_trg_notify_contacts() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF public.f_notify_queue_has_room() THEN
    PERFORM pg_notify('contacts', CASE WHEN w.emailsendings_id IS NOT NULL AND w.visible_only_to_person_id IS NULL
                                       THEN w.id::text ELSE txid_current()::text END)
       FROM written w;
  END IF;
  RETURN NULL;
END
$$;

-- One for each kind of write: a trigger over the rows written serves one kind only.
CREATE TRIGGER trg_notify AFTER INSERT ON contacts REFERENCING NEW TABLE AS written
  FOR EACH STATEMENT EXECUTE FUNCTION f_trg_notify_contacts();
CREATE TRIGGER trg_notify_updated AFTER UPDATE ON contacts REFERENCING NEW TABLE AS written
  FOR EACH STATEMENT EXECUTE FUNCTION f_trg_notify_contacts();

CREATE TRIGGER trg_notify AFTER UPDATE OR DELETE ON rvusers
  FOR EACH ROW EXECUTE FUNCTION f_trg_notify_rvusers();

-- Lookup tables: a client keeps them for the run and reads them again after this notification.
-- One channel for all of them, since they change seldom and a client reads a table again only
-- when it next needs it. (The SMTP servers belong to the preferences; their table may come later
-- in the schema than the others.)
DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['jobstatus', 'companyunit_types', 'contacttypes', 'eventtypes', 'clippingarten',
                                 'clippingtendenzen', 'medienoberkategorien', 'countries', 'anreden', 'sprachen',
                                 'smtpmailservers']
  LOOP
    IF to_regclass(v_table) IS NOT NULL THEN
      EXECUTE format('CREATE TRIGGER trg_notify_lookups AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I '
                     'FOR EACH STATEMENT EXECUTE FUNCTION f_trg_notify(%L)', v_table, 'lookups');
    END IF;
  END LOOP;
END
$$;
