-- Persons: names, salutation guessing and merging two persons into one.

-- The display name of a person, untrimmed (what the client shows and compares for duplicates),
-- and the same trimmed, which names creators and participants.
CREATE FUNCTION fullname(p personen) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '') $$;

CREATE FUNCTION f_personen_getfullname(p personen) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT btrim(coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '')) $$;
-- The same of a person as the caller may see it (logins read no personal column of personen).
CREATE FUNCTION f_personen_getfullname(p vw_personen_masked) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT btrim(coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, '')) $$;

-- The address salutation of common first names; administrators may add more.
CREATE TABLE vornamen_anreden (
  vorname citext PRIMARY KEY,
  anrede_adresse text NOT NULL
);

INSERT INTO vornamen_anreden (vorname, anrede_adresse)
SELECT unnest(string_to_array(
  'Anna Anne Andrea Angelika Anja Annette Antje Astrid Barbara Beate Bettina Birgit Brigitte Carina '
  'Carmen Caroline Charlotte Christa Christiane Christina Christine Clara Claudia Cornelia Dagmar Daniela '
  'Doris Dorothea Edith Elena Elfriede Elisabeth Elke Ella Emilia Emma Erika Eva Franziska Frieda '
  'Gabriele Gerda Gertrud Gisela Greta Hanna Hannah Heike Helene Helga Hildegard Ilse Ina Inge Ingrid '
  'Irene Iris Isabel Jana Janina Jennifer Jessica Johanna Josefine Julia Juliane Jutta Karin Katharina '
  'Kathrin Katja Katrin Kerstin Klara Lara Laura Lea Lena Lina Lisa Luise Luisa Maja Manuela Margarete '
  'Maria Marie Marion Marlene Martina Melanie Mia Michaela Monika Nadine Nadja Natalie Nicole Nina '
  'Paula Petra Regina Renate Rita Ronja Rosemarie Ruth Sabine Sabrina Sandra Sara Sarah Silke Simone '
  'Sofia Sophia Sophie Stefanie Stephanie Susanne Svenja Tanja Theresa Ulrike Ursula Ute Vanessa '
  'Verena Waltraud Yvonne Mary Elizabeth Emily Jane Linda Susan Karen Margaret Patricia Catherine', ' ')),
  'Frau'
UNION ALL
SELECT unnest(string_to_array(
  'Alexander Andreas Anton Armin Axel Benjamin Bernd Bernhard Björn Bruno Carl Christian Christoph '
  'Daniel David Dennis Dieter Dirk Elias Emil Erich Ernst Erwin Fabian Felix Florian Frank Franz '
  'Friedrich Fritz Georg Gerd Gerhard Günter Günther Hans Harald Heinrich Heinz Helmut Henrik Herbert '
  'Hermann Holger Horst Hubert Ingo Jakob Jan Jens Joachim Johann Johannes Jonas Jörg Josef Julian '
  'Jürgen Kai Karl Karsten Klaus Konrad Kurt Lars Leon Lothar Ludwig Lukas Manfred Marcel Marco Mario '
  'Markus Martin Mathias Matthias Max Maximilian Michael Moritz Niklas Nils Noah Norbert Olaf Oliver '
  'Otto Patrick Paul Peter Philipp Rainer Ralf Ralph Reinhard Richard Robert Roland Rolf Rudolf '
  'Rüdiger Sebastian Siegfried Simon Stefan Stephan Sven Thomas Thorsten Tim Tobias Torsten Ulrich Uwe '
  'Volker Walter Werner Wilhelm Wolfgang John James William Joseph Charles George Mark Steven Edward', ' ')),
  'Herrn';

-- The address salutation for a first name: the name itself, else the first part of a double name
-- ("Hans-Peter", "Anna Lena"); the empty text when neither is known. One row per name, in one
-- statement for all of them (an import guesses for thousands of names).
CREATE FUNCTION f_personen_guess_anrede_adresse_by_vornamen(p_vornamen text[])
RETURNS TABLE (vorname text, anrede_adresse text)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT n.vorname, coalesce(a.anrede_adresse, b.anrede_adresse, '')
    FROM unnest(p_vornamen) WITH ORDINALITY AS n(vorname, i)
    LEFT JOIN public.vornamen_anreden a ON a.vorname = btrim(n.vorname)::citext
    LEFT JOIN public.vornamen_anreden b ON b.vorname = (regexp_split_to_array(btrim(n.vorname), '[-[:space:]]+'))[1]::citext
   ORDER BY n.i;
$$;

-- The same for one name. Always one row.
CREATE FUNCTION f_personen_guess_anrede_adresse_by_vorname(p_vorname text)
RETURNS TABLE (anrede_adresse text)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT g.anrede_adresse FROM public.f_personen_guess_anrede_adresse_by_vornamen(ARRAY[p_vorname]) g;
$$;

-- The letter salutation for an address salutation, with "<Nachname>" where the last name goes:
-- the pair of the salutation lists (anreden) when they hold it; otherwise the first word gives
-- the greeting ("Herrn Dr." gives "Sehr geehrter Herr Dr. <Nachname>"); of
-- the words after it only "Prof." and "Dr." belong into a greeting. An address salutation that
-- names nobody in particular gives "Sehr geehrte Damen und Herren". Always one row.
CREATE FUNCTION f_personen_guess_anrede_brief_by_anrede_adresse(p_anrede_adresse text)
RETURNS TABLE (anrede_brief text)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_words text[] := regexp_split_to_array(btrim(coalesce(p_anrede_adresse, '')), '[[:space:]]+');
  v_greeting text;
  v_titles text[] := ARRAY[]::text[];
  v_word text;
BEGIN
  v_greeting := CASE lower(v_words[1])
    WHEN 'herr' THEN 'Sehr geehrter Herr'
    WHEN 'herrn' THEN 'Sehr geehrter Herr'
    WHEN 'frau' THEN 'Sehr geehrte Frau'
    WHEN 'familie' THEN 'Sehr geehrte Familie'
    WHEN 'mr' THEN 'Dear Mr'
    WHEN 'mr.' THEN 'Dear Mr'
    WHEN 'mrs' THEN 'Dear Mrs'
    WHEN 'mrs.' THEN 'Dear Mrs'
    WHEN 'ms' THEN 'Dear Ms'
    WHEN 'ms.' THEN 'Dear Ms'
    WHEN 'miss' THEN 'Dear Miss'
  END;
  SELECT a.anrede_brief INTO anrede_brief
    FROM public.anreden a
   WHERE lower(btrim(a.anrede_adresse)) = lower(array_to_string(v_words, ' ')) AND coalesce(a.anrede_brief, '') <> ''
   ORDER BY a.id
   LIMIT 1;
  IF btrim(coalesce(p_anrede_adresse, '')) = '' THEN
    anrede_brief := '';
  ELSIF anrede_brief IS NOT NULL THEN
    NULL;
  ELSIF v_greeting IS NULL THEN
    anrede_brief := 'Sehr geehrte Damen und Herren';
  ELSE
    FOREACH v_word IN ARRAY v_words[2:] LOOP
      IF lower(v_word) IN ('prof.', 'professor') AND NOT 'Prof.' = ANY (v_titles) THEN
        v_titles := v_titles || 'Prof.'::text;
      ELSIF lower(v_word) = 'dr.' AND NOT 'Dr.' = ANY (v_titles) THEN
        v_titles := v_titles || 'Dr.'::text;
      END IF;
    END LOOP;
    anrede_brief := concat_ws(' ', v_greeting, nullif(array_to_string(v_titles, ' '), ''), '<Nachname>');
  END IF;
  RETURN NEXT;
END
$$;

-- Merges the person p_source into p_target in one statement: the source's jobs, contacts,
-- distribution-list memberships, department links, clippings and event participations go to the
-- target (memberships, links and participations the target has already are dropped), then the source is deleted. Refused, with
-- nothing changed, for one person twice, a missing person, a source that is a user, and a source
-- that anything else still points to: a relation this function does not know would otherwise be
-- lost to the delete. The caller must be allowed to change the kept person, to delete the other
-- and to change the jobs, contacts and clippings that move. Runs with its owner's rights, since
-- users may not change link rows; the delete is checked for the caller as any delete is.
CREATE FUNCTION f_personen_merge(p_target integer, p_source integer) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_found integer;
  v_reference record;
  v_referenced boolean;
BEGIN
  IF p_target IS NULL OR p_source IS NULL THEN
    RAISE EXCEPTION 'Zum Zusammenlegen werden zwei Personen gebraucht.';
  END IF;
  IF p_target = p_source THEN
    RAISE EXCEPTION 'Eine Person kann nicht mit sich selbst zusammengelegt werden.';
  END IF;
  -- Both rows locked in id order, so that two crossing merges cannot deadlock.
  SELECT count(*) INTO v_found
    FROM (SELECT p.id FROM public.personen p WHERE p.id IN (p_target, p_source) ORDER BY p.id FOR UPDATE) locked;
  IF v_found < 2 THEN
    RAISE EXCEPTION 'Die Person % gibt es nicht mehr.',
      CASE WHEN EXISTS (SELECT 1 FROM public.personen WHERE id = p_target) THEN p_source ELSE p_target END;
  END IF;
  -- Asked first, naming the person: the merge changes the kept person's relations, never its row.
  IF NOT public.f_rights_allow('update', 'personen', (SELECT personen_create_id FROM public.personen WHERE id = p_target)) THEN
    RAISE EXCEPTION 'Für das Ändern der Person % fehlen Ihnen die nötigen Rechte.', p_target
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NOT public.f_rights_allow('delete', 'personen', (SELECT personen_create_id FROM public.personen WHERE id = p_source)) THEN
    RAISE EXCEPTION 'Für das Löschen der Person % fehlen Ihnen die nötigen Rechte.', p_source
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF EXISTS (SELECT 1 FROM public.rvusers u LEFT JOIN public.jobs j ON j.id = u.jobs_id
              WHERE u.personen_id = p_source OR j.personen_id = p_source) THEN
    RAISE EXCEPTION 'Die Person % ist ein Benutzer und kann deshalb nicht in eine andere übergehen.', p_source;
  END IF;
  PERFORM public.f_rights_require('update', 'public.jobs', 'personen_id', ARRAY[p_source]);
  PERFORM public.f_rights_require('update', 'public.contacts', 'personen_id', ARRAY[p_source]);
  PERFORM public.f_rights_require('update', 'public.clippings', 'personen_id', ARRAY[p_source]);
  PERFORM public.f_merge_require_no_hidden_rows('personen', ARRAY[p_source]);

  UPDATE public.jobs SET personen_id = p_target WHERE personen_id = p_source;
  UPDATE public.contacts SET personen_id = p_target WHERE personen_id = p_source;
  DELETE FROM public.personen_verteiler s
   WHERE s.personen_id = p_source
     AND EXISTS (SELECT 1 FROM public.personen_verteiler t
                  WHERE t.personen_id = p_target AND t.verteiler_id = s.verteiler_id);
  UPDATE public.personen_verteiler SET personen_id = p_target WHERE personen_id = p_source;
  DELETE FROM public.personen_ressorts s
   WHERE s.personen_id = p_source
     AND EXISTS (SELECT 1 FROM public.personen_ressorts t
                  WHERE t.personen_id = p_target AND t.ressorts_id = s.ressorts_id);
  UPDATE public.personen_ressorts SET personen_id = p_target WHERE personen_id = p_source;
  UPDATE public.clippings SET personen_id = p_target WHERE personen_id = p_source;
  -- An event both took part in keeps the kept person's participation.
  DELETE FROM public.events_personen s
   WHERE s.personen_id = p_source
     AND EXISTS (SELECT 1 FROM public.events_personen t
                  WHERE t.personen_id = p_target AND t.events_id = s.events_id);
  UPDATE public.events_personen SET personen_id = p_target WHERE personen_id = p_source;

  -- Signatures belong to users and go with the person, as on a plain delete.
  FOR v_reference IN
    SELECT c.conrelid::regclass AS tab, a.attname AS col
      FROM pg_catalog.pg_constraint c
      JOIN pg_catalog.pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
     WHERE c.contype = 'f' AND c.confrelid = 'public.personen'::regclass
       AND c.conrelid <> 'public.signatures'::regclass
  LOOP
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I = $1)', v_reference.tab, v_reference.col)
      INTO v_referenced USING p_source;
    IF v_referenced THEN
      RAISE EXCEPTION 'Die Person % wird noch von "%" verwendet; sie wird nicht zusammengelegt.',
        p_source, v_reference.tab;
    END IF;
  END LOOP;

  DELETE FROM public.personen WHERE id = p_source;
  RETURN true;
END
$$;
