<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Planner</name>
    <message>
        <source>Velkaro Planer</source>
        <translation>Velkaro Planner</translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Ö&amp;ffnen…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Tabelle</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>&amp;Diagramm</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>&amp;Lösen</source>
        <translation>&amp;Solve</translation>
    </message>
    <message>
        <source>&amp;Messfahrten</source>
        <translation>&amp;Measured runs</translation>
    </message>
    <message>
        <source>Steigung</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Drehzahl von</source>
        <translation>Engine speed from</translation>
    </message>
    <message>
        <source>Drehzahl bis</source>
        <translation>Engine speed to</translation>
    </message>
    <message>
        <source>Drehzahl Schritt</source>
        <translation>Engine speed step</translation>
    </message>
    <message>
        <source>Untersetzung</source>
        <translation>Gear ratio</translation>
    </message>
    <message>
        <source>Schlupf</source>
        <translation>Slip</translation>
    </message>
    <message>
        <source>Cup-Propeller</source>
        <translation>Cupped propeller</translation>
    </message>
    <message>
        <source>Einheit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Knoten</source>
        <translation>knots</translation>
    </message>
    <message>
        <source>Aus Motorliste…</source>
        <translation>From motor list…</translation>
    </message>
    <message>
        <source>%1: %2 Zellen, mehr als %3</source>
        <translation>%1: %2 cells, more than %3</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Geschwindigkeiten</source>
        <translation>Speeds</translation>
    </message>
    <message>
        <source>CSV exportieren…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Drucken…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>PDF exportieren…</source>
        <translation>Export PDF…</translation>
    </message>
    <message>
        <source>%1: keine Zahl</source>
        <translation>%1: not a number</translation>
    </message>
    <message>
        <source>%1: hier gilt nur ein Wert</source>
        <translation>%1: one value only</translation>
    </message>
    <message>
        <source>Geschwindigkeit in %1 bei Steigung %2 Zoll, Drehzahl %3, Untersetzung %4, Schlupf %5 %, %6</source>
        <translation>Speed in %1 at pitch %2 in, engine speed %3, gear ratio %4, slip %5 %, %6</translation>
    </message>
    <message>
        <source>mit Cup</source>
        <translation>with cup</translation>
    </message>
    <message>
        <source>ohne Cup</source>
        <translation>no cup</translation>
    </message>
    <message>
        <source>U/min \ Zoll</source>
        <translation>rpm \ in</translation>
    </message>
    <message>
        <source>Motorliste</source>
        <translation>Motor list</translation>
    </message>
    <message>
        <source>Suchen</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Hersteller</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>Modell</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>PS</source>
        <translation>hp</translation>
    </message>
    <message>
        <source>Baujahr</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Schlupfband von</source>
        <translation>Slip band from</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
    <message>
        <source>%1 Zoll</source>
        <translation>%1 in</translation>
    </message>
    <message>
        <source>Drehzahl (U/min)</source>
        <translation>Engine speed (rpm)</translation>
    </message>
    <message>
        <source>Geschwindigkeit (%1)</source>
        <translation>Speed (%1)</translation>
    </message>
    <message>
        <source>Messfahrten</source>
        <translation>Measured runs</translation>
    </message>
    <message>
        <source>Als PNG speichern…</source>
        <translation>Save as PNG…</translation>
    </message>
    <message>
        <source>Diagramm</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>%1 U/min: %2 %3</source>
        <translation>%1 rpm: %2 %3</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Engine speed</translation>
    </message>
    <message>
        <source>Geschwindigkeit</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>&amp;Berechnen</source>
        <translation>&amp;Compute</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Genau ein Feld leer lassen: das gesuchte.</source>
        <translation>Leave exactly one field empty: the one to find.</translation>
    </message>
    <message>
        <source>GPS hin</source>
        <translation>GPS out</translation>
    </message>
    <message>
        <source>GPS zurück</source>
        <translation>GPS back</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Schlupf hin</source>
        <translation>Slip out</translation>
    </message>
    <message>
        <source>Schlupf zurück</source>
        <translation>Slip back</translation>
    </message>
    <message>
        <source>Schlupf Mittel</source>
        <translation>Slip of mean</translation>
    </message>
    <message>
        <source>Fahrt &amp;hinzufügen</source>
        <translation>&amp;Add run</translation>
    </message>
    <message>
        <source>Fahrt &amp;entfernen</source>
        <translation>&amp;Remove run</translation>
    </message>
    <message>
        <source>Speichern &amp;unter…</source>
        <translation>Save &amp;as…</translation>
    </message>
    <message>
        <source>Steigung %1 Zoll, Untersetzung %2, %3 (aus „Lösen“)</source>
        <translation>Pitch %1 in, gear ratio %2, %3 (from “Solve”)</translation>
    </message>
    <message>
        <source>Zeile %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*</source>
        <translation>CSV files (*.csv)|*.csv|All files|*.*</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)|*.pdf|Alle Dateien|*.*</source>
        <translation>PDF files (*.pdf)|*.pdf|All files|*.*</translation>
    </message>
    <message>
        <source>PNG-Bilder (*.png)|*.png|Alle Dateien|*.*</source>
        <translation>PNG pictures (*.png)|*.png|All files|*.*</translation>
    </message>
</context>
</TS>
