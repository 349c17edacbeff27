-- The product's default rows: the schema version, the status codes and the
-- priority codes of a freshly set-up project database.
-- {CRLF} is a carriage return and line feed; {DBVER} the schema version
-- literal (demo/build-db fills both in).

UPDATE afm_scmpref SET tvn_cur_db_ver = {DBVER};

-- Colours are Windows colour numbers: red + 256 * green + 65536 * blue.
-- tvn_level is the lowest user level that may set the status.
INSERT INTO tvn_status (status_id, description, enable_colors, back_color, fore_color, enable_email, default_message, tvn_level) VALUES
  ('R',   'Requested',               1, 12648447, 0,       0, 'Your work request (WR#) of (CURDATE) has been received.{CRLF}{CRLF}(DESC)', 0),
  ('Rev', 'Reviewed but On Hold',    1, 12640511, 0,       0, 'Your work request (WR#) has been reviewed and is on hold.{CRLF}{CRLF}(DESC)', 1),
  ('A',   'Approved',                1, 12648384, 0,       0, 'Your work request (WR#) has been approved.{CRLF}{CRLF}(DESC)', 3),
  ('Rej', 'Rejected',                1, 14737632, 128,     0, 'Your work request (WR#) has been rejected. Please call the maintenance desk for details.{CRLF}{CRLF}(DESC)', 3),
  ('AA',  'Assigned to Work Order',  1, 16777152, 0,       0, 'Your work request (WR#) has been assigned to work order (WO#).{CRLF}{CRLF}(DESC)', 1),
  ('I',   'Issued and In Process',   1, 16769216, 0,       0, 'Work order (WO#) for your request (WR#) has been issued to the shop.{CRLF}{CRLF}(DESC)', 1),
  ('HA',  'On Hold for Access',      1, 12632319, 128,     0, 'Your work request (WR#) is on hold until we can get access to the location.{CRLF}{CRLF}(DESC)', 1),
  ('HP',  'On Hold for Parts',       1, 12632319, 128,     0, 'Your work request (WR#) is on hold while parts are on order.{CRLF}{CRLF}(DESC)', 1),
  ('HL',  'On Hold for Labor',       1, 12632319, 128,     0, 'Your work request (WR#) is on hold until a craftsperson is available.{CRLF}{CRLF}(DESC)', 1),
  ('Com', 'Completed',               1, 13434828, 0,       0, 'Dear (REQUESTOR),{CRLF}{CRLF}your work request (WR#) was completed on (COMDATE).{CRLF}{CRLF}(DESC)', 1),
  ('S',   'Stopped',                 1, 16777215, 8421504, 0, 'Work on your request (WR#) has been stopped.{CRLF}{CRLF}(DESC)', 3),
  ('Can', 'Cancelled',               1, 14737632, 8421504, 0, 'Your work request (WR#) has been cancelled.{CRLF}{CRLF}(DESC)', 3),
  ('Clo', 'Closed',                  0, 16777215, 0,       0, NULL, 5);

INSERT INTO tvn_priority (priority_id, description) VALUES
  (1, 'Emergency'),
  (2, 'Urgent - same day'),
  (3, 'High - within 3 days'),
  (4, 'Routine - within 2 weeks'),
  (5, 'Scheduled - when convenient');
