-- The media figures and the logo of a company, as the company window writes them: the figures
-- are counts, so never negative; the logo is one line of Base64 of a PNG picture fitted to the
-- window's logo well, so its text stays small. The program keeps to both; the checks keep a
-- login that goes around it to the same.

ALTER TABLE companies
  ADD CONSTRAINT companies_media_figures_not_negative
  CHECK (auflage >= 0 AND reichweite >= 0 AND anzahlzuschauerhoerer >= 0 AND onlinevisits >= 0);

-- 256 KiB of Base64 hold far more than the largest fitted logo (130 × 260 pixels).
ALTER TABLE companies
  ADD CONSTRAINT companies_picture_png
  CHECK (picture IS NULL
         OR CASE WHEN length(picture) <= 262144 AND length(picture) % 4 = 0
                      AND picture ~ '^[A-Za-z0-9+/]*={0,2}$'
                 THEN substring(decode(picture, 'base64') FROM 1 FOR 8) = '\x89504e470d0a1a0a'::bytea
                 ELSE false END);
