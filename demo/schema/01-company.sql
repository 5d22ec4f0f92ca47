/* Demo company database: customers and suppliers, articles, documents with
   positions. SQL dialect 1, character set WIN1252 (the database is created
   with DEFAULT CHARACTER SET WIN1252; this file itself is plain ASCII).

   Conventions of the suite's company tables:
   - every table carries the audit columns AENDBED/AENDDATUM (last change)
     and CREATEBED/CREATEDATUM (creation), written by the programs;
   - a record-kind column (SATZART, or BELEGTYP/BELEGART for documents)
     splits one table into kinds with their own number ranges in ZAMDEF;
   - the primary order of a table is its first unique ascending index by
     name; tables have no PRIMARY KEY constraints.

   Runs with isql-fb as well:  isql-fb -ch WIN1252 <database> -i 01-company.sql */

SET SQL DIALECT 1;

/* Customers (SATZART "K") and suppliers ("L"). */
CREATE TABLE KUNDEN (
    SATZART      VARCHAR(1) DEFAULT "K" NOT NULL,
    NR           INTEGER NOT NULL,
    NAME         VARCHAR(40),
    NAME2        VARCHAR(40),
    STRASSE      VARCHAR(40),
    PLZ          VARCHAR(10),
    ORT          VARCHAR(40),
    LAND         VARCHAR(3) DEFAULT "D",
    TELEFON      VARCHAR(30),
    EMAIL        VARCHAR(60),
    ADRESSGRP    VARCHAR(10),
    UMSATZ       NUMERIC(15,2),
    RABATT       NUMERIC(5,2),
    KREDITLIMIT  INTEGER,
    ERSTKONTAKT  TIMESTAMP,
    BEMERKUNG    BLOB SUB_TYPE 1 SEGMENT SIZE 80,
    AENDBED      VARCHAR(20),
    AENDDATUM    TIMESTAMP,
    CREATEBED    VARCHAR(20),
    CREATEDATUM  TIMESTAMP
);
CREATE UNIQUE ASC INDEX KUNDEN_NR ON KUNDEN (NR);
CREATE ASC INDEX KUNDEN_NAME ON KUNDEN (NAME);
CREATE ASC INDEX KUNDEN_PLZ ON KUNDEN (PLZ);

/* Articles. */
CREATE TABLE ARTIKEL (
    NR            INTEGER NOT NULL,
    NAME          VARCHAR(60),
    BESCHREIBUNG  VARCHAR(200),
    EINHEIT       VARCHAR(10),
    WARENGRUPPE   VARCHAR(20),
    PREIS         NUMERIC(15,2),
    EKPREIS       NUMERIC(15,2),
    BESTAND       NUMERIC(15,3),
    MWST          SMALLINT DEFAULT 19,
    GEWICHT       DOUBLE PRECISION,
    DATUM         TIMESTAMP,
    AKTIV         CHAR(1) DEFAULT "J",
    BILD          BLOB SUB_TYPE 0,
    AENDBED       VARCHAR(20),
    AENDDATUM     TIMESTAMP,
    CREATEBED     VARCHAR(20),
    CREATEDATUM   TIMESTAMP
);
CREATE UNIQUE ASC INDEX ARTIKEL_NR ON ARTIKEL (NR);
CREATE ASC INDEX ARTIKEL_NAME ON ARTIKEL (NAME);
CREATE ASC INDEX ARTIKEL_GRUPPE ON ARTIKEL (WARENGRUPPE);

/* Documents. BELEGTYP: A offer, L delivery note, R invoice, G credit note;
   BELEGART: VK sale, EK purchase. KZAUSDRUCK "1" once the document was printed. */
CREATE TABLE BELEG (
    BELEGTYP      VARCHAR(1) NOT NULL,
    BELEGART      VARCHAR(2) NOT NULL,
    BELEGNR       INTEGER NOT NULL,
    BELEGDATUM    TIMESTAMP,
    KUNDENNR      INTEGER,
    NAME          VARCHAR(40),
    ORT           VARCHAR(40),
    NETTO         NUMERIC(15,2),
    MWSTBETRAG    NUMERIC(15,2),
    BRUTTO        NUMERIC(15,2),
    KZAUSDRUCK    VARCHAR(1) DEFAULT "0",
    BEMERKUNG     BLOB SUB_TYPE 1,
    AENDBED       VARCHAR(20),
    AENDDATUM     TIMESTAMP,
    CREATEBED     VARCHAR(20),
    CREATEDATUM   TIMESTAMP
);
CREATE UNIQUE ASC INDEX BELEG_NR ON BELEG (BELEGTYP, BELEGART, BELEGNR);
CREATE ASC INDEX BELEG_KUNDE ON BELEG (KUNDENNR);
CREATE ASC INDEX BELEG_DATUM ON BELEG (BELEGDATUM);

/* Document positions. */
CREATE TABLE BELEGPOS (
    BELEGTYP      VARCHAR(1) NOT NULL,
    BELEGART      VARCHAR(2) NOT NULL,
    BELEGNR       INTEGER NOT NULL,
    POS           INTEGER NOT NULL,
    ARTIKELNR     INTEGER,
    BEZEICHNUNG   VARCHAR(60),
    MENGE         NUMERIC(15,3),
    EINHEIT       VARCHAR(10),
    PREIS         NUMERIC(15,2),
    RABATT        NUMERIC(5,2),
    BETRAG        NUMERIC(15,2),
    AENDBED       VARCHAR(20),
    AENDDATUM     TIMESTAMP,
    CREATEBED     VARCHAR(20),
    CREATEDATUM   TIMESTAMP
);
CREATE UNIQUE ASC INDEX BELEGPOS_NR ON BELEGPOS (BELEGTYP, BELEGART, BELEGNR, POS);
CREATE ASC INDEX BELEGPOS_ARTIKEL ON BELEGPOS (ARTIKELNR);

COMMIT;
