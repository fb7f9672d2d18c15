-- A ticket desk in the style of the PostgreSQL manual and pg_dump-era
-- schemas: serial keys, enumerated types, domains with checks, lower-case
-- unquoted names, character varying and timestamp with time zone, defaults
-- that call functions or cast, dollar-quoted PL/pgSQL, trigger functions.
CREATE TYPE ticket_state AS ENUM ('open', 'waiting', 'closed');
CREATE DOMAIN email_address AS character varying(254)
    CHECK (VALUE ~ '^[^@]+@[^@]+$');
CREATE DOMAIN positive_int AS integer CHECK (VALUE > 0);
CREATE SEQUENCE ticket_no START WITH 1000 INCREMENT BY 1;

CREATE TABLE team (
    id serial PRIMARY KEY,
    name character varying(60) NOT NULL UNIQUE,
    created_at timestamp with time zone DEFAULT now() NOT NULL
);

CREATE TABLE agent (
    id serial PRIMARY KEY,
    team_id integer REFERENCES team (id) ON DELETE SET NULL,
    login character varying(30) NOT NULL,
    email email_address,
    active boolean DEFAULT true NOT NULL,
    CONSTRAINT agent_login_key UNIQUE (login)
);

CREATE TABLE customer (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name text NOT NULL,
    email email_address NOT NULL,
    phone character varying(20) DEFAULT NULL,
    note text DEFAULT ''::text
);
CREATE INDEX customer_name_idx ON customer USING btree (name);

CREATE TABLE ticket (
    id integer DEFAULT nextval('ticket_no'::regclass) NOT NULL,
    customer_id bigint NOT NULL,
    agent_id integer,
    state ticket_state DEFAULT 'open'::ticket_state NOT NULL,
    subject character varying(200) NOT NULL,
    priority smallint DEFAULT 3 CHECK (priority BETWEEN 1 AND 5),
    opened_at timestamp with time zone DEFAULT CURRENT_TIMESTAMP NOT NULL,
    closed_at timestamp with time zone,
    tags text[],
    CONSTRAINT ticket_pkey PRIMARY KEY (id),
    CONSTRAINT ticket_customer_fkey FOREIGN KEY (customer_id) REFERENCES customer (id),
    CONSTRAINT ticket_agent_fkey FOREIGN KEY (agent_id) REFERENCES agent (id) ON DELETE SET NULL,
    CONSTRAINT ticket_closed_check CHECK (closed_at IS NULL OR closed_at >= opened_at)
);
CREATE INDEX ticket_state_idx ON ticket (state);
CREATE INDEX ticket_customer_opened_idx ON ticket (customer_id, opened_at DESC);

CREATE TABLE message (
    id bigserial PRIMARY KEY,
    ticket_id integer NOT NULL REFERENCES ticket (id) ON DELETE CASCADE,
    author character varying(60),
    body text NOT NULL,
    sent_at timestamp without time zone DEFAULT now(),
    length integer GENERATED ALWAYS AS (char_length(body)) STORED
);

CREATE TABLE price_list (
    code character(4) NOT NULL PRIMARY KEY,
    amount numeric(10,2) NOT NULL,
    hours numeric(5,0),
    rate numeric(9),
    currency character(3) DEFAULT 'EUR'::bpchar,
    valid_from date DEFAULT CURRENT_DATE
);

CREATE TABLE time_entry (
    ticket_id integer NOT NULL REFERENCES ticket (id),
    agent_id integer NOT NULL REFERENCES agent (id),
    spent interval NOT NULL,
    billed positive_int,
    PRIMARY KEY (ticket_id, agent_id, spent)
);

-- A knowledge base and service contracts beside the desk.
CREATE TYPE contract_level AS ENUM ('basic', 'standard', 'premium');

CREATE TABLE product (
    id serial PRIMARY KEY,
    code character varying(20) NOT NULL UNIQUE,
    title text NOT NULL,
    retired boolean DEFAULT false NOT NULL
);

CREATE TABLE contract (
    id bigserial PRIMARY KEY,
    customer_id integer NOT NULL REFERENCES customer (id) ON DELETE CASCADE,
    product_id integer NOT NULL REFERENCES product (id),
    level contract_level DEFAULT 'standard' NOT NULL,
    starts_on date DEFAULT CURRENT_DATE NOT NULL,
    ends_on date,
    yearly_fee numeric(12,2) NOT NULL,
    CONSTRAINT contract_dates_check CHECK (ends_on IS NULL OR ends_on > starts_on)
);
CREATE INDEX contract_customer_idx ON contract (customer_id);

CREATE TABLE article (
    id serial PRIMARY KEY,
    product_id integer REFERENCES product (id) ON DELETE SET NULL,
    author_id integer NOT NULL REFERENCES agent (id),
    title character varying(200) NOT NULL,
    body text NOT NULL,
    tags text[] DEFAULT '{}'::text[] NOT NULL,
    published_at timestamp with time zone,
    views integer DEFAULT 0 NOT NULL CHECK (views >= 0)
);
CREATE INDEX article_title_idx ON article (lower(title));

CREATE TABLE article_link (
    article_id integer NOT NULL REFERENCES article (id) ON DELETE CASCADE,
    ticket_id integer NOT NULL REFERENCES ticket (id) ON DELETE CASCADE,
    linked_at timestamp without time zone DEFAULT now() NOT NULL,
    PRIMARY KEY (article_id, ticket_id)
);

CREATE TABLE holiday (
    day date PRIMARY KEY,
    name character varying(80) NOT NULL
);

CREATE TABLE sla_rule (
    id smallserial PRIMARY KEY,
    level contract_level NOT NULL,
    first_reply interval NOT NULL,
    resolution interval NOT NULL,
    UNIQUE (level)
);

CREATE TABLE attachment (
    id bigserial PRIMARY KEY,
    message_id bigint NOT NULL REFERENCES message (id) ON DELETE CASCADE,
    file_name character varying(255) NOT NULL,
    mime_type character varying(100) DEFAULT 'application/octet-stream'::character varying NOT NULL,
    content bytea,
    size_bytes bigint GENERATED ALWAYS AS (octet_length(content)) STORED
);

CREATE VIEW open_tickets AS
    SELECT t.id, t.subject, c.name AS customer, a.login AS agent
    FROM ticket t
    JOIN customer c ON c.id = t.customer_id
    LEFT JOIN agent a ON a.id = t.agent_id
    WHERE t.state <> 'closed'::ticket_state;

CREATE FUNCTION ticket_count(agent integer) RETURNS bigint
    LANGUAGE sql STABLE
    AS $$ SELECT count(*) FROM ticket WHERE agent_id = agent; $$;

CREATE FUNCTION ticket_closed() RETURNS trigger
    LANGUAGE plpgsql
    AS $body$
BEGIN
    IF NEW.state = 'closed' AND NEW.closed_at IS NULL THEN
        NEW.closed_at := now();
    END IF;
    RETURN NEW;
END;
$body$;

CREATE TRIGGER ticket_closed BEFORE UPDATE ON ticket
    FOR EACH ROW EXECUTE FUNCTION ticket_closed();
