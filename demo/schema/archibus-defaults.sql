-- The one row of the ARCHIBUS schema preferences of a version 12 project.
INSERT INTO afm_scmpref (afm_scmpref, afm_db_version_num) VALUES (0, 12);
