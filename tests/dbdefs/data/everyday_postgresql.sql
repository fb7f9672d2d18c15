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
    views integer DEFAULT 0 NOT NULL CHECK (views >= 0),
    search tsvector
);
CREATE INDEX article_title_idx ON article (lower(title));
CREATE TRIGGER article_search BEFORE INSERT OR UPDATE ON article
    FOR EACH ROW EXECUTE FUNCTION tsvector_update_trigger(search, 'pg_catalog.english', title, body);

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

-- Accounts, billing and the audit trail: identity keys, text with checks,
-- timestamptz DEFAULT now(), one trigger function shared by several
-- tables, an expression index, and a few mixed-case quoted names.
CREATE TYPE invoice_status AS ENUM ('draft', 'sent', 'paid', 'void');
CREATE DOMAIN money_amount AS numeric(12,2) DEFAULT 0 CHECK (VALUE >= 0);
CREATE DOMAIN country_code AS character(2) CHECK (VALUE ~ '^[A-Z]{2}$');

CREATE FUNCTION set_updated_at() RETURNS trigger
    LANGUAGE plpgsql
    AS $$
BEGIN
    NEW.updated_at := now();
    RETURN NEW;
END;
$$;

CREATE TABLE country (
    code country_code PRIMARY KEY,
    name text NOT NULL UNIQUE
);

CREATE TABLE address (
    id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    customer_id bigint NOT NULL REFERENCES customer (id) ON DELETE CASCADE,
    line1 text NOT NULL,
    line2 text,
    city text NOT NULL,
    postal_code character varying(12),
    country country_code NOT NULL REFERENCES country (code),
    is_billing boolean DEFAULT false NOT NULL,
    created_at timestamptz DEFAULT now() NOT NULL,
    updated_at timestamptz DEFAULT now() NOT NULL
);
CREATE INDEX address_customer_idx ON address (customer_id);

CREATE TABLE invoice (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    number text NOT NULL UNIQUE,
    customer_id bigint NOT NULL REFERENCES customer (id),
    contract_id bigint REFERENCES contract (id) ON DELETE SET NULL,
    status invoice_status DEFAULT 'draft' NOT NULL,
    issued_on date,
    due_on date,
    total money_amount,
    created_at timestamptz DEFAULT now() NOT NULL,
    updated_at timestamptz DEFAULT now() NOT NULL,
    CHECK (due_on IS NULL OR issued_on IS NULL OR due_on >= issued_on)
);

CREATE TABLE invoice_line (
    invoice_id bigint NOT NULL REFERENCES invoice (id) ON DELETE CASCADE,
    line_no smallint NOT NULL CHECK (line_no > 0),
    description text NOT NULL,
    quantity numeric(10,3) DEFAULT 1 NOT NULL CHECK (quantity > 0),
    unit_price money_amount,
    discount numeric(5,2) DEFAULT 0 NOT NULL,
    PRIMARY KEY (invoice_id, line_no),
    CHECK (discount >= 0 AND discount <= 100)
);

CREATE TABLE payment (
    id serial PRIMARY KEY,
    invoice_id bigint NOT NULL REFERENCES invoice (id),
    paid_at timestamptz DEFAULT now() NOT NULL,
    amount numeric(12,2) NOT NULL CHECK (amount > 0),
    method text DEFAULT 'transfer' NOT NULL CHECK (method IN ('transfer', 'card', 'cash')),
    reference text
);
CREATE INDEX payment_invoice_idx ON payment (invoice_id, paid_at DESC);

CREATE TABLE app_user (
    id serial PRIMARY KEY,
    email text NOT NULL,
    display_name text,
    password_hash text NOT NULL,
    agent_id integer UNIQUE REFERENCES agent (id) ON DELETE SET NULL,
    last_login timestamptz,
    created_at timestamptz DEFAULT now() NOT NULL,
    updated_at timestamptz DEFAULT now() NOT NULL,
    CONSTRAINT app_user_email_check CHECK (email LIKE '%@%')
);
CREATE UNIQUE INDEX app_user_email_key ON app_user (lower(email));

CREATE TABLE api_token (
    token uuid PRIMARY KEY,
    user_id integer NOT NULL REFERENCES app_user (id) ON DELETE CASCADE,
    label text,
    scopes text[] DEFAULT '{}' NOT NULL,
    expires_at timestamptz,
    revoked boolean DEFAULT false NOT NULL
);

CREATE TABLE user_setting (
    user_id integer NOT NULL REFERENCES app_user (id) ON DELETE CASCADE,
    name text NOT NULL,
    value jsonb DEFAULT '{}'::jsonb NOT NULL,
    PRIMARY KEY (user_id, name)
);

CREATE TABLE tag (
    id serial PRIMARY KEY,
    name text NOT NULL,
    color character(7) DEFAULT '#888888' CHECK (color ~ '^#[0-9a-f]{6}$')
);
CREATE UNIQUE INDEX tag_name_key ON tag (lower(name));

CREATE TABLE ticket_tag (
    ticket_id integer NOT NULL REFERENCES ticket (id) ON DELETE CASCADE,
    tag_id integer NOT NULL REFERENCES tag (id) ON DELETE CASCADE,
    PRIMARY KEY (ticket_id, tag_id)
);

CREATE TABLE survey (
    id bigserial PRIMARY KEY,
    ticket_id integer NOT NULL UNIQUE REFERENCES ticket (id) ON DELETE CASCADE,
    score smallint NOT NULL CHECK (score BETWEEN 1 AND 5),
    comment text,
    answered_at timestamptz DEFAULT now()
);

CREATE TABLE "AuditLog" (
    "Id" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    "TableName" text NOT NULL,
    "RowId" bigint,
    "Action" character(1) NOT NULL CHECK ("Action" IN ('I', 'U', 'D')),
    "ChangedAt" timestamptz DEFAULT now() NOT NULL,
    "ChangedBy" text DEFAULT CURRENT_USER,
    "OldRow" jsonb,
    "NewRow" jsonb
);
CREATE INDEX "AuditLog_TableName_idx" ON "AuditLog" ("TableName", "RowId");

CREATE TABLE "ImportBatch" (
    "BatchId" serial PRIMARY KEY,
    "FileName" text NOT NULL,
    "StartedAt" timestamptz DEFAULT now() NOT NULL,
    "RowCount" integer DEFAULT 0 NOT NULL CHECK ("RowCount" >= 0)
);

CREATE TABLE shift (
    id serial PRIMARY KEY,
    agent_id integer NOT NULL REFERENCES agent (id) ON DELETE CASCADE,
    starts_at timestamptz NOT NULL,
    ends_at timestamptz NOT NULL,
    CHECK (ends_at > starts_at)
);

CREATE TABLE escalation (
    id serial PRIMARY KEY,
    ticket_id integer NOT NULL REFERENCES ticket (id) ON DELETE CASCADE,
    from_agent integer REFERENCES agent (id),
    to_agent integer NOT NULL REFERENCES agent (id),
    reason text NOT NULL CHECK (length(reason) > 0),
    escalated_at timestamptz DEFAULT now() NOT NULL
);

CREATE TABLE notification (
    id bigserial PRIMARY KEY,
    user_id integer NOT NULL REFERENCES app_user (id) ON DELETE CASCADE,
    kind text NOT NULL,
    payload jsonb,
    read_at timestamptz,
    created_at timestamptz DEFAULT now() NOT NULL
);
CREATE INDEX notification_unread_idx ON notification (user_id, created_at DESC);

CREATE TRIGGER set_updated_at BEFORE UPDATE ON address
    FOR EACH ROW EXECUTE FUNCTION set_updated_at();
CREATE TRIGGER set_updated_at BEFORE UPDATE ON invoice
    FOR EACH ROW EXECUTE FUNCTION set_updated_at();
CREATE TRIGGER set_updated_at BEFORE UPDATE ON app_user
    FOR EACH ROW EXECUTE FUNCTION set_updated_at();

CREATE VIEW unpaid_invoices AS
    SELECT i.id, i.number, c.name AS customer, i.total, i.due_on
    FROM invoice i
    JOIN customer c ON c.id = i.customer_id
    WHERE i.status = 'sent'::invoice_status;

CREATE VIEW "AgentLoad" AS
    SELECT a.id AS "AgentId", a.login, count(t.id) AS "OpenTickets"
    FROM agent a
    LEFT JOIN ticket t ON t.agent_id = a.id AND t.state <> 'closed'
    GROUP BY a.id, a.login;
