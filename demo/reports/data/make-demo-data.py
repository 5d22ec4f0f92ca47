#!/usr/bin/env python3
"""Writes the demo data of the layouts in demo/reports as CSV tables for
formwerk-export --table (customers, their orders with positions, articles).

    formwerk-export demo/reports/Auftragsliste.fr3 liste.pdf \
        --table Kunden=demo/reports/data/Kunden.csv --table Auftraege=demo/reports/data/Auftraege.csv \
        --table Positionen=demo/reports/data/Positionen.csv --table Artikel=demo/reports/data/Artikel.csv \
        --link Positionen.Auftrag=Auftraege.Nr
"""
import csv
import datetime
import os

here = os.path.dirname(os.path.abspath(__file__))


def write(name, header, rows):
    with open(os.path.join(here, name + ".csv"), "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(header)
        out.writerows(rows)


towns = ["Bremen", "Köln", "München", "Leipzig"]
customers, orders, positions = [], [], []
for i in range(1, 9):
    note = "Stammkunde seit %d." % (1990 + i)
    if i == 5:  # a note long enough to cross columns and pages
        note += "".join("\r\nGesprächsnotiz %d: Lieferung bestätigt." % n for n in range(1, 91))
    customers.append([i, "Kunde %d GmbH" % i, towns[i % 4], note])

nr = 1000
first_day = datetime.date(2023, 3, 16)
for i in range(1, 9):
    for j in range(0, i % 4 + 1):
        nr += 1
        amount = (nr * 137.5) - int(nr * 137.5 / 2000) * 2000.0 - 150
        day = first_day + datetime.timedelta(days=nr - 1001)
        orders.append([nr, i, "Kunde %d GmbH" % i, day.isoformat(), repr(amount)])
        positions.append([nr, "Schraube M%d" % (j + 3), j + 1, repr(0.25 * (j + 1))])
        positions.append([nr, "Dübel", 10, repr(0.0 if j == 0 else 0.1)])

write("Kunden", ["Nr:I", "Name", "Ort", "Notiz:M"], customers)
write("Auftraege", ["Nr:I", "Kunde:I", "KundeName", "Datum:D", "Betrag:F"], orders)
write("Positionen", ["Auftrag:I", "Artikel", "Menge:I", "Preis:F"], positions)
write("Artikel", ["Name", "Preis:F"], [["Artikel %d" % i, repr(round(9.99 * i, 2))] for i in range(1, 6)])
