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
-- once per matching row.
CREATE FUNCTION f_getUnsubscribersAmongEmails(p_emails citext[], p_company integer)
RETURNS TABLE (email citext)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  -- Planned with the addresses at hand, so that a list of many thousand is hashed once instead of
  -- searched for every stored row.
  RETURN QUERY EXECUTE
    'SELECT u.email FROM public.unsubscriber u '
    'WHERE u.rv_customers_id = public.f_personen_get_current_rv_customers_id() '
    'AND u.companies_id IS NOT DISTINCT FROM $2 AND u.email = ANY ($1)'
    USING p_emails, p_company;
END
$$;

-- Takes in what the tracking service recorded since the last fetch: the addresses with their
-- client companies (0 or NULL: the installation's own mailings) for the caller's installation,
-- each address once per company, and the time of the newest one as the time of the last fetch,
-- all in one transaction. The time only moves forward and never past now. Runs with the owner's
-- rights, as users do not write the system row.
CREATE FUNCTION f_unsubscribers_take_in(p_emails citext[], p_companies integer[], p_newest timestamp)
RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_customer integer := public.f_personen_get_current_rv_customers_id();
  v_count integer;
BEGIN
  IF cardinality(p_emails) IS DISTINCT FROM cardinality(p_companies) THEN
    RAISE EXCEPTION 'Adressen und Kunden passen nicht zusammen.';
  END IF;
  INSERT INTO public.unsubscriber (email, companies_id, rv_customers_id)
  SELECT DISTINCT r.email, nullif(r.company, 0), v_customer
    FROM unnest(p_emails, p_companies) AS r(email, company)
   WHERE r.email IS NOT NULL AND r.email <> ''
     AND NOT EXISTS (SELECT 1 FROM public.unsubscriber u
                      WHERE u.rv_customers_id = v_customer AND u.email = r.email
                        AND u.companies_id IS NOT DISTINCT FROM nullif(r.company, 0));
  GET DIAGNOSTICS v_count = ROW_COUNT;
  IF p_newest IS NOT NULL THEN
    UPDATE public.system
       SET lastcheckedforunsubscribers = greatest(coalesce(lastcheckedforunsubscribers, 'epoch'),
                                                  least(p_newest, localtimestamp));
  END IF;
  RETURN v_count;
END
$$;
REVOKE EXECUTE ON FUNCTION f_unsubscribers_take_in(citext[], integer[], timestamp) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION f_unsubscribers_take_in(citext[], integer[], timestamp) TO relavo_users;
