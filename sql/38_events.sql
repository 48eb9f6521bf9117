-- Events ("Termine") and their participants: jobs or persons, each with an acceptance state and
-- a note. Events raise no notification: open windows follow only their own client's changes.

CREATE TABLE eventacceptancestates (
  id integer PRIMARY KEY,
  name text NOT NULL
);
INSERT INTO eventacceptancestates (id, name) VALUES (1, 'Zusage'), (2, 'Absage'), (3, 'Eventuell');

CREATE TABLE events (
  id serial PRIMARY KEY,
  name text,
  eventtype_id integer REFERENCES eventtypes DEFERRABLE INITIALLY DEFERRED,
  location text,
  notiz text,
  starts_on_at timestamp,
  ends_on_at timestamp
) INHERITS (coretable);

-- A participant goes with its event and with its job or person.
CREATE TABLE events_jobs (
  id serial PRIMARY KEY,
  events_id integer NOT NULL REFERENCES events ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  jobs_id integer NOT NULL REFERENCES jobs ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  eventacceptancestates_id integer REFERENCES eventacceptancestates DEFERRABLE INITIALLY DEFERRED,
  notiz text
) INHERITS (coretable);

CREATE TABLE events_personen (
  id serial PRIMARY KEY,
  events_id integer NOT NULL REFERENCES events ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  personen_id integer NOT NULL REFERENCES personen ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  eventacceptancestates_id integer REFERENCES eventacceptancestates DEFERRABLE INITIALLY DEFERRED,
  notiz text
) INHERITS (coretable);

-- A job or person takes part in an event once. Checked at commit, so that one save may remove a
-- participant and take it in again.
ALTER TABLE events_jobs ADD CONSTRAINT events_jobs_once UNIQUE (events_id, jobs_id) DEFERRABLE INITIALLY DEFERRED;
ALTER TABLE events_personen ADD CONSTRAINT events_personen_once UNIQUE (events_id, personen_id)
  DEFERRABLE INITIALLY DEFERRED;
CREATE INDEX events_jobs_jobs_id_idx ON events_jobs (jobs_id);
CREATE INDEX events_personen_personen_id_idx ON events_personen (personen_id);

-- Both kinds of participant in one list. The name is read through the masked persons, so that a
-- person anonymised for the caller takes part without a name; a job is named by its person.
-- An id is unique only together with "table". Listed in the order the participants were added.
CREATE VIEW vw_event_participants AS
SELECT ej.id, 'jobs'::text AS "table", ej.jobs_id AS participant_id, ej.events_id, ej.eventacceptancestates_id,
       ej.notiz, f_personen_getfullname(p) AS f_personen_getfullname, ej.created_on_at
  FROM events_jobs ej
  JOIN jobs j ON j.id = ej.jobs_id
  JOIN vw_personen_masked p ON p.id = j.personen_id
UNION ALL
SELECT ep.id, 'personen'::text, ep.personen_id, ep.events_id, ep.eventacceptancestates_id, ep.notiz,
       f_personen_getfullname(p), ep.created_on_at
  FROM events_personen ep
  JOIN vw_personen_masked p ON p.id = ep.personen_id
 ORDER BY created_on_at, id;
