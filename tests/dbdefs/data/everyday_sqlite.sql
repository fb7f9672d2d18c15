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
