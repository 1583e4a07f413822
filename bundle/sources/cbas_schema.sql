-- Schema of the statistics database "cbas.db".
-- Usage records not yet sent; each insert passes a NULL key, so larger keys are newer records.
CREATE TABLE cbas_remain_request (
  _id INTEGER PRIMARY KEY,
  value TEXT
);
-- Traffic per month (key year * 100 + month): bytes of the app's own traffic and of the statistics
-- upload, whole numbers written as text.
CREATE TABLE net_flow (
  _id INTEGER PRIMARY KEY,
  app TEXT,
  cbas TEXT
);
