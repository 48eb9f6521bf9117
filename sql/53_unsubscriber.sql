-- Addresses that unsubscribed from the mailings of a client company (NULL: the installation's
-- own mailings). The company reference takes no action and is checked at commit: the company
-- merge moves the rows to the remaining company, and a merge that forgot them fails instead of
-- losing them.
CREATE TABLE unsubscriber (
  id serial PRIMARY KEY,
  email citext NOT NULL,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  rv_customers_id integer NOT NULL DEFAULT f_personen_get_current_rv_customers_id()
    REFERENCES rv_customers DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE INDEX unsubscriber_customer_company_email_idx ON unsubscriber (rv_customers_id, companies_id, email);

-- Everybody reads the list (the counts of the unsubscriber window take every row); a login adds,
-- changes and removes only rows of its own installation's customer.
ALTER TABLE unsubscriber ENABLE ROW LEVEL SECURITY;
CREATE POLICY unsubscriber_select ON unsubscriber FOR SELECT USING (true);
CREATE POLICY unsubscriber_insert ON unsubscriber FOR INSERT
  WITH CHECK (rv_customers_id = (SELECT f_personen_get_current_rv_customers_id()));
CREATE POLICY unsubscriber_update ON unsubscriber FOR UPDATE
  USING (rv_customers_id = (SELECT f_personen_get_current_rv_customers_id()))
  WITH CHECK (rv_customers_id = (SELECT f_personen_get_current_rv_customers_id()));
CREATE POLICY unsubscriber_delete ON unsubscriber FOR DELETE
  USING (rv_customers_id = (SELECT f_personen_get_current_rv_customers_id()));

-- The addresses among p_emails that unsubscribed from the mailings of client company p_company
-- (NULL: the installation customer's own mailings), for the caller's installation; an address
-- once per matching row. A plain SQL function with the caller's rights and no settings of its own,
-- so that the query that calls it takes it in: with the addresses as a bound array the server
-- then hashes a list of many thousand once, as for a plain "= any($1)".
CREATE FUNCTION f_getUnsubscribersAmongEmails(p_emails citext[], p_company integer)
RETURNS TABLE (email citext)
LANGUAGE sql STABLE AS $$
  SELECT u.email FROM public.unsubscriber u
   WHERE u.rv_customers_id = public.f_personen_get_current_rv_customers_id()
     AND u.companies_id IS NOT DISTINCT FROM p_company
     AND u.email = ANY (p_emails)
$$;

-- Takes in the unsubscriptions the program fetched from the tracking service for the caller's
-- installation customer: the addresses p_emails with their client companies p_companies (0 or
-- NULL: the customer's own mailings). Only what the service recorded after the customer's last
-- fetch counts, checked against its records; anything else is ignored. The time of the last fetch
-- moves to the newest recorded unsubscription taken in, but never past one the call did not bring
-- (a fetch that missed it, or a login that leaves it out, cannot hide it from the next fetch), and
-- never into the last minute, whose inserts may not all be visible yet. Each address is stored
-- once per company; one for a company that is gone has nothing left to stop and is passed by.
-- Runs with the owner's rights: users neither read what the service recorded nor write the
-- customer row. Only for a caller that may write records: the customer row stays locked until
-- the caller's transaction ends, and a login without any right is to hold up nobody's send.
CREATE FUNCTION f_unsubscribers_take_in(p_emails citext[], p_companies integer[])
RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_customer integer := public.f_personen_get_current_rv_customers_id();
  v_name text;
  v_since timestamp;
  v_gap timestamp;
  v_newest timestamp;
  v_count integer;
BEGIN
  IF NOT public.f_rights_writes() THEN
    RAISE EXCEPTION 'Für das Übernehmen der Abmeldungen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an '
                    'einen Administrator.' USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF cardinality(p_emails) IS DISTINCT FROM cardinality(p_companies) THEN
    RAISE EXCEPTION 'Adressen und Kunden passen nicht zusammen.';
  END IF;
  -- Two clients that fetch at once take in one after the other.
  SELECT c.name, c.lastcheckedforunsubscribers INTO v_name, v_since
    FROM public.rv_customers c WHERE c.id = v_customer FOR UPDATE;
  -- Company 0 stands for none on both sides, so that the comparison can be hashed.
  SELECT min(t.create_ts) INTO v_gap
    FROM tracking.unsubscriptions t
   WHERE t.customer = v_name AND t.create_ts > v_since
     AND NOT EXISTS (SELECT 1 FROM unnest(p_emails, p_companies) AS b(email, company)
                      WHERE b.email = t.email AND coalesce(b.company, 0) = coalesce(t.companies_id, 0));
  SELECT max(t.create_ts) INTO v_newest
    FROM tracking.unsubscriptions t
   WHERE t.customer = v_name AND t.create_ts > v_since AND (v_gap IS NULL OR t.create_ts < v_gap);
  IF v_newest IS NULL THEN
    RETURN 0;
  END IF;
  INSERT INTO public.unsubscriber (email, companies_id, rv_customers_id)
  SELECT DISTINCT t.email, t.companies_id, v_customer
    FROM tracking.unsubscriptions t
   WHERE t.customer = v_name AND t.create_ts > v_since AND t.create_ts <= v_newest
     AND (t.companies_id IS NULL OR EXISTS (SELECT 1 FROM public.companies c WHERE c.id = t.companies_id))
     AND NOT EXISTS (SELECT 1 FROM public.unsubscriber u
                      WHERE u.rv_customers_id = v_customer AND u.email = t.email
                        AND u.companies_id IS NOT DISTINCT FROM t.companies_id);
  GET DIAGNOSTICS v_count = ROW_COUNT;
  UPDATE public.rv_customers
     SET lastcheckedforunsubscribers = greatest(v_since, least(v_newest, localtimestamp - interval '1 minute'))
   WHERE id = v_customer;
  RETURN v_count;
END
$$;
REVOKE EXECUTE ON FUNCTION f_unsubscribers_take_in(citext[], integer[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION f_unsubscribers_take_in(citext[], integer[]) TO relavo_users;
