-- What the tracking service records: the opens and clicks of tracked mailings and the addresses
-- that unsubscribed through the unsubscribe page, each under the installation customer the signed
-- code of its address names. The service's login (a member of relavo_tracking) reaches these
-- tables only through the functions below; users reach them only by asking the service, and the
-- program's fetch of new unsubscribers (f_unsubscribers_take_in) checks what it is given against
-- them.

CREATE TABLE tracking.events (
  id bigserial PRIMARY KEY,
  customer text NOT NULL,
  mailing integer NOT NULL,
  kind text NOT NULL CHECK (kind IN ('open', 'click')),
  -- The recipient's display name and record id, for personalised tracking only.
  recipient_name text,
  recipient text,
  target text,
  recorded_at timestamp NOT NULL DEFAULT localtimestamp
);
CREATE INDEX events_customer_mailing_idx ON tracking.events (customer, mailing);

CREATE TABLE tracking.unsubscriptions (
  id bigserial PRIMARY KEY,
  customer text NOT NULL,
  email public.citext NOT NULL,
  -- The client company the mailing was sent for; NULL for the customer's own mailings.
  companies_id integer,
  -- The clock at the insert itself, not the start of its transaction: the fetch asks for what came
  -- after its last time, so a later stamp must never become visible before an earlier one.
  create_ts timestamp NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX unsubscriptions_customer_time_idx ON tracking.unsubscriptions (customer, create_ts);

CREATE FUNCTION tracking.f_record_open(p_customer text, p_mailing integer, p_recipient_name text,
                                       p_recipient text)
RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  INSERT INTO tracking.events (customer, mailing, kind, recipient_name, recipient)
  VALUES (p_customer, p_mailing, 'open', nullif(p_recipient_name, ''), nullif(p_recipient, ''));
$$;

CREATE FUNCTION tracking.f_record_click(p_customer text, p_mailing integer, p_target text, p_recipient_name text,
                                        p_recipient text)
RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  INSERT INTO tracking.events (customer, mailing, kind, target, recipient_name, recipient)
  VALUES (p_customer, p_mailing, 'click', p_target, nullif(p_recipient_name, ''), nullif(p_recipient, ''));
$$;

-- An address unsubscribes once per customer and client company; asking again changes nothing.
CREATE FUNCTION tracking.f_record_unsubscription(p_customer text, p_email text, p_company integer)
RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  INSERT INTO tracking.unsubscriptions (customer, email, companies_id)
  SELECT p_customer, p_email, nullif(p_company, 0)
   WHERE NOT EXISTS (SELECT 1 FROM tracking.unsubscriptions u
                      WHERE u.customer = p_customer AND u.email = p_email::public.citext
                        AND u.companies_id IS NOT DISTINCT FROM nullif(p_company, 0));
$$;

-- The summary of a mailing's tracking as the sent history and the template window show it.
CREATE FUNCTION tracking.f_summary(p_opens bigint, p_clicks bigint) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT p_opens || CASE WHEN p_opens = 1 THEN ' Öffnung, ' ELSE ' Öffnungen, ' END
      || p_clicks || CASE WHEN p_clicks = 1 THEN ' Klick' ELSE ' Klicks' END;
$$;

-- One row per tracked mailing of the customer.
CREATE FUNCTION tracking.f_trackdata(p_customer text)
RETURNS TABLE (customercampaign_id integer, trackdata text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  SELECT e.mailing, tracking.f_summary(count(*) FILTER (WHERE e.kind = 'open'), count(*) FILTER (WHERE e.kind = 'click'))
    FROM tracking.events e
   WHERE e.customer = p_customer
   GROUP BY e.mailing
   ORDER BY e.mailing;
$$;

-- The summary of one mailing; no row when nothing was recorded for it.
CREATE FUNCTION tracking.f_trackdata(p_customer text, p_mailing integer)
RETURNS TABLE (trackdata text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  SELECT t.trackdata FROM tracking.f_trackdata(p_customer) t WHERE t.customercampaign_id = p_mailing;
$$;

-- The single events of one mailing, oldest first: who (the display name's UTF-8 as Base64 on one
-- line, empty for an anonymous event), what and when.
CREATE FUNCTION tracking.f_trackdetails(p_customer text, p_mailing integer)
RETURNS TABLE (whob64 text, what text, "when" timestamp)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  SELECT coalesce(translate(encode(convert_to(e.recipient_name, 'UTF8'), 'base64'), E'\n', ''), ''),
         CASE e.kind WHEN 'open' THEN 'Öffnung' ELSE 'Klick auf ' || e.target END,
         date_trunc('second', e.recorded_at)
    FROM tracking.events e
   WHERE e.customer = p_customer AND e.mailing = p_mailing
   ORDER BY e.recorded_at, e.id;
$$;

-- The unsubscriptions recorded for the customer after p_since, oldest first.
CREATE FUNCTION tracking.f_unsubscribers(p_customer text, p_since timestamp)
RETURNS TABLE (emailaddress text, companies_id integer, create_ts timestamp)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, tracking, pg_temp AS $$
  SELECT u.email::text, u.companies_id, u.create_ts
    FROM tracking.unsubscriptions u
   WHERE u.customer = p_customer AND u.create_ts > coalesce(p_since, '-infinity')
   ORDER BY u.create_ts, u.id;
$$;

REVOKE ALL ON ALL TABLES IN SCHEMA tracking FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA tracking FROM PUBLIC;
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA tracking FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tracking.f_record_open(text, integer, text, text),
                          tracking.f_record_click(text, integer, text, text, text),
                          tracking.f_record_unsubscription(text, text, integer),
                          tracking.f_trackdata(text), tracking.f_trackdata(text, integer),
                          tracking.f_trackdetails(text, integer),
                          tracking.f_unsubscribers(text, timestamp)
  TO relavo_tracking;
