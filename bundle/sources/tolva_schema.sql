-- Schema of the stock-list database "tolva.db". The program reads "stocklist" by column position, so the
-- column order is part of the format. Codes repeat across markets (000001 is an index in Shanghai and a
-- bank in Shenzhen), so no index is unique.
CREATE TABLE stocklist (
  _id INTEGER PRIMARY KEY,
  code TEXT NOT NULL,
  name TEXT,
  pinyin TEXT,
  market TEXT,
  star INTEGER DEFAULT 0,
  frequency INTEGER NOT NULL DEFAULT 0,
  selfstock INTEGER DEFAULT 0,
  market_order INTEGER NOT NULL DEFAULT 0,
  shortkey TEXT,
  code_skey TEXT
);
-- Lookups by exact code.
CREATE INDEX stocklist_code ON stocklist (code);
-- Prefix searches: SQLite's LIKE ignores ASCII case, so only a NOCASE index serves "code LIKE '60%'".
CREATE INDEX stocklist_code_nocase ON stocklist (code COLLATE NOCASE);
CREATE INDEX stocklist_pinyin_nocase ON stocklist (pinyin COLLATE NOCASE);
CREATE INDEX stocklist_name_nocase ON stocklist (name COLLATE NOCASE);
-- The search history.
CREATE INDEX stocklist_frequency ON stocklist (frequency);

-- Data versions: "stocklist" for the whole list and one row per market, named by its id in decimal.
CREATE TABLE jw_version (
  name TEXT PRIMARY KEY,
  version INTEGER NOT NULL DEFAULT 0
);
