/* The suite's server-side objects in the company database: the lock table
   LOCKING with its procedure ZAM_LOCK20, and the definitions table ZAMDEF
   with the number counters of the demo tables. SQL dialect 1.

   Locks and operator sessions (ZAM_LOCK20)
   ----------------------------------------
   Inputs, in this order: DATEI (table name in upper case, or "$BEDIENER$"
   for an operator session), REFERENZ (row reference), BEDIENER (operator),
   RECHNER (the operator's computer), DATUM (the operator's session start as
   the caller knows it; the empty date 30.12.1899 or null for a program
   without a session), MODUS ("1" take, "0" release; anything else raises
   ZAM_LOCK_MODUS). One result row: ERRCODE, ABEDIENER, ARECHNER, ADATUM.

   Sessions. An operator has at most one session, the LOCKING row
   ("$BEDIENER$", <operator>); the REFERENZ argument of a session call is
   not used. A session belongs to the computer it was opened on:
   - taking it with no session row opens one: ERRCODE 0, ADATUM = its start;
   - from the same computer it is joined: 0, ADATUM = the existing start;
   - from another computer: 1 (ARECHNER and ADATUM tell where and since
     when it is active), unless the holding computer has made no call for
     12 hours: then that session has expired, its row locks are dropped and
     the session moves to the new computer (0);
   - releasing it (from its computer) drops it with every lock the operator
     holds from that computer: 0; when there is none: 4.
   Logging an operator out elsewhere is "Delete from Locking where
   Bediener = ..." (every row of the operator).

   Row locks. A call with a session start (DATUM after 1900) first checks
   that the operator's session exists on RECHNER: when it is gone (logged
   out elsewhere, expired and taken over) the answer is 2 and nothing else
   happens; the call refreshes the session's activity time. Programs without
   a session (DATUM empty) skip this check.
   - taking a free row: 0, ADATUM = now; a row the same operator already
     holds from the same computer: 0, ADATUM = since when;
   - a row held by someone else: 3 with the holder, the holder's computer
     and since when, unless that lock is stale (its holder had a session
     that no longer exists, or it has no session and is older than
     12 hours): then it is taken over (0);
   - two programs taking the same free row at the same moment: the one that
     loses gets 3 with an empty holder (the winner has not committed yet);
   - releasing a row lock the operator holds from RECHNER: 0; otherwise 4.

   The callers run the procedure in a read-committed "nowait" transaction
   and commit right after it, so locks are visible at once.

   Number counters (ZAMDEF)
   ------------------------
   SATZART "TI" rows number a table's key column F2 within W1..W2; W3 is the
   last number given out. IND1 is the table name in upper case, IND2, IND3,
   ... the values of the table's record-kind columns in their order ("" when
   the table has none). */

SET SQL DIALECT 1;

CREATE TABLE LOCKING (
    DATEI      VARCHAR(40) NOT NULL,
    REFERENZ   VARCHAR(250) NOT NULL,
    BEDIENER   VARCHAR(20) NOT NULL,
    RECHNER    VARCHAR(60),
    SITZUNG    TIMESTAMP,
    GESPERRT   TIMESTAMP NOT NULL,
    AKTIV      TIMESTAMP NOT NULL
);
CREATE UNIQUE ASC INDEX LOCKING_KEY ON LOCKING (DATEI, REFERENZ);
CREATE ASC INDEX LOCKING_BEDIENER ON LOCKING (BEDIENER);

CREATE TABLE ZAMDEF (
    SATZART      VARCHAR(2) NOT NULL,
    IND1         VARCHAR(40) DEFAULT "" NOT NULL,
    IND2         VARCHAR(20) DEFAULT "" NOT NULL,
    IND3         VARCHAR(20) DEFAULT "" NOT NULL,
    IND4         VARCHAR(20) DEFAULT "" NOT NULL,
    F1           VARCHAR(40),
    F2           VARCHAR(40),
    W1           VARCHAR(20),
    W2           VARCHAR(20),
    W3           VARCHAR(20),
    W4           VARCHAR(20),
    BEZEICHNUNG  VARCHAR(60)
);
CREATE UNIQUE ASC INDEX ZAMDEF_KEY ON ZAMDEF (SATZART, IND1, IND2, IND3, IND4);

CREATE EXCEPTION ZAM_LOCK_MODUS 'ZAM_LOCK20: der sechste Wert muss "1" (sperren) oder "0" (freigeben) sein';

SET TERM ^ ;

CREATE PROCEDURE ZAM_LOCK20 (
    DATEI     VARCHAR(40),
    REFERENZ  VARCHAR(250),
    BEDIENER  VARCHAR(20),
    RECHNER   VARCHAR(60),
    DATUM     TIMESTAMP,
    MODUS     VARCHAR(1))
RETURNS (
    ERRCODE   INTEGER,
    ABEDIENER VARCHAR(20),
    ARECHNER  VARCHAR(60),
    ADATUM    TIMESTAMP)
AS
    DECLARE VARIABLE JETZT TIMESTAMP;
    DECLARE VARIABLE ABGELAUFEN TIMESTAMP;
    DECLARE VARIABLE GEFUNDEN INTEGER;
    DECLARE VARIABLE H_BEDIENER VARCHAR(20);
    DECLARE VARIABLE H_RECHNER VARCHAR(60);
    DECLARE VARIABLE H_SITZUNG TIMESTAMP;
    DECLARE VARIABLE H_GESPERRT TIMESTAMP;
    DECLARE VARIABLE H_AKTIV TIMESTAMP;
BEGIN
    IF (MODUS IS NULL OR (MODUS <> "1" AND MODUS <> "0")) THEN
        EXCEPTION ZAM_LOCK_MODUS;
    JETZT = CURRENT_TIMESTAMP;
    ABGELAUFEN = JETZT - 0.5;
    ERRCODE = 0;
    ABEDIENER = BEDIENER;
    ARECHNER = RECHNER;
    ADATUM = NULL;

    IF (DATEI = "$BEDIENER$") THEN
    BEGIN
        GEFUNDEN = 0;
        FOR SELECT RECHNER, SITZUNG, AKTIV FROM LOCKING
            WHERE DATEI = "$BEDIENER$" AND REFERENZ = :BEDIENER
            INTO :H_RECHNER, :H_SITZUNG, :H_AKTIV
        DO GEFUNDEN = 1;

        IF (MODUS = "1") THEN
        BEGIN
            IF (GEFUNDEN = 0) THEN
            BEGIN
                INSERT INTO LOCKING (DATEI, REFERENZ, BEDIENER, RECHNER, SITZUNG, GESPERRT, AKTIV)
                VALUES ("$BEDIENER$", :BEDIENER, :BEDIENER, :RECHNER, :JETZT, :JETZT, :JETZT);
                ADATUM = JETZT;
            END
            ELSE IF (H_RECHNER IS NOT DISTINCT FROM RECHNER) THEN
            BEGIN
                UPDATE LOCKING SET AKTIV = :JETZT
                WHERE DATEI = "$BEDIENER$" AND REFERENZ = :BEDIENER;
                ADATUM = H_SITZUNG;
            END
            ELSE IF (H_AKTIV < ABGELAUFEN) THEN
            BEGIN
                DELETE FROM LOCKING
                WHERE BEDIENER = :BEDIENER AND RECHNER IS NOT DISTINCT FROM :H_RECHNER
                  AND DATEI <> "$BEDIENER$";
                UPDATE LOCKING SET RECHNER = :RECHNER, SITZUNG = :JETZT, GESPERRT = :JETZT, AKTIV = :JETZT
                WHERE DATEI = "$BEDIENER$" AND REFERENZ = :BEDIENER;
                ADATUM = JETZT;
            END
            ELSE
            BEGIN
                ERRCODE = 1;
                ARECHNER = H_RECHNER;
                ADATUM = H_SITZUNG;
            END
        END
        ELSE
        BEGIN
            IF (GEFUNDEN = 1 AND H_RECHNER IS NOT DISTINCT FROM RECHNER) THEN
            BEGIN
                DELETE FROM LOCKING
                WHERE BEDIENER = :BEDIENER AND RECHNER IS NOT DISTINCT FROM :RECHNER;
                ADATUM = H_SITZUNG;
            END
            ELSE
                ERRCODE = 4;
        END
        SUSPEND;
        EXIT;
    END

    /* Row locks: the caller's session must still exist. */
    IF (DATUM IS NOT NULL AND DATUM > CAST("1900-01-01" AS TIMESTAMP)) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM LOCKING
                        WHERE DATEI = "$BEDIENER$" AND REFERENZ = :BEDIENER
                          AND RECHNER IS NOT DISTINCT FROM :RECHNER)) THEN
        BEGIN
            ERRCODE = 2;
            ABEDIENER = "";
            ARECHNER = "";
            SUSPEND;
            EXIT;
        END
        BEGIN
            UPDATE LOCKING SET AKTIV = :JETZT
            WHERE DATEI = "$BEDIENER$" AND REFERENZ = :BEDIENER;
            /* Another program of the same session is updating it: its time will do. */
            WHEN GDSCODE lock_conflict, GDSCODE deadlock, GDSCODE update_conflict DO
            BEGIN
            END
        END
    END

    GEFUNDEN = 0;
    FOR SELECT BEDIENER, RECHNER, SITZUNG, GESPERRT FROM LOCKING
        WHERE DATEI = :DATEI AND REFERENZ = :REFERENZ
        INTO :H_BEDIENER, :H_RECHNER, :H_SITZUNG, :H_GESPERRT
    DO GEFUNDEN = 1;

    IF (MODUS = "0") THEN
    BEGIN
        DELETE FROM LOCKING
        WHERE DATEI = :DATEI AND REFERENZ = :REFERENZ
          AND BEDIENER = :BEDIENER AND RECHNER IS NOT DISTINCT FROM :RECHNER;
        IF (ROW_COUNT = 0) THEN
        BEGIN
            ERRCODE = 4;
            H_GESPERRT = NULL;
        END
        ADATUM = H_GESPERRT;
        SUSPEND;
        EXIT;
    END

    IF (GEFUNDEN = 0) THEN
    BEGIN
        BEGIN
            INSERT INTO LOCKING (DATEI, REFERENZ, BEDIENER, RECHNER, SITZUNG, GESPERRT, AKTIV)
            VALUES (:DATEI, :REFERENZ, :BEDIENER, :RECHNER, :DATUM, :JETZT, :JETZT);
            ADATUM = JETZT;
            WHEN GDSCODE no_dup, GDSCODE unique_key_violation, GDSCODE lock_conflict,
                 GDSCODE deadlock, GDSCODE update_conflict DO
            BEGIN
                ERRCODE = 3;
                ABEDIENER = "";
                ARECHNER = "";
                ADATUM = JETZT;
            END
        END
    END
    ELSE IF (H_BEDIENER = BEDIENER AND H_RECHNER IS NOT DISTINCT FROM RECHNER) THEN
        ADATUM = H_GESPERRT;
    ELSE IF ((H_SITZUNG > CAST("1900-01-01" AS TIMESTAMP)
              AND NOT EXISTS (SELECT 1 FROM LOCKING
                              WHERE DATEI = "$BEDIENER$" AND REFERENZ = :H_BEDIENER
                                AND RECHNER IS NOT DISTINCT FROM :H_RECHNER))
             OR ((H_SITZUNG IS NULL OR H_SITZUNG <= CAST("1900-01-01" AS TIMESTAMP))
                 AND H_GESPERRT < ABGELAUFEN)) THEN
    BEGIN
        UPDATE LOCKING SET BEDIENER = :BEDIENER, RECHNER = :RECHNER, SITZUNG = :DATUM,
                           GESPERRT = :JETZT, AKTIV = :JETZT
        WHERE DATEI = :DATEI AND REFERENZ = :REFERENZ;
        ADATUM = JETZT;
    END
    ELSE
    BEGIN
        ERRCODE = 3;
        ABEDIENER = H_BEDIENER;
        ARECHNER = H_RECHNER;
        ADATUM = H_GESPERRT;
    END
    SUSPEND;
END^

SET TERM ; ^

GRANT ALL ON LOCKING TO PROCEDURE ZAM_LOCK20;

/* Counters of the demo tables; the demo generator moves W3 to the last
   number it used. */
INSERT INTO ZAMDEF (SATZART, IND1, IND2, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "KUNDEN", "K", "NR", "10000", "69999", "10000", "Kundennummern");
INSERT INTO ZAMDEF (SATZART, IND1, IND2, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "KUNDEN", "L", "NR", "70000", "79999", "70000", "Lieferantennummern");
INSERT INTO ZAMDEF (SATZART, IND1, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "ARTIKEL", "NR", "100000", "999999", "100000", "Artikelnummern");
INSERT INTO ZAMDEF (SATZART, IND1, IND2, IND3, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "BELEG", "A", "VK", "BELEGNR", "1", "999999", "0", "Angebote");
INSERT INTO ZAMDEF (SATZART, IND1, IND2, IND3, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "BELEG", "L", "VK", "BELEGNR", "1", "999999", "0", "Lieferscheine");
INSERT INTO ZAMDEF (SATZART, IND1, IND2, IND3, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "BELEG", "R", "VK", "BELEGNR", "1", "999999", "0", "Rechnungen");
INSERT INTO ZAMDEF (SATZART, IND1, IND2, IND3, F2, W1, W2, W3, BEZEICHNUNG)
    VALUES ("TI", "BELEG", "G", "VK", "BELEGNR", "1", "999999", "0", "Gutschriften");

COMMIT;
