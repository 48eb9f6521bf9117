-- The anonymisation of a person: its owner (the login that set it) and the administrators may
-- lift it; every other login reads the personal data masked (vw_personen_detail,
-- vw_personen_masked; the tables' columns are not theirs to select) and cannot change it. A record written back from a masked or from an outdated copy therefore neither
-- stores the mask nor undoes the anonymisation.

-- The columns of a row that must change back, as a patch over the new row. The mask text never
-- overwrites a stored value (nor is it stored in a new row); in a row protected from the caller a
-- NULL keeps the stored value too, and any other change is refused. Columns in p_frozen are shown to everybody but may not be changed in a
-- protected row either.
CREATE FUNCTION f_anonymisation_guard(p_old jsonb, p_new jsonb, p_protected boolean, p_masked text[],
                                      p_frozen text[], p_what text) RETURNS jsonb
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_patch jsonb := '{}';
  v_column text;
  v_mask text := public.f_personen_anonymized_mask();
BEGIN
  FOREACH v_column IN ARRAY p_masked LOOP
    IF p_new ->> v_column = v_mask OR (p_protected AND p_new -> v_column = 'null'::jsonb) THEN
      v_patch := v_patch || jsonb_build_object(v_column, coalesce(p_old -> v_column, 'null'::jsonb));
    ELSIF p_protected AND p_new -> v_column IS DISTINCT FROM p_old -> v_column THEN
      RAISE EXCEPTION '% einer anonymisierten Person kann nur ändern, wer sie anonymisiert hat.', p_what
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END LOOP;
  IF p_protected THEN
    FOREACH v_column IN ARRAY p_frozen LOOP
      IF p_new -> v_column IS DISTINCT FROM p_old -> v_column THEN
        RAISE EXCEPTION '% einer anonymisierten Person kann nur ändern, wer sie anonymisiert hat.', p_what
          USING ERRCODE = 'insufficient_privilege';
      END IF;
    END LOOP;
  END IF;
  RETURN v_patch;
END
$$;

CREATE FUNCTION f_trg_personen_anonymisation() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  c_masked CONSTANT text[] := public.f_anonymised_columns('personen');
  c_frozen CONSTANT text[] := ARRAY['hausadressen_id'];
  v_protected boolean := TG_OP = 'UPDATE' AND public.f_personen_anonymized_for_currentuser(OLD);
BEGIN
  NEW.anonymizeforeverybodyexcept := nullif(NEW.anonymizeforeverybodyexcept, '');
  IF TG_OP = 'INSERT' THEN
    -- A new row has nothing to protect: only a column holding the mask text is patched, and a row
    -- whose text holds no mask has none (an import inserts thousands of rows).
    IF strpos(NEW::text, public.f_personen_anonymized_mask()) > 0 THEN
      NEW := jsonb_populate_record(NEW, public.f_anonymisation_guard(
        '{}', to_jsonb(NEW), false, c_masked, c_frozen, 'Die Daten'));
    END IF;
    NEW.anonymized_by := CASE WHEN NEW.anonymizeforeverybodyexcept IS NOT NULL THEN session_user END;
    RETURN NEW;
  END IF;

  IF NEW.anonymizeforeverybodyexcept IS DISTINCT FROM OLD.anonymizeforeverybodyexcept THEN
    IF v_protected AND NOT public.f_is_admin() THEN
      RAISE EXCEPTION 'Die Person wurde von % anonymisiert. Nur wer sie anonymisiert hat oder ein Administrator kann das ändern.',
        OLD.anonymizeforeverybodyexcept USING ERRCODE = 'insufficient_privilege';
    END IF;
    NEW.anonymized_by := CASE WHEN NEW.anonymizeforeverybodyexcept IS NOT NULL THEN session_user END;
  ELSE
    NEW.anonymized_by := OLD.anonymized_by;
  END IF;
  NEW := jsonb_populate_record(NEW, public.f_anonymisation_guard(
    to_jsonb(OLD), to_jsonb(NEW), v_protected, c_masked, c_frozen, 'Die personenbezogenen Daten'));
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_personen_anonymisation BEFORE INSERT OR UPDATE ON personen
  FOR EACH ROW EXECUTE FUNCTION f_trg_personen_anonymisation();

-- The private address of a person anonymised for the caller: street, postcode and city are
-- hidden, region and country are not.
CREATE FUNCTION f_trg_hausadressen_anonymisation() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_protected boolean := TG_OP = 'UPDATE' AND EXISTS (
    SELECT 1 FROM public.personen p
     WHERE p.hausadressen_id = OLD.id AND public.f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by));
BEGIN
  IF TG_OP = 'INSERT' AND strpos(NEW::text, public.f_personen_anonymized_mask()) = 0 THEN
    RETURN NEW;
  END IF;
  NEW := jsonb_populate_record(NEW, public.f_anonymisation_guard(
    CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) ELSE '{}' END, to_jsonb(NEW), v_protected,
    public.f_anonymised_columns('hausadressen'), ARRAY[]::text[], 'Die Anschrift'));
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_hausadressen_anonymisation BEFORE INSERT OR UPDATE ON hausadressen
  FOR EACH ROW EXECUTE FUNCTION f_trg_hausadressen_anonymisation();

-- A job of a person anonymised for the caller: the phones, Skype name, typed address and e-mail
-- addresses that vw_jobs_masked hides are kept as they are, whatever a record read from the view
-- writes back, and cannot be changed by the caller.
CREATE FUNCTION f_trg_jobs_anonymisation() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_protected boolean := TG_OP = 'UPDATE' AND EXISTS (
    SELECT 1 FROM public.personen p
     WHERE p.id = OLD.personen_id AND public.f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by));
BEGIN
  IF TG_OP = 'INSERT' AND strpos(NEW::text, public.f_personen_anonymized_mask()) = 0 THEN
    RETURN NEW;
  END IF;
  NEW := jsonb_populate_record(NEW, public.f_anonymisation_guard(
    CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) ELSE '{}' END, to_jsonb(NEW), v_protected,
    public.f_anonymised_columns('jobs'), ARRAY[]::text[], 'Die Kontaktdaten des Jobs'));
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_jobs_anonymisation BEFORE INSERT OR UPDATE ON jobs
  FOR EACH ROW EXECUTE FUNCTION f_trg_jobs_anonymisation();

-- A contact with a person anonymised for the caller (directly or through a job): the salutation
-- that vw_contacts_masked hides is kept as it is, whatever a record read from the view writes
-- back (a mailing's delivery records are saved from the salutations the window read), and
-- cannot be changed by the caller.
CREATE FUNCTION f_trg_contacts_anonymisation() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_protected boolean := TG_OP = 'UPDATE' AND EXISTS (
    SELECT 1 FROM public.personen p
     WHERE p.id = CASE OLD.to_table WHEN 'personen' THEN OLD.personen_id
                    WHEN 'jobs' THEN (SELECT j.personen_id FROM public.jobs j WHERE j.id = OLD.jobs_id) END
       AND public.f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by));
BEGIN
  NEW := jsonb_populate_record(NEW, public.f_anonymisation_guard(
    CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) ELSE '{}' END, to_jsonb(NEW), v_protected,
    public.f_anonymised_columns('contacts'), ARRAY[]::text[], 'Die Anrede'));
  RETURN NEW;
END
$$;

-- Only a write of the salutation can change it: the sent times of a send, thousands a second, go
-- in without the guard's work.
CREATE TRIGGER trg_contacts_anonymisation BEFORE INSERT OR UPDATE OF anrede_brief ON contacts
  FOR EACH ROW EXECUTE FUNCTION f_trg_contacts_anonymisation();
