-- A library in the style of SQLite's documentation and the schemas its users
-- publish: INTEGER PRIMARY KEY rowids, column-level REFERENCES, expression
-- defaults in parentheses, CHECKs, partial-free indexes, views and triggers
-- whose bodies hold several statements.
PRAGMA foreign_keys = ON;

CREATE TABLE author (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  born INTEGER CHECK (born > 0),
  country TEXT DEFAULT NULL,
  created TEXT DEFAULT (datetime('now'))
);

CREATE TABLE publisher (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  city TEXT
);

CREATE TABLE book (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL COLLATE NOCASE,
  author_id INTEGER NOT NULL REFERENCES author (id) ON DELETE CASCADE,
  publisher_id INTEGER REFERENCES publisher(id),
  isbn VARCHAR(13) UNIQUE,
  pages INTEGER DEFAULT 0 CHECK (pages >= 0),
  price NUMERIC(8,2),
  published DATE,
  rating REAL DEFAULT -1.0
);
CREATE INDEX book_title ON book (title);
CREATE INDEX book_author_published ON book (author_id, published DESC);

CREATE TABLE tag (
  id INTEGER PRIMARY KEY,
  label TEXT NOT NULL UNIQUE
);

CREATE TABLE book_tag (
  book_id INTEGER NOT NULL REFERENCES book (id) ON DELETE CASCADE,
  tag_id INTEGER NOT NULL REFERENCES tag (id) ON DELETE CASCADE,
  PRIMARY KEY (book_id, tag_id)
);

CREATE TABLE member (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL,
  name TEXT,
  joined TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1))
);
CREATE UNIQUE INDEX member_email ON member (email);

CREATE TABLE loan (
  id INTEGER PRIMARY KEY,
  book_id INTEGER NOT NULL REFERENCES book (id),
  member_id INTEGER NOT NULL REFERENCES member (id),
  lent TEXT NOT NULL DEFAULT (date('now')),
  due TEXT,
  returned TEXT,
  CHECK (returned IS NULL OR returned >= lent)
);

CREATE TABLE fine (
  loan_id INTEGER PRIMARY KEY REFERENCES loan (id),
  amount NUMERIC(6,2) NOT NULL DEFAULT 0,
  paid INTEGER DEFAULT 0
);

CREATE TABLE audit (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  at TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')),
  what TEXT NOT NULL
);

CREATE TABLE setting (
  key TEXT PRIMARY KEY,
  value TEXT
) WITHOUT ROWID;

-- A music shop beside the library, as people write them for their apps.
CREATE TABLE genre (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL COLLATE NOCASE UNIQUE
);

CREATE TABLE artist (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  sort_name TEXT,
  country TEXT DEFAULT 'unknown',
  formed INTEGER CHECK (formed IS NULL OR formed > 1900)
);
CREATE INDEX artist_name ON artist (name COLLATE NOCASE);

CREATE TABLE album (
  id INTEGER PRIMARY KEY,
  artist_id INTEGER NOT NULL REFERENCES artist (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  released DATE,
  cover BLOB
);
CREATE INDEX album_artist ON album (artist_id);

CREATE TABLE track (
  id INTEGER PRIMARY KEY,
  album_id INTEGER REFERENCES album (id) ON DELETE SET NULL,
  genre_id INTEGER REFERENCES genre (id),
  name TEXT NOT NULL,
  milliseconds INTEGER NOT NULL CHECK (milliseconds > 0),
  bytes INTEGER,
  unit_price NUMERIC(10,2) NOT NULL DEFAULT 0.99
);
CREATE INDEX track_album ON track (album_id);
CREATE INDEX track_genre_name ON track (genre_id, name);

CREATE TABLE playlist (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE playlist_track (
  playlist_id INTEGER NOT NULL REFERENCES playlist (id) ON DELETE CASCADE,
  track_id INTEGER NOT NULL REFERENCES track (id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (playlist_id, track_id)
) WITHOUT ROWID;

CREATE TABLE customer (
  id INTEGER PRIMARY KEY,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE,
  phone TEXT,
  support_rep_id INTEGER REFERENCES staff (id),
  created TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE staff (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  title TEXT,
  reports_to INTEGER REFERENCES staff (id),
  hired DATE NOT NULL DEFAULT CURRENT_DATE
);

CREATE TABLE invoice (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customer (id),
  issued TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  billing_city TEXT,
  total NUMERIC(10,2) NOT NULL DEFAULT 0 CHECK (total >= 0)
);
CREATE INDEX invoice_customer ON invoice (customer_id, issued DESC);

CREATE TABLE invoice_line (
  id INTEGER PRIMARY KEY,
  invoice_id INTEGER NOT NULL REFERENCES invoice (id) ON DELETE CASCADE,
  track_id INTEGER NOT NULL REFERENCES track (id),
  unit_price NUMERIC(10,2) NOT NULL,
  quantity INTEGER NOT NULL DEFAULT 1 CHECK (quantity > 0)
);

CREATE VIEW album_length AS
  SELECT a.id, a.title, sum(t.milliseconds) / 1000 AS seconds
  FROM album a JOIN track t ON t.album_id = a.id
  GROUP BY a.id, a.title;

CREATE TRIGGER invoice_line_total AFTER INSERT ON invoice_line
BEGIN
  UPDATE invoice SET total = total + NEW.unit_price * NEW.quantity
  WHERE id = NEW.invoice_id;
END;

CREATE VIEW open_loans AS
  SELECT l.id, b.title, m.name AS member, l.due
  FROM loan l JOIN book b ON b.id = l.book_id JOIN member m ON m.id = l.member_id
  WHERE l.returned IS NULL;

CREATE TRIGGER loan_returned AFTER UPDATE OF returned ON loan
WHEN NEW.returned IS NOT NULL AND NEW.returned > NEW.due
BEGIN
  INSERT INTO fine (loan_id, amount) VALUES (NEW.id, 1.50);
  INSERT INTO audit (what) VALUES ('fine for loan ' || NEW.id);
END;

CREATE TRIGGER book_deleted BEFORE DELETE ON book
BEGIN
  SELECT CASE WHEN EXISTS (SELECT 1 FROM loan WHERE book_id = OLD.id AND returned IS NULL)
    THEN RAISE(ABORT, 'book is lent') END;
  INSERT INTO audit (what) VALUES ('book ' || OLD.id || ' deleted');
END;

-- A notes app, as written for phones and desktops: folders in folders, notes
-- with labels and attachments, the change time kept by a trigger.
CREATE TABLE folder (
  id INTEGER PRIMARY KEY,
  parent_id INTEGER REFERENCES folder (id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  position INTEGER NOT NULL DEFAULT 0,
  UNIQUE (parent_id, name)
);

CREATE TABLE note (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  folder_id INTEGER NOT NULL REFERENCES folder (id) ON DELETE CASCADE,
  title TEXT NOT NULL DEFAULT '',
  body TEXT,
  pinned INTEGER NOT NULL DEFAULT 0 CHECK (pinned IN (0, 1)),
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX note_folder ON note (folder_id, pinned DESC, updated_at DESC);

CREATE TABLE label (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  color TEXT NOT NULL DEFAULT '#808080' CHECK (length(color) = 7)
);

CREATE TABLE note_label (
  note_id INTEGER NOT NULL REFERENCES note (id) ON DELETE CASCADE,
  label_id INTEGER NOT NULL REFERENCES label (id) ON DELETE CASCADE,
  PRIMARY KEY (note_id, label_id)
) WITHOUT ROWID;

CREATE TABLE attachment (
  id INTEGER PRIMARY KEY,
  note_id INTEGER NOT NULL REFERENCES note (id) ON DELETE CASCADE,
  file_name TEXT NOT NULL,
  mime_type TEXT NOT NULL DEFAULT 'application/octet-stream',
  size INTEGER NOT NULL CHECK (size >= 0),
  data BLOB
);
CREATE INDEX attachment_note ON attachment (note_id);

CREATE TRIGGER note_touched AFTER UPDATE OF title, body ON note
BEGIN
  UPDATE note SET updated_at = CURRENT_TIMESTAMP WHERE id = NEW.id;
END;

CREATE VIEW pinned_notes AS
  SELECT n.id, n.title, f.name AS folder FROM note n JOIN folder f ON f.id = n.folder_id
  WHERE n.pinned = 1;

-- Sensor readings and a shop's stock, with an event log keyed by the time.
CREATE TABLE device (
  id INTEGER PRIMARY KEY,
  serial TEXT NOT NULL UNIQUE,
  kind TEXT NOT NULL CHECK (kind IN ('thermometer', 'hygrometer', 'barometer')),
  location TEXT,
  installed DATE DEFAULT CURRENT_DATE
);

CREATE TABLE reading (
  device_id INTEGER NOT NULL REFERENCES device (id) ON DELETE CASCADE,
  taken_at INTEGER NOT NULL,
  value REAL NOT NULL,
  quality REAL DEFAULT 1.0 CHECK (quality BETWEEN 0.0 AND 1.0),
  PRIMARY KEY (device_id, taken_at)
);
CREATE INDEX reading_taken ON reading (taken_at);

CREATE TABLE product (
  id INTEGER PRIMARY KEY,
  sku TEXT NOT NULL,
  name TEXT NOT NULL,
  price DECIMAL(9) NOT NULL DEFAULT 0,
  weight REAL,
  stock INTEGER NOT NULL DEFAULT 0 CHECK (stock >= 0),
  discontinued BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX product_sku ON product (sku COLLATE NOCASE);

CREATE TABLE stock_move (
  id INTEGER PRIMARY KEY,
  product_id INTEGER NOT NULL REFERENCES product (id) ON DELETE RESTRICT,
  quantity INTEGER NOT NULL CHECK (quantity <> 0),
  reason TEXT NOT NULL DEFAULT 'sale',
  moved_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);

CREATE TABLE event_log (
  at REAL NOT NULL PRIMARY KEY DEFAULT (julianday('now')),
  action TEXT NOT NULL,
  detail TEXT
) WITHOUT ROWID;

CREATE VIEW low_stock AS
  SELECT id, sku, name, stock FROM product WHERE stock < 5 AND NOT discontinued;

CREATE VIEW low_stock_value AS
  SELECT sum(p.price * l.stock) AS total FROM low_stock l JOIN product p ON p.id = l.id;

CREATE TRIGGER stock_moved AFTER INSERT ON stock_move
BEGIN
  UPDATE product SET stock = stock + NEW.quantity WHERE id = NEW.product_id;
  INSERT INTO event_log (action, detail) VALUES ('stock', NEW.product_id || ': ' || NEW.quantity);
END;
