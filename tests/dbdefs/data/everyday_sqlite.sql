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
