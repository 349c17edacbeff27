-- Demo data of the Riverside Campus project: one site with four buildings,
-- equipment with standards and PM schedules, employees, trades and
-- craftspersons, parts stocked in several locations, the options, two user
-- accounts (see demo/data/demo-accounts.txt), and work requests and work orders in
-- every status with their labour, trade, tool, part and other-cost lines.
--
-- Plain SQL that SQLite and PostgreSQL both take. Dates are written {D-3}
-- (three days before the day the database is built) so that the data always
-- looks current; times are whole seconds. Costs and totals are worked out by
-- the updates at the end from the rates, the hours and the quantities.

-- Locations -------------------------------------------------------------

INSERT INTO site (site_id, name) VALUES ('RIVER', 'Riverside Campus');

INSERT INTO bl (bl_id, name, site_id) VALUES
  ('ADMIN', 'Administration Building', 'RIVER'),
  ('LAB',   'Research Laboratory',     'RIVER'),
  ('WHSE',  'Central Warehouse',       'RIVER'),
  ('PLANT', 'Central Utility Plant',   'RIVER');

INSERT INTO fl (bl_id, fl_id, name) VALUES
  ('ADMIN', '01', 'First Floor'),
  ('ADMIN', '02', 'Second Floor'),
  ('ADMIN', '03', 'Third Floor'),
  ('LAB',   'B1', 'Basement'),
  ('LAB',   '01', 'First Floor'),
  ('LAB',   '02', 'Second Floor'),
  ('WHSE',  '01', 'Ground Floor'),
  ('PLANT', '01', 'Ground Floor'),
  ('PLANT', 'MZ', 'Mezzanine');

INSERT INTO rm (bl_id, fl_id, rm_id, rm_std, name) VALUES
  ('ADMIN', '01', '101', 'LOBBY',  'Main Lobby'),
  ('ADMIN', '01', '105', 'CONF',   'Conference Room A'),
  ('ADMIN', '01', '110', 'OFFICE', 'Reception'),
  ('ADMIN', '01', '120', 'REST',   'Restrooms'),
  ('ADMIN', '01', '150', 'MECH',   'Mechanical Room'),
  ('ADMIN', '02', '201', 'OFFICE', 'Finance Office'),
  ('ADMIN', '02', '210', 'OFFICE', 'Human Resources'),
  ('ADMIN', '02', '225', 'CONF',   'Board Room'),
  ('ADMIN', '02', '250', 'IT',     'Server Room'),
  ('ADMIN', '03', '301', 'OFFICE', 'Executive Suite'),
  ('ADMIN', '03', '310', 'BREAK',  'Break Room'),
  ('ADMIN', '03', '330', 'OFFICE', 'Open Office'),
  ('LAB',   'B1', 'B01',  'MECH',  'Lab Mechanical Room'),
  ('LAB',   '01', '101', 'LAB',    'Chemistry Lab'),
  ('LAB',   '01', '115', 'LAB',    'Biology Lab'),
  ('LAB',   '01', '140', 'STOR',   'Chemical Storage'),
  ('LAB',   '02', '201', 'LAB',    'Clean Room'),
  ('LAB',   '02', '220', 'OFFICE', 'Lab Offices'),
  ('WHSE',  '01', '100', 'STOR',   'Main Stores'),
  ('WHSE',  '01', '110', 'SHOP',   'Maintenance Shop'),
  ('WHSE',  '01', '120', 'DOCK',   'Loading Dock'),
  ('PLANT', '01', '100', 'MECH',   'Boiler Room'),
  ('PLANT', '01', '110', 'MECH',   'Chiller Room'),
  ('PLANT', '01', '120', 'ELEC',   'Main Switchgear'),
  ('PLANT', 'MZ', 'M01',  'MECH',  'Cooling Tower Deck');

-- Organisation and code lists --------------------------------------------

INSERT INTO dv (dv_id, name) VALUES
  ('FAC', 'Facilities'),
  ('OPS', 'Operations'),
  ('RES', 'Research');

INSERT INTO dp (dv_id, dp_id, name) VALUES
  ('FAC', 'MAINT',   'Maintenance'),
  ('FAC', 'GROUNDS', 'Grounds'),
  ('OPS', 'FIN',     'Finance'),
  ('OPS', 'HR',      'Human Resources'),
  ('OPS', 'IT',      'Information Technology'),
  ('RES', 'CHEM',    'Chemistry'),
  ('RES', 'BIO',     'Biology');

INSERT INTO ac (ac_id, description) VALUES
  ('6100-MAINT',   'Maintenance operating'),
  ('6150-PM',      'Preventive maintenance'),
  ('6200-REPAIR',  'Building repairs'),
  ('6300-LAB',     'Laboratory support'),
  ('7100-CAPITAL', 'Capital improvements');

INSERT INTO probtype (prob_type, description) VALUES
  ('HVAC',       'Heating, ventilation and air conditioning'),
  ('ELECTRICAL', 'Electrical power and outlets'),
  ('LIGHTING',   'Lights, lamps and exit signs'),
  ('PLUMBING',   'Plumbing, leaks and drains'),
  ('CARPENTRY',  'Doors, partitions and furniture'),
  ('LOCKS',      'Locks and keys'),
  ('ELEVATOR',   'Elevators'),
  ('CLEANING',   'Cleaning, spills and moves'),
  ('PAINTING',   'Painting and finishes'),
  ('ROOF',       'Roof and leaks from above'),
  ('SAFETY',     'Fire and life safety'),
  ('PREVENTIVE', 'Preventive maintenance');

INSERT INTO causetyp (cause_type, description) VALUES
  ('WEAR',    'Normal wear and tear'),
  ('AGE',     'End of service life'),
  ('MISUSE',  'Misuse or accidental damage'),
  ('WEATHER', 'Weather'),
  ('UNKNOWN', 'Cause not determined');

INSERT INTO repairty (repair_type, description) VALUES
  ('REPLACE', 'Replaced part or unit'),
  ('REPAIR',  'Repaired in place'),
  ('ADJUST',  'Adjusted or reset'),
  ('CLEAN',   'Cleaned'),
  ('TEMP',    'Temporary repair');

INSERT INTO vn (vn_id, company) VALUES
  ('COOLAIR',    'CoolAir Mechanical Ltd.'),
  ('ASCENT',     'Ascent Elevator Services'),
  ('BRIGHTLINE', 'Brightline Electrical Supply'),
  ('NORTHROOF',  'North Roofing & Sheet Metal'),
  ('GRANGER',    'Granger Industrial Supply');

INSERT INTO project (project_id, description) VALUES
  ('WHSE-ROOF', 'Warehouse roof replacement'),
  ('LAB-HVAC',  'Laboratory HVAC upgrade'),
  ('LED-RETRO', 'LED lighting retrofit');

INSERT INTO tvn_maintdept (tvn_eq_maintdept, description) VALUES
  ('MECH', 'Mechanical Services'),
  ('ELEC', 'Electrical Services'),
  ('BLDG', 'Building Services');

-- People ---------------------------------------------------------------------

INSERT INTO tr (tr_id, description, rate_hourly, rate_over, rate_double) VALUES
  ('HVAC',  'HVAC Technician',     48.50, 72.75, 97.00),
  ('ELEC',  'Electrician',         52.00, 78.00, 104.00),
  ('PLUMB', 'Plumber',             47.00, 70.50, 94.00),
  ('CARP',  'Carpenter',           42.00, 63.00, 84.00),
  ('GEN',   'General Maintenance', 36.00, 54.00, 72.00),
  ('PAINT', 'Painter',             38.00, 57.00, 76.00);

INSERT INTO cf (cf_id, name, tr_id, rate_hourly, rate_over, rate_double, tvn_email, tvn_pager) VALUES
  ('JBAKER',    'Jim Baker',      'HVAC',  48.50, 72.75, 97.00,  'jbaker@riverside.example',    '5550170101@pager.riverside.example'),
  ('APATEL',    'Anita Patel',    'HVAC',  46.00, 69.00, 92.00,  'apatel@riverside.example',    '5550170102@pager.riverside.example'),
  ('MCHEN',     'Maria Chen',     'ELEC',  52.00, 78.00, 104.00, 'mchen@riverside.example',     '5550170103@pager.riverside.example'),
  ('LOBRIEN',   'Liam O''Brien',  'ELEC',  49.00, 73.50, 98.00,  'lobrien@riverside.example',   '5550170104@pager.riverside.example'),
  ('RDIAZ',     'Rafael Diaz',    'PLUMB', 47.00, 70.50, 94.00,  'rdiaz@riverside.example',     '5550170105@pager.riverside.example'),
  ('SKOWALSKI', 'Stan Kowalski',  'CARP',  42.00, 63.00, 84.00,  'skowalski@riverside.example', '5550170106@pager.riverside.example'),
  ('TNGUYEN',   'Thanh Nguyen',   'GEN',   36.00, 54.00, 72.00,  'tnguyen@riverside.example',   '5550170107@pager.riverside.example');

INSERT INTO em (em_id, em_std, name_first, name_last, email, phone, fm_contact, add_email_diag) VALUES
  ('PMORGAN', 'PLANNER',   'Pat',    'Morgan', 'pmorgan@riverside.example', '555-0100', 1, 0),
  ('KABBOTT', 'MANAGER',   'Karen',  'Abbott', 'kabbott@riverside.example', '555-0110', 1, 0),
  ('GFOSTER', 'RECEPTION', 'Grace',  'Foster', 'gfoster@riverside.example', '555-0101', 0, 0),
  ('NHUGHES', 'EXECUTIVE', 'Nora',   'Hughes', 'nhughes@riverside.example', '555-0105', 0, 0),
  ('DWRIGHT', 'STAFF',     'Dana',   'Wright', 'dwright@riverside.example', '555-0131', 0, 0),
  ('BLEE',    'STAFF',     'Brian',  'Lee',    'blee@riverside.example',    '555-0123', 0, 0),
  ('CMARTIN', 'IT-STAFF',  'Carla',  'Martin', 'cmartin@riverside.example', '555-0142', 0, 0),
  ('RSINGH',  'SCIENTIST', 'Ravi',   'Singh',  'rsingh@riverside.example',  '555-0177', 0, 0),
  ('EHOLT',   'SCIENTIST', 'Emma',   'Holt',   'eholt@riverside.example',   '555-0178', 0, 0),
  ('TOKAFOR', 'SCIENTIST', 'Tunde',  'Okafor', NULL,                        '555-0179', 0, 0),
  ('JBAKER',  'CRAFT',     'Jim',    'Baker',  'jbaker@riverside.example',  '555-0170', 0, 1);

INSERT INTO afm_groups (group_name, description) VALUES
  ('WR_EDIT',   'May change requestor, description and problem type'),
  ('MAINT_MGR', 'Maintenance planners and managers'),
  ('CRAFT',     'Craftspersons'),
  ('BLOCK_AMT', 'Cost amounts hidden');

-- The two demo accounts; demo/data/demo-accounts.txt names them for the login hint.
INSERT INTO afm_users (user_name, user_pwd, cf_id, user_level, em_id, group_1, group_2, tvn_eq_maintdept) VALUES
  ('PLANNER', 'plan123',  NULL,     5, 'PMORGAN', 'WR_EDIT', 'MAINT_MGR', NULL),
  ('JBAKER',  'craft123', 'JBAKER', 1, 'JBAKER',  'CRAFT',   NULL,        'MECH');

-- Equipment --------------------------------------------------------------------

INSERT INTO eqstd (eq_std, description, category) VALUES
  ('AHU',      'Air handling unit',         'HVAC'),
  ('RTU',      'Rooftop packaged unit',     'HVAC'),
  ('CHILLER',  'Centrifugal chiller',       'HVAC'),
  ('BOILER',   'Hot water boiler',          'HVAC'),
  ('PUMP',     'Circulating pump',          'HVAC'),
  ('CTOWER',   'Cooling tower',             'HVAC'),
  ('FUMEHOOD', 'Laboratory fume hood',      'LAB'),
  ('WH',       'Water heater',              'PLUMBING'),
  ('FIREPUMP', 'Fire pump',                 'SAFETY'),
  ('GEN',      'Emergency generator',       'ELECTRICAL'),
  ('SWGR',     'Low-voltage switchgear',    'ELECTRICAL'),
  ('ELEV',     'Passenger elevator',        'CONVEYING'),
  ('DOOR-OH',  'Overhead sectional door',   'BUILDING');

INSERT INTO eq (eq_id, eq_std, bl_id, fl_id, rm_id, dv_id, dp_id, num_serial, status, condition, date_in_service, use1, tvn_eq_pm, tvn_eq_maintdept) VALUES
  ('AHU-ADM-01',  'AHU',      'ADMIN', '01', '150', 'FAC', 'MAINT', 'TR-88213',   'in',  'good', '2011-06-15', 'Comfort cooling', 1, 'MECH'),
  ('AHU-ADM-02',  'AHU',      'ADMIN', '01', '150', 'FAC', 'MAINT', 'TR-88214',   'in',  'fair', '2011-06-15', 'Comfort cooling', 1, 'MECH'),
  ('RTU-LAB-01',  'RTU',      'LAB',   '02', '220', 'RES', 'CHEM',  'CA-1940-7',  'in',  'good', '2016-04-02', 'Process cooling', 1, 'MECH'),
  ('RTU-LAB-02',  'RTU',      'LAB',   '02', '220', 'RES', 'BIO',   'CA-1940-8',  'in',  'good', '2016-04-02', 'Process cooling', 0, 'MECH'),
  ('CH-PLT-01',   'CHILLER',  'PLANT', '01', '110', 'FAC', 'MAINT', 'YK-50412',   'in',  'good', '2014-05-20', 'Comfort cooling', 1, 'MECH'),
  ('BLR-PLT-01',  'BOILER',   'PLANT', '01', '100', 'FAC', 'MAINT', 'CB-7731',    'in',  'fair', '2005-10-01', 'Heating',         1, 'MECH'),
  ('BLR-PLT-02',  'BOILER',   'PLANT', '01', '100', 'FAC', 'MAINT', 'CB-7732',    'in',  'fair', '2005-10-01', 'Heating',         1, 'MECH'),
  ('P-PLT-CHW1',  'PUMP',     'PLANT', '01', '110', 'FAC', 'MAINT', 'BG-22190',   'in',  'good', '2014-05-20', 'Comfort cooling', 0, 'MECH'),
  ('CT-PLT-01',   'CTOWER',   'PLANT', 'MZ', 'M01', 'FAC', 'MAINT', 'BAC-3301',   'in',  'fair', '2014-05-20', 'Comfort cooling', 0, 'MECH'),
  ('FH-LAB-101A', 'FUMEHOOD', 'LAB',   '01', '101', 'RES', 'CHEM',  'LC-60-1187', 'in',  'good', '2016-03-11', 'Process',         1, 'MECH'),
  ('FH-LAB-115A', 'FUMEHOOD', 'LAB',   '01', '115', 'RES', 'BIO',   'LC-60-1190', 'in',  'good', '2016-03-11', 'Process',         1, 'MECH'),
  ('WH-ADM-01',   'WH',       'ADMIN', '01', '150', 'FAC', 'MAINT', 'AO-9902',    'in',  'fair', '2012-08-30', 'Domestic water',  0, 'MECH'),
  ('FP-PLT-01',   'FIREPUMP', 'PLANT', '01', '100', 'FAC', 'MAINT', 'PP-4410',    'in',  'good', '2005-10-01', 'Life safety',     0, 'MECH'),
  ('GEN-PLT-01',  'GEN',      'PLANT', '01', '120', 'FAC', 'MAINT', 'CAT-D150-2', 'in',  'good', '2009-02-14', 'Life safety',     1, 'ELEC'),
  ('SWGR-PLT-01', 'SWGR',     'PLANT', '01', '120', 'FAC', 'MAINT', 'SQD-55190',  'in',  'fair', '2005-10-01', 'Power',           0, 'ELEC'),
  ('ELEV-ADM-1',  'ELEV',     'ADMIN', '01', '101', 'FAC', 'MAINT', 'OT-2200-19', 'in',  'good', '2011-06-15', 'Vertical transport', 1, 'ELEC'),
  ('DOOR-WHSE-1', 'DOOR-OH',  'WHSE',  '01', '120', 'FAC', 'MAINT', 'OHD-4187',   'rep', 'poor', '2008-09-09', 'Loading',         0, 'BLDG');

-- Tools ----------------------------------------------------------------------

INSERT INTO tt (tool_type, description, rate_hourly, rate_over, total_quantity, reserved_qty, out_of_svc_qty, std_hours_avail) VALUES
  ('LIFT',      'Scissor lift, 26 ft',          35.00, 35.00, 2, 1, 0, 16),
  ('LADDER',    'Extension ladder, 28 ft',       0.00,  0.00, 3, 0, 0, 24),
  ('MEGGER',    'Insulation resistance tester', 15.00, 15.00, 1, 0, 0, 8),
  ('PRESSWASH', 'Pressure washer',              20.00, 20.00, 1, 0, 0, 8),
  ('RECOVERY',  'Refrigerant recovery unit',    25.00, 25.00, 1, 0, 0, 8),
  ('CAMERA',    'Drain inspection camera',      30.00, 30.00, 1, 0, 1, 8);

INSERT INTO tl (tool_id, tool_type) VALUES
  ('LIFT-01',   'LIFT'),
  ('LIFT-02',   'LIFT'),
  ('LADDER-01', 'LADDER'),
  ('LADDER-02', 'LADDER'),
  ('MEGGER-01', 'MEGGER'),
  ('PW-01',     'PRESSWASH'),
  ('RECOV-01',  'RECOVERY'),
  ('CAM-01',    'CAMERA');

-- Parts and stock ------------------------------------------------------------

INSERT INTO tvn_ptcom (com_id, description) VALUES
  ('FILTERS',  'Air filters'),
  ('BELTS',    'Belts, bearings and drives'),
  ('ELEC',     'Electrical supplies'),
  ('LAMPS',    'Lamps and ballasts'),
  ('PLUMB',    'Plumbing supplies'),
  ('HARDWARE', 'Door hardware'),
  ('PAINT',    'Paint and sundries'),
  ('REFRIG',   'Refrigerants');

INSERT INTO pt (part_id, description, cost_unit_std, cost_unit_avg, cost_unit_last, qty_min_hand, qty_physical_count, units_issue, units_order, units_ord_iss, bl_id, fl_id, rm_id, storage, stock_no, com_id, model_no, class, date_of_last_cnt) VALUES
  ('FLT-20202-MERV8',  'Pleated filter 20x20x2 MERV 8',    6.20,  6.05,  6.20, 24, 40, 'each', 'case', 12,  'WHSE', '01', '100', 'Rack A1', 'ST-1001', 'FILTERS',  'PF-20202-8',  'A', '{D-45}'),
  ('FLT-24242-MERV13', 'Pleated filter 24x24x2 MERV 13',  11.40, 11.10, 11.40, 12, 18, 'each', 'case', 12,  'WHSE', '01', '100', 'Rack A1', 'ST-1002', 'FILTERS',  'PF-24242-13', 'A', '{D-45}'),
  ('BELT-A42',         'V-belt A42',                       9.75,  9.60,  9.75,  4,  6, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack B2', 'ST-1101', 'BELTS',    'A42',         'B', '{D-45}'),
  ('BELT-B55',         'V-belt B55',                      14.20, 14.00, 14.20,  4,  8, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack B2', 'ST-1102', 'BELTS',    'B55',         'B', '{D-45}'),
  ('BRG-6205-2RS',     'Ball bearing 6205-2RS',            8.90,  8.90,  8.90,  4,  6, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack B3', 'ST-1110', 'BELTS',    '6205-2RS',    'B', '{D-45}'),
  ('LAMP-T8-32W',      'Fluorescent lamp T8 32 W',         2.35,  2.30,  2.35, 30, 36, 'each', 'case', 30,  'WHSE', '01', '100', 'Rack C1', 'ST-1201', 'LAMPS',    'F32T8/841',   'A', '{D-45}'),
  ('LED-T8-15W',       'LED tube T8 15 W, ballast bypass', 9.80,  9.80,  9.80, 24, 30, 'each', 'case', 25,  'WHSE', '01', '100', 'Rack C1', 'ST-1202', 'LAMPS',    'T8-15-840-BP','A', '{D-45}'),
  ('BALLAST-T8-2L',    'Electronic ballast, 2-lamp T8',   18.60, 18.60, 18.60,  6,  9, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack C2', 'ST-1210', 'LAMPS',    'EB-232-120',  'B', '{D-45}'),
  ('FUSE-FRN-30',      'Fuse, dual element, 30 A',         6.40,  6.40,  6.40, 10, 20, 'each', 'box',  10,  'PLANT', '01', '120', 'Cabinet 2', 'ST-1301', 'ELEC',   'FRN-R-30',    'B', '{D-45}'),
  ('BRKR-20A-1P',      'Circuit breaker, 20 A single pole', 11.25, 11.25, 11.25, 4,  7, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack D1', 'ST-1310', 'ELEC',     'QO120',       'B', '{D-45}'),
  ('VALVE-BALL-075',   'Ball valve 3/4 in, bronze',       16.80, 16.50, 16.80,  2,  5, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack E1', 'ST-1401', 'PLUMB',    'BV-075-BR',   'C', '{D-45}'),
  ('FLUSH-KIT',        'Flush valve repair kit',          24.50, 24.50, 24.50,  3,  6, 'each', 'each', 1,   'WHSE', '01', '100', 'Rack E2', 'ST-1410', 'PLUMB',    'R-1003-A',    'B', '{D-45}'),
  ('LOCK-CYL-SC1',     'Lock cylinder, SC1 keyway',       27.00, 27.00, 27.00,  2,  4, 'each', 'each', 1,   'WHSE', '01', '110', 'Key cabinet', 'ST-1501', 'HARDWARE', 'SC1-CYL',   'C', '{D-45}'),
  ('CLOSER-DOOR-4',    'Door closer, size 4',             96.00, 96.00, 96.00,  1,  2, 'each', 'each', 1,   'WHSE', '01', '110', 'Shelf H1', 'ST-1510', 'HARDWARE', 'DC-4000',     'C', '{D-45}'),
  ('CAULK-SIL-WHT',    'Silicone caulk, white',            7.15,  7.15,  7.15,  6, 12, 'each', 'case', 12,  'WHSE', '01', '110', 'Shelf P1', 'ST-1601', 'PAINT',    'SIL-100-W',   'C', '{D-45}'),
  ('PAINT-EGG-WHT',    'Eggshell paint, white',           32.00, 31.50, 32.00,  4,  6, 'gal',  'gal',  1,   'WHSE', '01', '110', 'Shelf P2', 'ST-1610', 'PAINT',    'EGG-W-1G',    'C', '{D-45}'),
  ('REFRIG-R410A',     'Refrigerant R-410A',              14.50, 14.20, 14.50, 20, 42, 'lb',   'cyl',  25,  'PLANT', '01', '110', 'Cylinder rack', 'ST-1701', 'REFRIG', 'R410A-25',  'A', '{D-45}');

INSERT INTO tvn_locations (loc_id, description, site_id, bl_id, fl_id, rm_id) VALUES
  ('LAB-CAGE',    'Laboratory stores cage',   'RIVER', 'LAB',   'B1', 'B01'),
  ('PLANT-CRIB',  'Utility plant parts crib', 'RIVER', 'PLANT', '01', '100'),
  ('VAN-01',      'Service van 1',            'RIVER', NULL,    NULL, NULL),
  ('WHSE-STORES', 'Central warehouse stores', 'RIVER', 'WHSE',  '01', '100');

INSERT INTO tvn_pt (part_id, loc_id, qty_on_hand, qty_min_hand, qty_physical_count, storage, stock_no, bin_no, com_id, date_of_last_cnt) VALUES
  ('FLT-20202-MERV8',  'WHSE-STORES', 36, 24, 36, 'Rack A1',    'ST-1001', 'A1-01', 'FILTERS',  '{D-45}'),
  ('FLT-20202-MERV8',  'PLANT-CRIB',   4,  0,  4, 'Shelf 3',    'ST-1001', 'P3-02', 'FILTERS',  '{D-45}'),
  ('FLT-24242-MERV13', 'WHSE-STORES', 14, 12, 14, 'Rack A1',    'ST-1002', 'A1-02', 'FILTERS',  '{D-45}'),
  ('FLT-24242-MERV13', 'LAB-CAGE',     4,  0,  4, 'Bin 4',      'ST-1002', 'L-04',  'FILTERS',  '{D-45}'),
  ('BELT-A42',         'WHSE-STORES',  5,  4,  5, 'Rack B2',    'ST-1101', 'B2-01', 'BELTS',    '{D-45}'),
  ('BELT-A42',         'VAN-01',       1,  0,  1, 'Bin 2',      'ST-1101', 'V-02',  'BELTS',    '{D-45}'),
  ('BELT-B55',         'WHSE-STORES',  8,  4,  8, 'Rack B2',    'ST-1102', 'B2-02', 'BELTS',    '{D-45}'),
  ('BRG-6205-2RS',     'WHSE-STORES',  6,  4,  6, 'Rack B3',    'ST-1110', 'B3-01', 'BELTS',    '{D-45}'),
  ('LAMP-T8-32W',      'WHSE-STORES', 30, 30, 30, 'Rack C1',    'ST-1201', 'C1-01', 'LAMPS',    '{D-45}'),
  ('LAMP-T8-32W',      'VAN-01',       6,  0,  6, 'Tube box',   'ST-1201', 'V-05',  'LAMPS',    '{D-45}'),
  ('LED-T8-15W',       'WHSE-STORES', 24, 24, 30, 'Rack C1',    'ST-1202', 'C1-02', 'LAMPS',    '{D-45}'),
  ('BALLAST-T8-2L',    'WHSE-STORES',  9,  6,  9, 'Rack C2',    'ST-1210', 'C2-01', 'LAMPS',    '{D-45}'),
  ('FUSE-FRN-30',      'PLANT-CRIB',  20, 10, 20, 'Cabinet 2',  'ST-1301', 'P2-01', 'ELEC',     '{D-45}'),
  ('BRKR-20A-1P',      'WHSE-STORES',  7,  4,  7, 'Rack D1',    'ST-1310', 'D1-01', 'ELEC',     '{D-45}'),
  ('VALVE-BALL-075',   'WHSE-STORES',  4,  2,  4, 'Rack E1',    'ST-1401', 'E1-01', 'PLUMB',    '{D-45}'),
  ('VALVE-BALL-075',   'VAN-01',       1,  0,  1, 'Bin 7',      'ST-1401', 'V-07',  'PLUMB',    '{D-45}'),
  ('FLUSH-KIT',        'WHSE-STORES',  6,  3,  6, 'Rack E2',    'ST-1410', 'E2-01', 'PLUMB',    '{D-45}'),
  ('LOCK-CYL-SC1',     'WHSE-STORES',  4,  2,  4, 'Key cabinet','ST-1501', 'K-01',  'HARDWARE', '{D-45}'),
  ('CLOSER-DOOR-4',    'WHSE-STORES',  1,  1,  2, 'Shelf H1',   'ST-1510', 'H1-01', 'HARDWARE', '{D-45}'),
  ('CAULK-SIL-WHT',    'WHSE-STORES', 10,  6, 12, 'Shelf P1',   'ST-1601', 'P1-01', 'PAINT',    '{D-45}'),
  ('PAINT-EGG-WHT',    'WHSE-STORES',  6,  4,  6, 'Shelf P2',   'ST-1610', 'P2-01', 'PAINT',    '{D-45}'),
  ('REFRIG-R410A',     'PLANT-CRIB',  37, 20, 42, 'Cylinder rack', 'ST-1701', 'P-CYL', 'REFRIG', '{D-45}');

INSERT INTO it (trans_id, ac_id, cost_total, cost_when_used, part_id, performed_by, trans_date, trans_time, trans_quantity, trans_type) VALUES
  (1, '',           744.00,  6.20, 'FLT-20202-MERV8', 'PMORGAN',   '{D-60}', '10:15:00',  120, 'Add_new'),
  (2, '',           725.00, 14.50, 'REFRIG-R410A',    'PMORGAN',   '{D-58}', '11:00:00',   50, 'Add_new'),
  (3, '6200-REPAIR', 96.00, 96.00, 'CLOSER-DOOR-4',   'SKOWALSKI', '{D-33}', '14:40:00',   -1, 'Disburse'),
  (4, '',           980.00,  9.80, 'LED-T8-15W',      'PMORGAN',   '{D-30}', '09:20:00',  100, 'Add_new'),
  (5, '6150-PM',     43.50, 14.50, 'REFRIG-R410A',    'JBAKER',    '{D-6}',  '15:30:00',   -3, 'Disburse'),
  (6, '6100-MAINT',  29.00, 14.50, 'REFRIG-R410A',    'JBAKER',    '{D-3}',  '10:30:00',   -2, 'Disburse'),
  (7, '',             0.00,  9.75, 'BELT-A42',        'TNGUYEN',   '{D-2}',  '16:05:00',    1, 'Transfer'),
  (8, '',             0.00,  9.75, 'BELT-A42',        'TNGUYEN',   '{D-2}',  '16:05:00',   -1, 'Transfer');

-- Preventive maintenance ------------------------------------------------------

INSERT INTO pmgp (pm_group, description) VALUES
  ('HVAC-QTR',    'HVAC quarterly route'),
  ('PLANT',       'Central plant'),
  ('LIFE-SAFETY', 'Life safety systems');

INSERT INTO pmp (pmp_id, description, pmp_type, tr_id, units, units_hour, ac_id) VALUES
  ('AHU-QTR',   'Air handling unit quarterly service', 'EQ', 'HVAC',  NULL,      0, '6150-PM'),
  ('BLR-ANN',   'Boiler annual inspection',            'EQ', 'HVAC',  NULL,      0, '6150-PM'),
  ('CH-SEMI',   'Chiller semi-annual service',         'EQ', 'HVAC',  NULL,      0, '6150-PM'),
  ('FH-ANN',    'Fume hood annual face velocity test', 'EQ', 'HVAC',  NULL,      0, '6300-LAB'),
  ('GEN-MON',   'Emergency generator monthly run',     'EQ', 'ELEC',  NULL,      0, '6150-PM'),
  ('ELEV-MON',  'Elevator monthly inspection',         'EQ', 'GEN',   NULL,      0, '6150-PM'),
  ('RR-WEEKLY', 'Restroom fixture check',              'HK', 'PLUMB', 'fixture', 12, '6100-MAINT');

INSERT INTO pmps (pmp_id, pmps_id, instructions) VALUES
  ('AHU-QTR',   1, 'Lock out the unit and hang the tag. Record the filter pressure drop before the change.'),
  ('AHU-QTR',   2, 'Replace all filters. Inspect the belts; adjust the tension or replace them.'),
  ('AHU-QTR',   3, 'Grease the fan and motor bearings. Check the damper linkages and the actuator stroke.'),
  ('AHU-QTR',   4, 'Restore power, check rotation and motor amps, record the readings.'),
  ('BLR-ANN',   1, 'Shut down and cool the boiler; open the fire side and the water side for the inspector.'),
  ('BLR-ANN',   2, 'Test the low-water cut-offs and the relief valve.'),
  ('BLR-ANN',   3, 'Close up, fill, fire and check the combustion.'),
  ('CH-SEMI',   1, 'Record the operating log: pressures, temperatures, amps.'),
  ('CH-SEMI',   2, 'Check the refrigerant charge and the oil level; leak test.'),
  ('CH-SEMI',   3, 'Brush the condenser tubes.'),
  ('FH-ANN',    1, 'Measure the face velocity at the working sash height on a 9-point grid.'),
  ('FH-ANN',    2, 'Test the low-flow alarm and label the hood with the result.'),
  ('GEN-MON',   1, 'Check oil, coolant and battery. Start and run 30 minutes on the load bank.'),
  ('GEN-MON',   2, 'Record the readings and reset the controller to automatic.'),
  ('ELEV-MON',  1, 'Ride the car, check levelling and the door reopening devices. Test the emergency phone.'),
  ('RR-WEEKLY', 1, 'Check every fixture for leaks and running water; check that the dispensers work.');

INSERT INTO pmpstr (pmp_id, pmps_id, tr_id, hours_req) VALUES
  ('AHU-QTR', 1, 'HVAC', 0.25), ('AHU-QTR', 2, 'HVAC', 1.5), ('AHU-QTR', 3, 'HVAC', 1), ('AHU-QTR', 4, 'HVAC', 0.25),
  ('BLR-ANN', 1, 'HVAC', 4), ('BLR-ANN', 2, 'HVAC', 2), ('BLR-ANN', 3, 'HVAC', 2),
  ('CH-SEMI', 1, 'HVAC', 0.5), ('CH-SEMI', 2, 'HVAC', 2), ('CH-SEMI', 3, 'HVAC', 6),
  ('FH-ANN', 1, 'HVAC', 1), ('FH-ANN', 2, 'HVAC', 0.5),
  ('GEN-MON', 1, 'ELEC', 0.75), ('GEN-MON', 2, 'ELEC', 0.25),
  ('ELEV-MON', 1, 'GEN', 1),
  ('RR-WEEKLY', 1, 'PLUMB', 0.5);

INSERT INTO pmpstt (pmp_id, pmps_id, tool_type, hours_req) VALUES
  ('AHU-QTR', 2, 'LADDER', 1.5),
  ('CH-SEMI', 2, 'RECOVERY', 2);

INSERT INTO pmpspt (pmp_id, pmps_id, part_id, qty_required) VALUES
  ('AHU-QTR', 2, 'FLT-20202-MERV8', 12),
  ('AHU-QTR', 2, 'BELT-B55', 2),
  ('CH-SEMI', 2, 'REFRIG-R410A', 5);

INSERT INTO pmpsum (pmp_id, tr_id, hours_req) VALUES
  ('AHU-QTR', 'HVAC', 3), ('BLR-ANN', 'HVAC', 8), ('CH-SEMI', 'HVAC', 8.5), ('FH-ANN', 'HVAC', 1.5),
  ('GEN-MON', 'ELEC', 1), ('ELEV-MON', 'GEN', 1), ('RR-WEEKLY', 'PLUMB', 0.5);

INSERT INTO pms (pms_id, eq_id, pmp_id, bl_id, fl_id, rm_id, dv_id, dp_id, comments, date_first_todo, date_last_completed, date_next_todo, fixed, hours_est, interval_1, interval_freq, interval_type, nactive, pm_group, priority) VALUES
  (1,  'AHU-ADM-01',  'AHU-QTR',   'ADMIN', '01', '150', 'FAC', 'MAINT', 'Filters and belts',             '2019-01-07', '{D-95}',  '{D+85}',  0, 3,   1, 1, 'q',    1, 'HVAC-QTR',    4),
  (2,  'AHU-ADM-02',  'AHU-QTR',   'ADMIN', '01', '150', 'FAC', 'MAINT', 'Filters and belts',             '2019-01-07', '{D-95}',  '{D+85}',  0, 3,   1, 1, 'q',    1, 'HVAC-QTR',    4),
  (3,  'RTU-LAB-01',  'AHU-QTR',   'LAB',   '02', '220', 'RES', 'CHEM',  'Roof access through the lab', '2019-01-07', '{D-95}',  '{D+85}',  0, 3,   1, 1, 'q',    1, 'HVAC-QTR',    4),
  (4,  'BLR-PLT-01',  'BLR-ANN',   'PLANT', '01', '100', 'FAC', 'MAINT', 'With the insurance inspector',  '2006-09-15', '{D-55}',  '{D+310}', 1, 8,   1, 1, 'yyyy', 1, 'PLANT',       3),
  (5,  'BLR-PLT-02',  'BLR-ANN',   'PLANT', '01', '100', 'FAC', 'MAINT', 'With the insurance inspector',  '2006-09-15', '{D-368}', '{D-3}',   1, 8,   1, 1, 'yyyy', 1, 'PLANT',       3),
  (6,  'CH-PLT-01',   'CH-SEMI',   'PLANT', '01', '110', 'FAC', 'MAINT', 'Spring and autumn changeover',  '2015-04-01', '{D-6}',   '{D+176}', 0, 8.5, 6, 1, 'm',    1, 'PLANT',       4),
  (7,  'FH-LAB-101A', 'FH-ANN',    'LAB',   '01', '101', 'RES', 'CHEM',  'Certification label on sash',   '2017-03-01', '{D-200}', '{D+165}', 1, 1.5, 1, 1, 'yyyy', 1, 'LIFE-SAFETY', 3),
  (8,  'FH-LAB-115A', 'FH-ANN',    'LAB',   '01', '115', 'RES', 'BIO',   'Certification label on sash',   '2017-03-01', '{D-200}', '{D+165}', 1, 1.5, 1, 1, 'yyyy', 1, 'LIFE-SAFETY', 3),
  (9,  'GEN-PLT-01',  'GEN-MON',   'PLANT', '01', '120', 'FAC', 'MAINT', 'Load bank test',                '2009-03-01', '{D-10}',  '{D+20}',  1, 1,   1, 1, 'm',    1, 'LIFE-SAFETY', 4),
  (10, 'ELEV-ADM-1',  'ELEV-MON',  'ADMIN', '01', '101', 'FAC', 'MAINT', 'Ascent contract visit',         '2011-07-01', '{D-25}',  '{D+5}',   1, 1,   1, 1, 'm',    1, 'LIFE-SAFETY', 4),
  (11, NULL,          'RR-WEEKLY', 'ADMIN', '01', '120', 'FAC', 'MAINT', 'First floor restrooms',         '2020-01-06', '{D-4}',   '{D+3}',   0, 0.5, 1, 1, 'ww',   1, NULL,          5);

INSERT INTO pmsd (pms_id, date_todo, hours_est) VALUES
  (1, '{D+85}', 3), (2, '{D+85}', 3), (3, '{D+85}', 3),
  (9, '{D+20}', 1), (9, '{D+50}', 1), (10, '{D+5}', 1), (11, '{D+3}', 0.5);

-- Options ---------------------------------------------------------------------
-- No SMTP server: the demo's mail lands as .eml files in the mail spool folder.

INSERT INTO tvn_options (option_id, option_value) VALUES
  ('PARTS_MODE',      'S'),
  ('PARTS_RES',       'A'),
  ('FORCE_LOGN',      '1'),
  ('STELMAR_WR',      '1'),
  ('EMAIL_MAN',       '0'),
  ('EMAIL_FNR',       '0'),
  ('EMAIL_WFNRW',     '0'),
  ('EMAIL_EDIT',      '1'),
  ('EMAIL_TYPE',      'S'),
  ('EMAIL_CC',        'Disabled'),
  ('EMAIL_BCC',       'Disabled'),
  ('EMAIL_SMTP_SRV',  ''),
  ('EMAIL_SMTP_PORT', '25'),
  ('WFNRW_Dec',       'U'),
  ('THRESH_min',      '200'),
  ('PWO_Notes',       '1'),
  ('PWO_cfNotes',     '1'),
  ('PWO_SIG1',        'Work performed by: ______________________   Date: __________'),
  ('PWO_SIG2',        'Approved by: ______________________   Date: __________'),
  ('PWO_SIG3',        '0'),
  ('LDRN_bpnd',       '0'),
  ('LDRN_bpnd_i',     '0'),
  ('DEF_WOTYPE',      'OD'),
  ('DFO_1',           'option1'),
  ('DFO_2',           'option2'),
  ('FNRW_COM',        '14'),
  ('FNRW_CF',         'A'),
  ('ROUTER_ONCALLCF', 'TNGUYEN');

-- Work orders -----------------------------------------------------------------
-- Closed work orders and their requests live in the history tables only.

INSERT INTO hwo (wo_id, wo_type, description, name_of_contact, name_authorized, name_of_planner, ac_id, tr_id, bl_id, dv_id, dp_id, priority, date_created, time_created, date_assigned, time_assigned, date_issued, time_issued, date_completed, time_completed, completed_by, date_closed, time_closed) VALUES
  (1, 'OD',   'Replace lobby entrance door closer', 'GFOSTER', 'KABBOTT', 'PMORGAN', '6200-REPAIR', 'CARP', 'ADMIN', 'FAC', 'MAINT', 3, '{D-40}', '10:00:00', '{D-39}', '08:00:00', '{D-39}', '08:05:00', '{D-31}', '15:00:00', 'SKOWALSKI', '{D-25}', '16:00:00'),
  (2, 'EQPM', 'Boiler 1 annual inspection',         'PMORGAN', 'KABBOTT', 'PMORGAN', '6150-PM',     'HVAC', 'PLANT', 'FAC', 'MAINT', 3, '{D-70}', '06:00:00', '{D-69}', '07:00:00', '{D-69}', '07:05:00', '{D-55}', '14:00:00', 'JBAKER',    '{D-50}', '09:00:00');

INSERT INTO wo (wo_id, wo_type, description, name_of_contact, name_authorized, name_of_planner, ac_id, tr_id, bl_id, dv_id, dp_id, project_id, priority, date_created, time_created, date_assigned, time_assigned, date_issued, time_issued, date_completed, time_completed, completed_by) VALUES
  (3,  'EQPM', 'Chiller semi-annual service',                   'PMORGAN', 'KABBOTT', 'PMORGAN', '6150-PM',      'HVAC',  'PLANT', 'FAC', 'MAINT', NULL,        4, '{D-12}', '07:00:00', '{D-11}', '07:30:00', '{D-11}', '07:45:00', '{D-6}',  '15:30:00', 'JBAKER'),
  (4,  'OD',   'Restore cooling, server room 250',              'CMARTIN', 'KABBOTT', 'PMORGAN', '6100-MAINT',   'HVAC',  'ADMIN', 'OPS', 'IT',    NULL,        1, '{D-4}',  '08:20:00', '{D-4}',  '08:30:00', '{D-4}',  '08:35:00', '{D-3}',  '10:30:00', 'JBAKER'),
  (5,  'OD',   'Fume hood A low-flow alarm, biology lab',       'RSINGH',  'KABBOTT', 'PMORGAN', '6300-LAB',     'HVAC',  'LAB',   'RES', 'BIO',   NULL,        2, '{D-2}',  '09:45:00', '{D-1}',  '08:00:00', '{D-1}',  '08:10:00', NULL,     NULL,       NULL),
  (6,  'OD',   'Open office lighting repairs and LED conversion', 'DWRIGHT', 'KABBOTT', 'PMORGAN', '6100-MAINT', 'ELEC',  'ADMIN', 'OPS', 'FIN',   'LED-RETRO', 3, '{D-9}',  '11:30:00', '{D-8}',  '07:30:00', '{D-8}',  '07:40:00', NULL,     NULL,       NULL),
  (7,  'OD',   'First floor restroom flush valves',             'GFOSTER', 'KABBOTT', 'PMORGAN', '6200-REPAIR',  'PLUMB', 'ADMIN', 'FAC', 'MAINT', NULL,        2, '{D-3}',  '08:50:00', '{D-2}',  '09:00:00', '{D-2}',  '09:05:00', NULL,     NULL,       NULL),
  (8,  'EQPM', 'AHU quarterly PM, route HVAC-QTR',              'PMORGAN', 'KABBOTT', 'PMORGAN', '6150-PM',      'HVAC',  'ADMIN', 'FAC', 'MAINT', NULL,        4, '{D-5}',  '06:30:00', '{D-4}',  '07:00:00', '{D-4}',  '07:10:00', NULL,     NULL,       NULL),
  (9,  'OD',   'Loading dock overhead door 1 off its track',    'KABBOTT', 'KABBOTT', 'PMORGAN', '6200-REPAIR',  'CARP',  'WHSE',  'FAC', 'MAINT', NULL,        2, '{D-7}',  '14:30:00', '{D-6}',  '08:00:00', '{D-6}',  '08:05:00', NULL,     NULL,       NULL),
  (10, 'EQPM', 'Emergency generator monthly run',               'PMORGAN', 'KABBOTT', 'PMORGAN', '6150-PM',      'ELEC',  'PLANT', 'FAC', 'MAINT', NULL,        4, '{D-10}', '06:00:00', '{D-10}', '06:00:00', '{D-10}', '06:05:00', '{D-10}', '07:15:00', 'MCHEN'),
  (11, 'OD',   'Rooftop unit 2 belt noise',                     'EHOLT',   'KABBOTT', 'PMORGAN', '6300-LAB',     'HVAC',  'LAB',   'RES', 'BIO',   NULL,        3, '{D-6}',  '08:00:00', '{D-5}',  '07:00:00', '{D-5}',  '07:05:00', NULL,     NULL,       NULL),
  (12, 'OD',   'Repaint board room 225',                        'NHUGHES', 'KABBOTT', 'PMORGAN', '6200-REPAIR',  'PAINT', 'ADMIN', 'OPS', 'FIN',   NULL,        5, '{D-15}', '13:10:00', '{D-15}', '13:30:00', NULL,     NULL,       NULL,     NULL,       NULL),
  (13, 'OD',   'Switchgear thermal scan findings',              'KABBOTT', 'KABBOTT', 'PMORGAN', '6200-REPAIR',  'ELEC',  'PLANT', 'FAC', 'MAINT', NULL,        2, '{D-8}',  '09:20:00', '{D-7}',  '07:00:00', '{D-7}',  '07:10:00', NULL,     NULL,       NULL),
  (14, 'OD',   'Lobby elevator entrapment',                     'GFOSTER', 'KABBOTT', 'PMORGAN', '6200-REPAIR',  'GEN',   'ADMIN', 'FAC', 'MAINT', NULL,        1, '{D-13}', '16:25:00', '{D-13}', '16:45:00', '{D-13}', '16:50:00', '{D-13}', '19:10:00', 'TNGUYEN'),
  (15, 'OD',   'Break room sink drain',                         'BLEE',    'KABBOTT', 'PMORGAN', '6100-MAINT',   'PLUMB', 'ADMIN', 'OPS', 'HR',    NULL,        4, '{D-11}', '12:40:00', '{D-10}', '08:00:00', NULL,     NULL,       NULL,     NULL,       NULL),
  (16, 'OD',   'Roof leak over the loading dock',               'KABBOTT', 'KABBOTT', 'PMORGAN', '7100-CAPITAL', 'GEN',   'WHSE',  'FAC', 'MAINT', 'WHSE-ROOF', 2, '{D-20}', '10:15:00', '{D-19}', '09:00:00', '{D-19}', '09:05:00', NULL,     NULL,       NULL);

-- Work requests -----------------------------------------------------------

INSERT INTO hwr (wr_id, wo_id, pms_id, pmp_id, status, requestor, prob_type, eq_id, site_id, bl_id, fl_id, rm_id, dv_id, dp_id, ac_id, tr_id, priority, location, description, date_requested, time_requested, date_assigned, time_assigned, date_completed, time_completed, completed_by, date_stat_chg, time_stat_chg, cause_type, repair_type, cf_notes, tvn_syncflag, tvn_eq_maintdept, tvn_assigned_cf) VALUES
  (1, 1, NULL, NULL,      'Clo', 'GFOSTER', 'CARPENTRY',  NULL,         'RIVER', 'ADMIN', '01', '101', 'FAC', 'MAINT', '6200-REPAIR', 'CARP', 3, 'Main entrance', 'Front entrance door slams shut; the closer is leaking oil.', '{D-40}', '09:40:00', '{D-39}', '08:00:00', '{D-33}', '14:40:00', 'SKOWALSKI', '{D-25}', '16:00:00', 'WEAR', 'REPLACE', 'Replaced the closer and adjusted the sweep and latch speed.', 'I', 'BLDG', 'SKOWALSKI'),
  (2, 1, NULL, NULL,      'Clo', 'GFOSTER', 'LOCKS',      NULL,         'RIVER', 'ADMIN', '01', '101', 'FAC', 'MAINT', '6200-REPAIR', 'CARP', 3, 'Main entrance', 'Front entrance door does not latch since the closer was replaced.', '{D-32}', '08:15:00', '{D-32}', '09:00:00', '{D-31}', '15:00:00', 'SKOWALSKI', '{D-25}', '16:00:00', 'WEAR', 'ADJUST', 'Adjusted the strike plate.', 'I', 'BLDG', 'SKOWALSKI'),
  (3, 2, 4,    'BLR-ANN', 'Clo', 'PMORGAN', 'PREVENTIVE', 'BLR-PLT-01', 'RIVER', 'PLANT', '01', '100', 'FAC', 'MAINT', '6150-PM',     'HVAC', 3, 'Boiler room',   'Annual inspection of boiler 1 with the insurance inspector.', '{D-70}', '06:00:00', '{D-69}', '07:00:00', '{D-60}', '15:30:00', 'JBAKER', '{D-50}', '09:00:00', NULL, NULL, 'Passed. Low-water cut-off 2 was sluggish; see the follow-up request.', 'I', 'MECH', 'JBAKER'),
  (4, 2, NULL, NULL,      'Clo', 'PMORGAN', 'HVAC',       'BLR-PLT-01', 'RIVER', 'PLANT', '01', '100', 'FAC', 'MAINT', '6200-REPAIR', 'HVAC', 2, 'Boiler room',   'Replace the boiler 1 low-water cut-off found sluggish at the inspection.', '{D-60}', '16:00:00', '{D-59}', '07:00:00', '{D-55}', '14:00:00', 'JBAKER', '{D-50}', '09:00:00', 'AGE', 'REPLACE', 'New cut-off installed and tested three times.', 'I', 'MECH', 'JBAKER');

INSERT INTO wr (wr_id, wo_id, pms_id, pmp_id, status, requestor, prob_type, eq_id, bl_id, fl_id, rm_id, dv_id, dp_id, ac_id, tr_id, priority, location, description, date_requested, time_requested, tvn_eq_maintdept) VALUES
  (5,  3,    6,    'CH-SEMI', 'Com', 'PMORGAN', 'PREVENTIVE', 'CH-PLT-01',   'PLANT', '01', '110', 'FAC', 'MAINT', '6150-PM',      'HVAC',  4, 'Chiller room',              'Chiller semi-annual service: check the refrigerant charge, the oil level and the condenser tubes. Log the operating pressures.', '{D-12}', '07:00:00', 'MECH'),
  (6,  4,    NULL, NULL,      'Com', 'CMARTIN', 'HVAC',       'AHU-ADM-02',  'ADMIN', '02', '250', 'OPS', 'IT',    '6100-MAINT',   'HVAC',  1, 'Server room',               'Server room is at 29 C and climbing. The supply air is warm and the racks are alarming.', '{D-4}', '08:12:00', 'MECH'),
  (7,  4,    NULL, NULL,      'Com', 'CMARTIN', 'HVAC',       'AHU-ADM-02',  'ADMIN', '02', '250', 'OPS', 'IT',    '6100-MAINT',   'HVAC',  2, 'Server room',               'Follow-up: the condensate tray under the server room unit overflows onto the raised floor.', '{D-4}', '10:45:00', 'MECH'),
  (8,  5,    NULL, NULL,      'I',   'RSINGH',  'HVAC',       'FH-LAB-115A', 'LAB',   '01', '115', 'RES', 'BIO',   '6300-LAB',     'HVAC',  2, 'Biology lab, hood A',       'Fume hood A low-flow alarm sounds every few minutes. The sash is at the normal height. Please check the exhaust fan.', '{D-2}', '09:30:00', 'MECH'),
  (9,  6,    NULL, NULL,      'I',   'DWRIGHT', 'LIGHTING',   NULL,          'ADMIN', '03', '330', 'OPS', 'FIN',   '6100-MAINT',   'ELEC',  3, 'Open office, east side',    'Six fixtures are out along the east windows of the open office and two more flicker.', '{D-9}', '11:05:00', 'ELEC'),
  (10, 6,    NULL, NULL,      'HP',  'DWRIGHT', 'LIGHTING',   NULL,          'ADMIN', '03', '330', 'OPS', 'FIN',   '6100-MAINT',   'ELEC',  3, 'Open office, west side',    'Convert the remaining fluorescent fixtures on the west side to LED tubes to match the east side.', '{D-9}', '11:20:00', 'ELEC'),
  (11, 7,    NULL, NULL,      'I',   'GFOSTER', 'PLUMBING',   NULL,          'ADMIN', '01', '120', 'FAC', 'MAINT', '6200-REPAIR',  'PLUMB', 2, 'Restrooms, first floor',    'Two toilets in the men''s room run constantly and one flush valve leaks at the handle.', '{D-3}', '08:40:00', 'MECH'),
  (12, 8,    1,    'AHU-QTR', 'I',   'PMORGAN', 'PREVENTIVE', 'AHU-ADM-01',  'ADMIN', '01', '150', 'FAC', 'MAINT', '6150-PM',      'HVAC',  4, 'Mechanical room',           'Quarterly PM: change the filters, check the belts and bearings, grease the fan bearings, check the dampers.', '{D-5}', '06:30:00', 'MECH'),
  (13, 8,    2,    'AHU-QTR', 'AA',  'PMORGAN', 'PREVENTIVE', 'AHU-ADM-02',  'ADMIN', '01', '150', 'FAC', 'MAINT', '6150-PM',      'HVAC',  4, 'Mechanical room',           'Quarterly PM: change the filters, check the belts and bearings, grease the fan bearings, check the dampers.', '{D-5}', '06:30:00', 'MECH'),
  (14, 8,    3,    'AHU-QTR', 'AA',  'PMORGAN', 'PREVENTIVE', 'RTU-LAB-01',  'LAB',   '02', '220', 'RES', 'CHEM',  '6150-PM',      'HVAC',  4, 'Roof above the lab offices', 'Quarterly PM on rooftop unit 1: filters, belts, bearings, dampers. Roof access through the lab offices.', '{D-5}', '06:30:00', 'MECH'),
  (15, 9,    NULL, NULL,      'HA',  'KABBOTT', 'CARPENTRY',  'DOOR-WHSE-1', 'WHSE',  '01', '120', 'FAC', 'MAINT', '6200-REPAIR',  'CARP',  2, 'Loading dock, door 1',      'Overhead door 1 came off its track after a truck clipped it. The door is stuck half open.', '{D-7}', '14:15:00', 'BLDG'),
  (16, 10,   9,    'GEN-MON', 'Com', 'PMORGAN', 'PREVENTIVE', 'GEN-PLT-01',  'PLANT', '01', '120', 'FAC', 'MAINT', '6150-PM',      'ELEC',  4, 'Main switchgear room',      'Monthly generator run under load, 30 minutes. Record the oil pressure, the temperature and the voltage.', '{D-10}', '06:00:00', 'ELEC'),
  (17, 11,   NULL, NULL,      'HL',  'EHOLT',   'HVAC',       'RTU-LAB-02',  'LAB',   '02', '220', 'RES', 'BIO',   '6300-LAB',     'HVAC',  3, 'Lab offices',               'Loud squeal from the rooftop unit above the clean room when it starts in the morning.', '{D-6}', '07:50:00', 'MECH'),
  (18, 12,   NULL, NULL,      'AA',  'NHUGHES', 'PAINTING',   NULL,          'ADMIN', '02', '225', 'OPS', 'FIN',   '6200-REPAIR',  'PAINT', 5, 'Board room',                'Repaint the board room walls before the annual meeting. Colour to match the existing eggshell white.', '{D-15}', '13:00:00', 'BLDG'),
  (19, 13,   NULL, NULL,      'I',   'KABBOTT', 'ELECTRICAL', 'SWGR-PLT-01', 'PLANT', '01', '120', 'FAC', 'MAINT', '6200-REPAIR',  'ELEC',  2, 'Main switchgear',           'Thermal scan found a hot lug (+35 C) on feeder breaker F-3. Retorque and scan again.', '{D-8}', '09:00:00', 'ELEC'),
  (20, 13,   NULL, NULL,      'S',   'KABBOTT', 'ELECTRICAL', 'SWGR-PLT-01', 'PLANT', '01', '120', 'FAC', 'MAINT', '6200-REPAIR',  'ELEC',  3, 'Main switchgear',           'Thermal scan: replace breaker F-7, its housing is discoloured.', '{D-8}', '09:10:00', 'ELEC'),
  (21, 14,   NULL, NULL,      'Com', 'GFOSTER', 'ELEVATOR',   'ELEV-ADM-1',  'ADMIN', '01', '101', 'FAC', 'MAINT', '6200-REPAIR',  'GEN',   1, 'Main lobby elevator',       'Elevator stopped between floors 1 and 2 with a passenger inside. The fire department released the passenger.', '{D-13}', '16:20:00', 'ELEC'),
  (22, 15,   NULL, NULL,      'Can', 'BLEE',    'PLUMBING',   NULL,          'ADMIN', '03', '310', 'OPS', 'HR',    '6100-MAINT',   'PLUMB', 4, 'Break room',                'Break room sink drains slowly.', '{D-11}', '12:30:00', 'MECH'),
  (23, 16,   NULL, NULL,      'HP',  'KABBOTT', 'ROOF',       NULL,          'WHSE',  '01', '120', 'FAC', 'MAINT', '7100-CAPITAL', 'GEN',   2, 'Loading dock canopy',       'Water drips from the roof deck over the loading dock when it rains. Buckets are in place.', '{D-20}', '10:00:00', 'BLDG'),
  (24, NULL, NULL, NULL,      'R',   'TOKAFOR', 'HVAC',       'FH-LAB-101A', 'LAB',   '01', '101', 'RES', 'CHEM',  '6300-LAB',     'HVAC',  2, 'Chemistry lab, hood A',     'The sash of fume hood A will not stay up; it slides down on its own.', '{D0}', '08:05:00', 'MECH'),
  (25, NULL, NULL, NULL,      'R',   'GFOSTER', 'LOCKS',      NULL,          'ADMIN', '01', '110', 'FAC', 'MAINT', '6100-MAINT',   'CARP',  3, 'Reception desk',            'A key broke off in the reception desk drawer lock. Please replace the cylinder.', '{D0}', '09:12:00', 'BLDG'),
  (26, NULL, NULL, NULL,      'R',   'DWRIGHT', 'HVAC',       NULL,          'ADMIN', '02', '201', 'OPS', 'FIN',   '6100-MAINT',   'HVAC',  4, 'Finance office',            'The finance office is too cold in the mornings, 18 C at 8 am.', '{D-1}', '08:30:00', 'MECH'),
  (27, NULL, NULL, NULL,      'R',   'CMARTIN', 'ELECTRICAL', NULL,          'ADMIN', '02', '250', 'OPS', 'IT',    '6100-MAINT',   'ELEC',  3, 'Server room, rack 4',       'We need two new 20 A receptacles behind rack 4 for the new storage array.', '{D-1}', '15:45:00', 'ELEC'),
  (28, NULL, NULL, NULL,      'R',   'BLEE',    'CLEANING',   NULL,          'ADMIN', '03', '310', 'OPS', 'HR',    '6100-MAINT',   'GEN',   4, 'Break room',                'A coffee spill has stained the carpet by the break room door.', '{D-1}', '16:10:00', 'BLDG'),
  (29, NULL, NULL, NULL,      'R',   'EHOLT',   'PLUMBING',   NULL,          'LAB',   '01', '115', 'RES', 'BIO',   '6300-LAB',     'PLUMB', 2, 'Biology lab, north bench',  'The eyewash station at the north bench has low pressure.', '{D-2}', '10:20:00', 'MECH'),
  (30, NULL, NULL, NULL,      'R',   'NHUGHES', 'CARPENTRY',  NULL,          'ADMIN', '03', '301', 'OPS', 'FIN',   '6100-MAINT',   'CARP',  4, 'Executive suite',           'The door to the executive suite sticks and scrapes the floor.', '{D-2}', '11:00:00', 'BLDG'),
  (31, NULL, NULL, NULL,      'Rev', 'KABBOTT', 'SAFETY',     'FP-PLT-01',   'PLANT', '01', '100', 'FAC', 'MAINT', '6200-REPAIR',  'PLUMB', 3, 'Boiler room',               'The fire pump jockey pump cycles every few minutes. On hold for the sprinkler contractor''s report.', '{D-16}', '09:40:00', 'MECH'),
  (32, NULL, NULL, NULL,      'Rev', 'RSINGH',  'HVAC',       NULL,          'LAB',   '01', '140', 'RES', 'CHEM',  '6300-LAB',     'HVAC',  4, 'Chemical storage',          'The chemical storage room exhaust seems weak. On hold for the air balance survey of the lab HVAC upgrade.', '{D-18}', '14:00:00', 'MECH'),
  (33, NULL, NULL, NULL,      'A',   'KABBOTT', 'LIGHTING',   NULL,          'WHSE',  '01', '100', 'FAC', 'MAINT', '7100-CAPITAL', 'ELEC',  4, 'Main stores',               'Retrofit the high-bay lights in main stores to LED.', '{D-14}', '10:30:00', 'ELEC'),
  (34, NULL, NULL, NULL,      'A',   'GFOSTER', 'CARPENTRY',  NULL,          'ADMIN', '01', '105', 'FAC', 'MAINT', '6100-MAINT',   'CARP',  4, 'Conference room A',         'The folding partition in conference room A is hard to close; two rollers are broken.', '{D-6}', '13:20:00', 'BLDG'),
  (35, NULL, NULL, NULL,      'A',   'TOKAFOR', 'PLUMBING',   'WH-ADM-01',   'ADMIN', '01', '150', 'FAC', 'MAINT', '6200-REPAIR',  'PLUMB', 3, 'Mechanical room',           'The water heater relief valve is dripping.', '{D-5}', '07:45:00', 'MECH'),
  (36, NULL, 5,    'BLR-ANN', 'A',   'PMORGAN', 'PREVENTIVE', 'BLR-PLT-02',  'PLANT', '01', '100', 'FAC', 'MAINT', '6150-PM',      'HVAC',  3, 'Boiler room',               'Annual inspection of boiler 2 with the insurance inspector.', '{D-3}', '06:00:00', 'MECH'),
  (37, NULL, NULL, NULL,      'Rej', 'DWRIGHT', 'CLEANING',   NULL,          'ADMIN', '02', '201', 'OPS', 'FIN',   '6100-MAINT',   'GEN',   5, 'Finance office',            'Please move six filing cabinets to the archive.', '{D-10}', '09:55:00', 'BLDG'),
  (38, NULL, NULL, NULL,      'R',   'EHOLT',   'HVAC',       NULL,          'LAB',   '02', '201', 'RES', 'BIO',   '6300-LAB',     'HVAC',  2, 'Clean room',                'The clean room pressure alarm came on twice overnight.', '{D0}', '06:48:00', 'MECH'),
  (39, NULL, NULL, NULL,      'A',   'CMARTIN', 'SAFETY',     NULL,          'ADMIN', '02', NULL,  'OPS', 'IT',    '6100-MAINT',   'ELEC',  2, 'Second floor, east stair',  'The exit sign at the east stair on the second floor is dark.', '{D-1}', '12:15:00', 'ELEC'),
  (40, NULL, NULL, NULL,      'R',   'RSINGH',  'PLUMBING',   NULL,          'LAB',   'B1', 'B01', 'RES', 'CHEM',  '6300-LAB',     'PLUMB', 3, 'Lab mechanical room',       'The floor drain in the lab mechanical room backs up when the RO system flushes.', '{D0}', '10:02:00', 'MECH');

UPDATE wr SET site_id = (SELECT site_id FROM bl WHERE bl.bl_id = wr.bl_id);
UPDATE wr SET phone = (SELECT phone FROM em WHERE em.em_id = wr.requestor);
UPDATE hwr SET phone = (SELECT phone FROM em WHERE em.em_id = hwr.requestor);
UPDATE wr SET tvn_syncflag = 'I';
UPDATE wr SET date_assigned = (SELECT date_assigned FROM wo WHERE wo.wo_id = wr.wo_id),
              time_assigned = (SELECT time_assigned FROM wo WHERE wo.wo_id = wr.wo_id)
  WHERE wo_id IS NOT NULL;
UPDATE wr SET date_est_completion = '{D+2}' WHERE wr_id IN (8, 9, 11, 12, 19);
UPDATE wr SET date_est_completion = '{D+9}' WHERE wr_id IN (10, 13, 14, 15, 17, 18, 23);

-- The request that arrived from the web and is waiting to be taken in.
UPDATE wr SET tvn_instance = 'WR', tvn_requestor_alt = 'EHOLT' WHERE wr_id = 38;

UPDATE wr SET vn_id = 'ASCENT' WHERE wr_id = 21;
UPDATE wr SET vn_id = 'NORTHROOF', project_id = 'WHSE-ROOF', option2 = 'HW-2291' WHERE wr_id = 23;
UPDATE wr SET project_id = 'LED-RETRO' WHERE wr_id IN (10, 33);
UPDATE wr SET project_id = 'LAB-HVAC' WHERE wr_id = 32;
UPDATE wr SET option1 = 'IT-4471' WHERE wr_id IN (6, 7);
UPDATE wr SET option1 = 'IT-4502' WHERE wr_id = 27;
UPDATE wr SET option2 = 'LOTO-118' WHERE wr_id IN (19, 20);
UPDATE wr SET po_number = 'PO-20417' WHERE wr_id = 21;

-- Completed requests.
UPDATE wr SET date_completed = '{D-6}', time_completed = '15:30:00', completed_by = 'JBAKER', repair_type = 'CLEAN',
  cf_notes = 'Condenser tubes brushed. Charge and oil level correct; 3 lb added after the leak test found a weeping flare nut, retightened.' WHERE wr_id = 5;
UPDATE wr SET date_completed = '{D-3}', time_completed = '10:30:00', completed_by = 'JBAKER', cause_type = 'WEAR', repair_type = 'REPLACE',
  cf_notes = 'Compressor contactor burnt; replaced it and topped up the charge. The unit is cooling, the room is at 21 C.' WHERE wr_id = 6;
UPDATE wr SET date_completed = '{D-3}', time_completed = '09:15:00', completed_by = 'APATEL', cause_type = 'UNKNOWN', repair_type = 'CLEAN',
  cf_notes = 'Cleared the condensate line, cleaned the tray, tested the float switch.' WHERE wr_id = 7;
UPDATE wr SET date_completed = '{D-10}', time_completed = '07:15:00', completed_by = 'MCHEN',
  cf_notes = 'Ran 30 minutes at 75 % load. All readings normal.' WHERE wr_id = 16;
UPDATE wr SET date_completed = '{D-13}', time_completed = '19:10:00', completed_by = 'TNGUYEN', cause_type = 'AGE', repair_type = 'REPLACE',
  cf_notes = 'Escorted the Ascent technician; door operator relay replaced, car returned to service at 19:05.' WHERE wr_id = 21;

UPDATE wr SET tvn_notes = 'Requester asked to be called before anyone enters the lab: ext. 0178.' WHERE wr_id IN (8, 17);
UPDATE wr SET tvn_notes = 'Cancelled by the requester: the drain cleared after the weekend.' WHERE wr_id = 22;
UPDATE wr SET tvn_notes = 'Rejected: moves go through the move coordinator (M. Ellis).' WHERE wr_id = 37;
UPDATE wr SET tvn_notes = 'Stopped: needs a planned shutdown of the plant bus. To be scheduled with the next outage.' WHERE wr_id = 20;
UPDATE wr SET tvn_notes = 'Dock blocked by a trailer until the carrier collects it.' WHERE wr_id = 15;

-- Labour, trades, tools and parts ----------------------------------------------

INSERT INTO hwrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over, work_type, date_start, time_start, date_end, time_end, comments, tvn_syncflag) VALUES
  (1, 'SKOWALSKI', '{D-39}', '08:00:00', 2,   2.5, 0, 'W',  '{D-33}', '12:00:00', '{D-33}', '14:40:00', 'Closer replaced.', 'I'),
  (2, 'SKOWALSKI', '{D-32}', '09:00:00', 1,   0.5, 0, 'W',  '{D-31}', '14:30:00', '{D-31}', '15:00:00', NULL, 'I'),
  (3, 'JBAKER',    '{D-69}', '07:00:00', 8,   8,   1, 'W',  '{D-60}', '06:30:00', '{D-60}', '15:30:00', 'Opened and closed up for the inspector.', 'I'),
  (4, 'JBAKER',    '{D-59}', '07:00:00', 3,   3.5, 0, 'W',  '{D-55}', '10:00:00', '{D-55}', '14:00:00', NULL, 'I');

INSERT INTO hwrtr (wr_id, tr_id, hours_est) VALUES
  (1, 'CARP', 2), (2, 'CARP', 1), (3, 'HVAC', 8), (4, 'HVAC', 3);

INSERT INTO hwrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_picked, qty_actual, status, debited) VALUES
  (1, 'CLOSER-DOOR-4', '{D-39}', '08:00:00', 1, 1, 1, 'C', 1);

INSERT INTO wrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over, work_type, date_start, time_start, date_end, time_end, comments, tvn_syncflag) VALUES
  (5,  'JBAKER',    '{D-11}', '07:30:00', 6, 6.5, 0,   'W',    '{D-7}',  '07:30:00', '{D-6}',  '15:30:00', 'Condenser tubes brushed, leak test, log taken.', 'I'),
  (5,  'APATEL',    '{D-11}', '07:31:00', 4, 4,   0,   'W',    '{D-7}',  '07:30:00', '{D-7}',  '11:30:00', 'Helped with the tube brushing.', 'I'),
  (6,  'JBAKER',    '{D-4}',  '08:30:00', 3, 3.5, 1.5, 'W',    '{D-4}',  '08:45:00', '{D-3}',  '10:30:00', 'Contactor replaced, charge topped up.', 'I'),
  (7,  'APATEL',    '{D-4}',  '11:00:00', 2, 1.5, 0,   'W',    '{D-3}',  '07:45:00', '{D-3}',  '09:15:00', NULL, 'I'),
  (8,  'JBAKER',    '{D-1}',  '08:00:00', 3, 1,   0,   'W',    '{D-1}',  '09:00:00', NULL,     NULL,       'Exhaust fan belt loose and glazed; new belt reserved.', 'I'),
  (9,  'MCHEN',     '{D-8}',  '07:30:00', 4, 3,   0,   'W',    '{D-8}',  '07:45:00', NULL,     NULL,       NULL, 'I'),
  (9,  'LOBRIEN',   '{D-8}',  '07:30:00', 4, 3,   0,   'W',    '{D-8}',  '07:45:00', NULL,     NULL,       NULL, 'I'),
  (10, 'MCHEN',     '{D-8}',  '07:35:00', 6, 0,   0,   'UnSp', NULL,     NULL,       NULL,     NULL,       NULL, 'I'),
  (11, 'RDIAZ',     '{D-2}',  '09:00:00', 3, 2,   0,   'W',    '{D-2}',  '09:30:00', NULL,     NULL,       'Two valves rebuilt; the third needs a new handle assembly.', 'I'),
  (12, 'JBAKER',    '{D-4}',  '07:00:00', 3, 2.5, 0,   'W',    '{D-3}',  '12:30:00', NULL,     NULL,       NULL, 'I'),
  (13, 'JBAKER',    '{D-4}',  '07:00:00', 3, 0,   0,   'UnSp', NULL,     NULL,       NULL,     NULL,       NULL, 'I'),
  (14, 'APATEL',    '{D-4}',  '07:05:00', 3, 0,   0,   'UnSp', NULL,     NULL,       NULL,     NULL,       NULL, 'I'),
  (15, 'SKOWALSKI', '{D-6}',  '08:00:00', 4, 1.5, 0,   'W',    '{D-6}',  '08:30:00', '{D-6}',  '10:00:00', 'Door secured; a section of track is bent.', 'I'),
  (15, 'TNGUYEN',   '{D-6}',  '08:00:00', 4, 1.5, 0,   'W',    '{D-6}',  '08:30:00', '{D-6}',  '10:00:00', NULL, 'I'),
  (16, 'MCHEN',     '{D-10}', '06:00:00', 1, 1,   0,   'W',    '{D-10}', '06:10:00', '{D-10}', '07:10:00', NULL, 'I'),
  (17, 'JBAKER',    '{D-5}',  '07:00:00', 2, 0.5, 0,   'W',    '{D-5}',  '07:15:00', '{D-5}',  '07:45:00', 'Belt glazed and the motor base is seized; needs a second person.', 'I'),
  (19, 'MCHEN',     '{D-7}',  '07:00:00', 2, 1,   0,   'W',    '{D-7}',  '07:30:00', NULL,     NULL,       NULL, 'I'),
  (19, 'LOBRIEN',   '{D-7}',  '07:00:00', 2, 1,   0,   'W',    '{D-7}',  '07:30:00', NULL,     NULL,       NULL, 'I'),
  (20, 'LOBRIEN',   '{D-7}',  '07:30:00', 4, 0.5, 0,   'Prep', '{D-7}',  '08:30:00', '{D-7}',  '09:00:00', 'Breaker cannot be changed live; stopped.', 'I'),
  (21, 'TNGUYEN',   '{D-13}', '16:45:00', 2, 2,   1.5, 'WCli', '{D-13}', '16:50:00', '{D-13}', '19:10:00', NULL, 'I'),
  (22, 'RDIAZ',     '{D-10}', '08:00:00', 1, 0,   0,   'UnSp', NULL,     NULL,       NULL,     NULL,       NULL, 'I'),
  (23, 'TNGUYEN',   '{D-19}', '09:00:00', 2, 2,   0,   'W',    '{D-19}', '09:30:00', '{D-19}', '11:30:00', 'Tarped the roof area and placed buckets. Waiting for flashing material.', 'I');

UPDATE wr SET tvn_assigned_cf = 'JBAKER, APATEL' WHERE wr_id = 5;
UPDATE wr SET tvn_assigned_cf = 'JBAKER' WHERE wr_id IN (6, 8, 12, 13, 17);
UPDATE wr SET tvn_assigned_cf = 'APATEL' WHERE wr_id IN (7, 14);
UPDATE wr SET tvn_assigned_cf = 'MCHEN, LOBRIEN' WHERE wr_id IN (9, 19);
UPDATE wr SET tvn_assigned_cf = 'MCHEN' WHERE wr_id IN (10, 16);
UPDATE wr SET tvn_assigned_cf = 'RDIAZ' WHERE wr_id IN (11, 22);
UPDATE wr SET tvn_assigned_cf = 'SKOWALSKI, TNGUYEN' WHERE wr_id = 15;
UPDATE wr SET tvn_assigned_cf = 'LOBRIEN' WHERE wr_id = 20;
UPDATE wr SET tvn_assigned_cf = 'TNGUYEN' WHERE wr_id IN (21, 23);

INSERT INTO wrtr (wr_id, tr_id, hours_est, tvn_syncflag) VALUES
  (5, 'HVAC', 10, 'I'), (6, 'HVAC', 3, 'I'), (7, 'HVAC', 2, 'I'), (8, 'HVAC', 3, 'I'),
  (9, 'ELEC', 8, 'I'), (10, 'ELEC', 6, 'I'), (11, 'PLUMB', 3, 'I'), (12, 'HVAC', 3, 'I'),
  (13, 'HVAC', 3, 'I'), (14, 'HVAC', 3, 'I'), (15, 'CARP', 4, 'I'), (15, 'GEN', 4, 'I'),
  (16, 'ELEC', 1, 'I'), (17, 'HVAC', 2, 'I'), (18, 'PAINT', 12, 'I'), (19, 'ELEC', 4, 'I'),
  (20, 'ELEC', 4, 'I'), (21, 'GEN', 2, 'I'), (22, 'PLUMB', 1, 'I'), (23, 'GEN', 2, 'I'),
  (33, 'ELEC', 16, 'I'), (34, 'CARP', 3, 'I'), (35, 'PLUMB', 2, 'I'), (36, 'HVAC', 8, 'I'),
  (39, 'ELEC', 1, 'I');

INSERT INTO wrtl (wr_id, tool_id, date_assigned, time_assigned, hours_est, hours_straight, tvn_syncflag) VALUES
  (6,  'RECOV-01',  '{D-4}', '08:30:00', 2, 1.5, 'I'),
  (9,  'LIFT-01',   '{D-8}', '07:30:00', 4, 3,   'I'),
  (10, 'LIFT-02',   '{D-8}', '07:35:00', 6, 0,   'I'),
  (19, 'MEGGER-01', '{D-7}', '07:00:00', 2, 1,   'I');

INSERT INTO wrtt (wr_id, tool_type, hours_est, tvn_syncflag) VALUES
  (18, 'LADDER', 12, 'I'),
  (23, 'LIFT', 2, 'I'),
  (33, 'LIFT', 16, 'I');

INSERT INTO wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_picked, qty_actual, status, debited, tvn_method, tvn_syncflag) VALUES
  (5,  'REFRIG-R410A',     '{D-11}', '07:30:00', 5,  5,  3,  'C',  1, 'A', 'I'),
  (6,  'REFRIG-R410A',     '{D-4}',  '08:30:00', 2,  2,  2,  'C',  1, 'A', 'I'),
  (8,  'BELT-A42',         '{D-1}',  '09:30:00', 1,  0,  0,  'R',  0, 'A', 'I'),
  (9,  'LED-T8-15W',       '{D-8}',  '07:30:00', 24, 24, 18, 'R',  0, 'A', 'I'),
  (10, 'LED-T8-15W',       '{D-8}',  '07:35:00', 40, 0,  0,  'NI', 0, 'A', 'I'),
  (11, 'FLUSH-KIT',        '{D-2}',  '09:00:00', 3,  3,  2,  'R',  0, 'A', 'I'),
  (12, 'FLT-20202-MERV8',  '{D-4}',  '07:00:00', 12, 12, 12, 'R',  0, 'A', 'I'),
  (12, 'BELT-B55',         '{D-4}',  '07:00:00', 2,  2,  0,  'R',  0, 'A', 'I'),
  (13, 'FLT-20202-MERV8',  '{D-4}',  '07:00:00', 12, 0,  0,  'R',  0, 'A', 'I'),
  (14, 'FLT-24242-MERV13', '{D-4}',  '07:05:00', 8,  0,  0,  'N',  0, 'A', 'I'),
  (17, 'BELT-B55',         '{D-5}',  '07:00:00', 2,  0,  0,  'R',  0, 'A', 'I'),
  (17, 'BRG-6205-2RS',     '{D-5}',  '07:00:00', 2,  0,  0,  'R',  0, 'A', 'I'),
  (18, 'PAINT-EGG-WHT',    '{D-15}', '13:30:00', 4,  0,  0,  'N',  0, 'A', 'I'),
  (18, 'CAULK-SIL-WHT',    '{D-15}', '13:30:00', 2,  0,  0,  'N',  0, 'A', 'I'),
  (19, 'FUSE-FRN-30',      '{D-7}',  '07:00:00', 3,  3,  0,  'R',  0, 'A', 'I'),
  (20, 'BRKR-20A-1P',      '{D-7}',  '07:30:00', 1,  0,  0,  'N',  0, 'A', 'I'),
  (23, 'CAULK-SIL-WHT',    '{D-19}', '09:00:00', 4,  4,  2,  'R',  0, 'A', 'I'),
  (25, 'LOCK-CYL-SC1',     '{D0}',   '09:30:00', 1,  0,  0,  'N',  0, 'A', 'I'),
  (35, 'VALVE-BALL-075',   '{D-5}',  '08:00:00', 1,  0,  0,  'N',  0, 'A', 'I');

-- Other costs (contractors, rentals, services, materials not kept in stock).
INSERT INTO tvn_wrpt (wrpt_id, wr_id, tvn_type, part_code, ni_type, date_assigned, time_assigned, qty_estimated, qty_picked, qty_actual, rate, status, debited, comments, tvn_syncflag) VALUES
  (1, 5,  'NI', 'WATER-TREAT',  'S', '{D-11}', '07:40:00', 1, 1, 1, 240.00,  'C', 0, 'Condenser water treatment check by CoolAir', 'I'),
  (2, 6,  'NI', 'CONTACTOR-3P', 'M', '{D-4}',  '09:00:00', 1, 1, 1, 68.50,   'C', 0, 'Compressor contactor, 3-pole 40 A, bought at Brightline', 'I'),
  (3, 10, 'NI', 'LIFT-RENTAL',  'R', '{D-8}',  '07:40:00', 2, 0, 0, 185.00,  'N', 0, 'Second scissor lift, two days', 'I'),
  (4, 21, 'NI', 'ASCENT-CALL',  'C', '{D-13}', '17:00:00', 1, 1, 1, 925.00,  'C', 0, 'Ascent emergency call-out, door operator relay', 'I'),
  (5, 23, 'NI', 'ROOF-PATCH',   'C', '{D-19}', '10:00:00', 1, 0, 0, 1250.00, 'N', 0, 'Temporary flashing repair by North Roofing', 'I');

-- Worked-out figures --------------------------------------------------------

UPDATE pt SET qty_on_hand = (SELECT coalesce(sum(qty_on_hand), 0) FROM tvn_pt WHERE tvn_pt.part_id = pt.part_id);
UPDATE pt SET qty_on_reserve = (SELECT coalesce(sum(qty_estimated), 0) FROM wrpt
                                 WHERE wrpt.part_id = pt.part_id AND wrpt.status = 'R' AND wrpt.debited = 0);
UPDATE pt SET qty_on_hand = qty_on_hand - qty_on_reserve;
UPDATE pt SET cost_total = round(cast(qty_on_hand AS numeric) * cost_unit_avg, 2);
UPDATE tvn_pt SET cost_unit_avg = (SELECT cost_unit_avg FROM pt WHERE pt.part_id = tvn_pt.part_id),
                  cost_unit_last = (SELECT cost_unit_last FROM pt WHERE pt.part_id = tvn_pt.part_id);

-- Labour at the craftsperson's rates; trades at the trade's rate.
UPDATE wrcf SET hours_total = hours_straight + hours_over + hours_double;
UPDATE wrcf SET hours_diff = hours_total - hours_est,
  cost_estimated = round(cast(hours_est AS numeric) * (SELECT rate_hourly FROM cf WHERE cf.cf_id = wrcf.cf_id), 2),
  cost_straight = round(cast(hours_straight AS numeric) * (SELECT rate_hourly FROM cf WHERE cf.cf_id = wrcf.cf_id), 2),
  cost_over = round(cast(hours_over AS numeric) * (SELECT rate_over FROM cf WHERE cf.cf_id = wrcf.cf_id), 2),
  cost_double = round(cast(hours_double AS numeric) * (SELECT rate_double FROM cf WHERE cf.cf_id = wrcf.cf_id), 2);
UPDATE wrcf SET cost_total = cost_straight + cost_over + cost_double;
UPDATE hwrcf SET hours_total = hours_straight + hours_over + hours_double;
UPDATE hwrcf SET hours_diff = hours_total - hours_est,
  cost_estimated = round(cast(hours_est AS numeric) * (SELECT rate_hourly FROM cf WHERE cf.cf_id = hwrcf.cf_id), 2),
  cost_straight = round(cast(hours_straight AS numeric) * (SELECT rate_hourly FROM cf WHERE cf.cf_id = hwrcf.cf_id), 2),
  cost_over = round(cast(hours_over AS numeric) * (SELECT rate_over FROM cf WHERE cf.cf_id = hwrcf.cf_id), 2);
UPDATE hwrcf SET cost_total = cost_straight + cost_over + cost_double;

UPDATE wrtr SET cost_estimated = round(cast(hours_est AS numeric) * (SELECT rate_hourly FROM tr WHERE tr.tr_id = wrtr.tr_id), 2);
UPDATE hwrtr SET cost_estimated = round(cast(hours_est AS numeric) * (SELECT rate_hourly FROM tr WHERE tr.tr_id = hwrtr.tr_id), 2);

UPDATE wrtl SET hours_total = hours_straight + hours_over;
UPDATE wrtl SET hours_diff = hours_total - hours_est,
  cost_estimated = round(cast(hours_est AS numeric) * (SELECT tt.rate_hourly FROM tl, tt WHERE tl.tool_id = wrtl.tool_id AND tt.tool_type = tl.tool_type), 2),
  cost_straight = round(cast(hours_straight AS numeric) * (SELECT tt.rate_hourly FROM tl, tt WHERE tl.tool_id = wrtl.tool_id AND tt.tool_type = tl.tool_type), 2);
UPDATE wrtl SET cost_total = cost_straight + cost_over;
UPDATE wrtt SET cost_estimated = round(cast(hours_est AS numeric) * (SELECT rate_hourly FROM tt WHERE tt.tool_type = wrtt.tool_type), 2);

UPDATE wrpt SET cost_estimated = round(cast(qty_estimated AS numeric) * (SELECT cost_unit_std FROM pt WHERE pt.part_id = wrpt.part_id), 2),
                cost_actual = round(cast(qty_actual AS numeric) * (SELECT cost_unit_std FROM pt WHERE pt.part_id = wrpt.part_id), 2);
UPDATE hwrpt SET cost_estimated = round(cast(qty_estimated AS numeric) * (SELECT cost_unit_std FROM pt WHERE pt.part_id = hwrpt.part_id), 2),
                 cost_actual = round(cast(qty_actual AS numeric) * (SELECT cost_unit_std FROM pt WHERE pt.part_id = hwrpt.part_id), 2);
UPDATE tvn_wrpt SET cost_estimated = round(cast(qty_estimated AS numeric) * rate, 2),
                    cost_actual = round(cast(qty_actual AS numeric) * rate, 2);

-- Request totals from their lines.
UPDATE wr SET
  est_labor_hours = (SELECT coalesce(sum(hours_est), 0) FROM wrtr WHERE wrtr.wr_id = wr.wr_id),
  act_labor_hours = (SELECT coalesce(sum(hours_total), 0) FROM wrcf WHERE wrcf.wr_id = wr.wr_id),
  cost_est_labor = (SELECT coalesce(sum(cost_estimated), 0) FROM wrtr WHERE wrtr.wr_id = wr.wr_id),
  cost_labor = (SELECT coalesce(sum(cost_total), 0) FROM wrcf WHERE wrcf.wr_id = wr.wr_id),
  cost_est_parts = (SELECT coalesce(sum(cost_estimated), 0) FROM wrpt WHERE wrpt.wr_id = wr.wr_id),
  cost_parts = (SELECT coalesce(sum(cost_actual), 0) FROM wrpt WHERE wrpt.wr_id = wr.wr_id),
  cost_est_tools = (SELECT coalesce(sum(cost_estimated), 0) FROM wrtl WHERE wrtl.wr_id = wr.wr_id)
                 + (SELECT coalesce(sum(cost_estimated), 0) FROM wrtt WHERE wrtt.wr_id = wr.wr_id),
  cost_tools = (SELECT coalesce(sum(cost_total), 0) FROM wrtl WHERE wrtl.wr_id = wr.wr_id)
             + (SELECT coalesce(sum(cost_total), 0) FROM wrtt WHERE wrtt.wr_id = wr.wr_id),
  cost_est_other = (SELECT coalesce(sum(cost_estimated), 0) FROM tvn_wrpt WHERE tvn_wrpt.wr_id = wr.wr_id AND tvn_type = 'NI'),
  cost_other = (SELECT coalesce(sum(cost_actual), 0) FROM tvn_wrpt WHERE tvn_wrpt.wr_id = wr.wr_id AND tvn_type = 'NI');
UPDATE wr SET cost_est_total = cost_est_labor + cost_est_parts + cost_est_tools + cost_est_other,
              cost_total = cost_labor + cost_parts + cost_tools + cost_other;

UPDATE hwr SET
  est_labor_hours = (SELECT coalesce(sum(hours_est), 0) FROM hwrtr WHERE hwrtr.wr_id = hwr.wr_id),
  act_labor_hours = (SELECT coalesce(sum(hours_total), 0) FROM hwrcf WHERE hwrcf.wr_id = hwr.wr_id),
  cost_est_labor = (SELECT coalesce(sum(cost_estimated), 0) FROM hwrtr WHERE hwrtr.wr_id = hwr.wr_id),
  cost_labor = (SELECT coalesce(sum(cost_total), 0) FROM hwrcf WHERE hwrcf.wr_id = hwr.wr_id),
  cost_est_parts = (SELECT coalesce(sum(cost_estimated), 0) FROM hwrpt WHERE hwrpt.wr_id = hwr.wr_id),
  cost_parts = (SELECT coalesce(sum(cost_actual), 0) FROM hwrpt WHERE hwrpt.wr_id = hwr.wr_id);
UPDATE hwr SET cost_est_total = cost_est_labor + cost_est_parts + cost_est_tools + cost_est_other,
               cost_total = cost_labor + cost_parts + cost_tools + cost_other;

-- Work order roll-up of their requests.
UPDATE wo SET
  cost_estimated = (SELECT coalesce(sum(cost_est_total), 0) FROM wr WHERE wr.wo_id = wo.wo_id),
  cost_labor = (SELECT coalesce(sum(cost_labor), 0) FROM wr WHERE wr.wo_id = wo.wo_id),
  cost_parts = (SELECT coalesce(sum(cost_parts), 0) FROM wr WHERE wr.wo_id = wo.wo_id),
  cost_tools = (SELECT coalesce(sum(cost_tools), 0) FROM wr WHERE wr.wo_id = wo.wo_id),
  cost_other = (SELECT coalesce(sum(cost_other), 0) FROM wr WHERE wr.wo_id = wo.wo_id),
  cost_total = (SELECT coalesce(sum(cost_total), 0) FROM wr WHERE wr.wo_id = wo.wo_id);
UPDATE hwo SET
  cost_estimated = (SELECT coalesce(sum(cost_est_total), 0) FROM hwr WHERE hwr.wo_id = hwo.wo_id),
  cost_labor = (SELECT coalesce(sum(cost_labor), 0) FROM hwr WHERE hwr.wo_id = hwo.wo_id),
  cost_parts = (SELECT coalesce(sum(cost_parts), 0) FROM hwr WHERE hwr.wo_id = hwo.wo_id),
  cost_tools = (SELECT coalesce(sum(cost_tools), 0) FROM hwr WHERE hwr.wo_id = hwo.wo_id),
  cost_other = (SELECT coalesce(sum(cost_other), 0) FROM hwr WHERE hwr.wo_id = hwo.wo_id),
  cost_total = (SELECT coalesce(sum(cost_total), 0) FROM hwr WHERE hwr.wo_id = hwo.wo_id);

-- The last status change of each request.
UPDATE wr SET date_stat_chg = coalesce(date_completed, date_assigned, date_requested),
              time_stat_chg = coalesce(time_completed, time_assigned, time_requested);

-- Pictures linked to requests, printed after the work order pages when marked
-- for attachment. scripts/demo draws the files under C:\AFM12\PICTURES.
INSERT INTO tvn_links (wr_id, link_code, link_type, date_link, time_link, description, filename, to_attach, zoom_method, zoom_factor) VALUES
  (8, 'HOOD-A', 'Bitmap', '{D-2}', '09:40:00', 'Fume hood A flow monitor showing the alarm', 'C:\AFM12\PICTURES\HOOD-A-ALARM.PNG', 1, 'FACT', 12),
  (9, 'EAST-1', 'JPEG',   '{D-1}', '15:10:00', 'Dark fixtures along the east windows',       'C:\AFM12\PICTURES\EAST-OFFICE.JPG', 1, 'PAGE', 0),
  (9, 'PLAN',   'Bitmap', '{D-1}', '15:12:00', 'Ceiling plan, not for printing',             'C:\AFM12\PICTURES\CEILING-PLAN.PNG', 0, 'ACT', 0);

-- Promised completion dates of some open requests: a few due already, the
-- others later (the report "Requests Due by Today" lists the first ones).
UPDATE wr SET date_est_completion = '{D-2}' WHERE wr_id IN (8, 11, 17);
UPDATE wr SET date_est_completion = '{D0}' WHERE wr_id IN (12, 24);
UPDATE wr SET date_est_completion = '{D+5}' WHERE wr_id IN (9, 13, 25, 33);

-- The report tree gains the sample reports of the demo: views of the ARCHIBUS
-- folder (one of them kept directly under Schema, one that cannot be read)
-- and two report files of the Reports folder.
INSERT INTO tvn_views (description, view_name, parent, display_order, cr_filename) VALUES
  ('Samples',                       NULL,            NULL,      '##',    NULL),
  ('Requests Due by Today',         'wrdue',         'Samples', '05.01', NULL),
  ('Approved Request Cards',        'wrcard',        'Samples', '05.02', NULL),
  ('Equipment Register (archived)', 'Archive\eqreg', 'Samples', '05.03', NULL),
  ('Damaged View',                  'broken',        'Samples', '05.04', NULL),
  ('Report Files',                  NULL,            'Samples', '05.05', NULL),
  ('Work Request List',             NULL,            'Report Files', '05.06', 'Work Request List.xml'),
  ('Work Order Form',               NULL,            'Report Files', '05.07', 'Work Order.xml');
