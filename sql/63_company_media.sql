-- The media figures of a company, and the bounds of what is stored once and read by many: logos,
-- photos and the searches of lists. The figures are counts, so never negative. The program keeps
-- to all of it; the checks keep a login that goes around it to the same.

ALTER TABLE companies
  ADD CONSTRAINT companies_media_figures_not_negative
  CHECK (auflage >= 0 AND reichweite >= 0 AND anzahlzuschauerhoerer >= 0 AND onlinevisits >= 0);

-- A stored picture (a company's logo, a person's photo) as the program writes it: one line of
-- Base64 of a PNG, within a size and within dimensions that every window reading it can take
-- (the header's width and height decide what a reader allocates, whatever the file's length).
-- NULL when the picture passes, otherwise the German reason.
CREATE FUNCTION f_picture_problem(p_picture text, p_what text, p_max_length integer, p_max_width integer,
                                  p_max_height integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_head bytea;
  v_width bigint;
  v_height bigint;
BEGIN
  IF p_picture IS NULL THEN
    RETURN NULL;
  END IF;
  IF length(p_picture) > p_max_length THEN
    RETURN format('%s ist zu groß: höchstens %s KB werden gespeichert.', p_what, p_max_length / 1024);
  END IF;
  IF length(p_picture) < 32 OR length(p_picture) % 4 <> 0 OR p_picture !~ '^[A-Za-z0-9+/]*={0,2}$' THEN
    RETURN format('%s ist kein PNG-Bild.', p_what);
  END IF;
  v_head := decode(substring(p_picture FROM 1 FOR 32), 'base64');
  IF substring(v_head FROM 1 FOR 8) <> '\x89504e470d0a1a0a'::bytea OR substring(v_head FROM 13 FOR 4) <> 'IHDR'::bytea THEN
    RETURN format('%s ist kein PNG-Bild.', p_what);
  END IF;
  v_width := (get_byte(v_head, 16)::bigint << 24) | (get_byte(v_head, 17) << 16) | (get_byte(v_head, 18) << 8)
             | get_byte(v_head, 19);
  v_height := (get_byte(v_head, 20)::bigint << 24) | (get_byte(v_head, 21) << 16) | (get_byte(v_head, 22) << 8)
              | get_byte(v_head, 23);
  IF v_width < 1 OR v_height < 1 OR v_width > p_max_width OR v_height > p_max_height THEN
    RETURN format('%s ist mit %s × %s Pixeln zu groß: höchstens %s × %s Pixel werden gespeichert.', p_what,
                  v_width, v_height, p_max_width, p_max_height);
  END IF;
  RETURN NULL;
END
$$;

-- The logo is fitted to the window's logo well (130 × 260 pixels), the photo to the photo well's
-- width; the bounds leave room and keep every reader's allocation small.
CREATE FUNCTION f_trg_picture_bounds() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_problem text := CASE TG_TABLE_NAME
                      WHEN 'companies' THEN public.f_picture_problem(NEW.picture, 'Das Logo', 262144, 1000, 1000)
                      ELSE public.f_picture_problem(NEW.picture, 'Das Foto', 1048576, 2000, 2000)
                    END;
BEGIN
  IF v_problem IS NOT NULL THEN
    RAISE EXCEPTION '%', v_problem USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_picture_bounds BEFORE INSERT OR UPDATE OF picture ON companies
  FOR EACH ROW EXECUTE FUNCTION f_trg_picture_bounds();
CREATE TRIGGER trg_picture_bounds BEFORE INSERT OR UPDATE OF picture ON personen
  FOR EACH ROW EXECUTE FUNCTION f_trg_picture_bounds();

-- A list's stored search is read with every tree of lists by every login: bounded, so that no
-- login's list slows down everybody else's.
CREATE FUNCTION f_trg_verteiler_search_bounds() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF coalesce(octet_length(NEW.personenquery), 0) + coalesce(octet_length(NEW.companiesquery), 0)
     + coalesce(octet_length(NEW.suchabfrage::text), 0) > 1048576 THEN
    RAISE EXCEPTION 'Die Suche des Verteilers „%“ ist zu groß: höchstens 1 MB werden gespeichert.',
                    coalesce(NEW.bezeichnung, '') USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE TRIGGER trg_search_bounds BEFORE INSERT OR UPDATE OF personenquery, companiesquery, suchabfrage ON verteiler
  FOR EACH ROW EXECUTE FUNCTION f_trg_verteiler_search_bounds();
