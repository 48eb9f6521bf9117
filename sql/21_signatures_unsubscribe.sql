-- The users' e-mail signatures and the installation's unsubscribe page.

-- One signature (HTML) per person; every caller uses the name 'default'. A login reads and
-- writes only the rows of its own person (policy in 50_grants.sql).
CREATE TABLE signatures (
  id serial PRIMARY KEY,
  personen_id integer NOT NULL REFERENCES personen (id) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  name text,
  html text
);
CREATE INDEX signatures_personen_id ON signatures (personen_id);

-- Sets the caller's signature: the rows of its person give way to this one. The only way to change
-- or remove a signature: a login that could change or delete rows of the table could lock it,
-- and every user's mails read it (50_grants.sql).
CREATE FUNCTION f_signatures_set(p_name text, p_html text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_person integer := public.f_personen_get_current_user_id();
BEGIN
  IF v_person IS NULL THEN
    RAISE EXCEPTION 'Ein Zugang ohne eigene Person hat keine Signatur.' USING ERRCODE = 'no_data_found';
  END IF;
  DELETE FROM public.signatures s WHERE s.personen_id = v_person;
  INSERT INTO public.signatures (personen_id, name, html) VALUES (v_person, p_name, p_html);
END
$$;

-- The unsubscribe page goes into every mail of the installation's customer, so only an
-- administrator may change it; users read it from rv_customers. An empty text clears it.
CREATE FUNCTION f_rv_customers_set_unsubscribeurl(p_url text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'relavo_admin', 'member') THEN
    RAISE EXCEPTION 'Nur ein Administrator darf die Unsubscribe-Seite ändern.'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  UPDATE public.rv_customers SET unsubscribeurl = nullif(p_url, '')
   WHERE id = public.f_personen_get_current_rv_customers_id();
  RETURN FOUND;
END
$$;
